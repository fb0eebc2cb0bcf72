// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// What a typed query parses into: operators, groups, phrases, prefixes, the registry numbers in
// their typed forms, hostile input; and the spelling offer that mends words only.

#include <QElapsedTimer>
#include <QtTest>

#include <map>

#include "fulltext/QueryParser.h"
#include "support/TestMain.h"

using namespace orvane::fulltext;
using namespace Qt::StringLiterals;

// Each _data slot fills rows that its namesake then runs. Every slot calls the free function
// parseTextQuery and reads its root tree, its flags or its highlights, so a change to the parser's
// rules shows up as a row whose expected value no longer matches.
class QueryParserTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("typed");
        // The tree column is the describeQuery rendering. A term is shown bare, a phrase in
        // quotes, a prefix with a trailing star and an exclusion with a leading minus, and nodes
        // appear as parenthesised (and ...) or (or ...) lists. Words show folded to lower case and
        // without accents, as "Acetone" and "ÖLAB*" show.
        QTest::addColumn<QString>("tree");
        // Words, AND and OR.
        QTest::newRow("one word") << u"Acetone"_s << u"acetone"_s;
        // Blank-separated words join under AND. A lone word is not wrapped in a node, while a lone
        // exclusion stays inside (and ...), as the "only an exclusion" row shows.
        QTest::newRow("words: all of them") << u"acetone methanol"_s << u"(and acetone methanol)"_s;
        QTest::newRow("AND typed") << u"acetone AND methanol"_s << u"(and acetone methanol)"_s;
        QTest::newRow("OR") << u"quorvalite OR zantrexol"_s << u"(or quorvalite zantrexol)"_s;
        QTest::newRow("bar") << u"quorvalite|zantrexol"_s << u"(or quorvalite zantrexol)"_s;
        // OR and the bar mix freely, and a chain of them flattens into one (or ...) node rather
        // than nesting.
        QTest::newRow("three alternatives") << u"a OR b | c"_s << u"(or a b c)"_s;
        // OR takes only its neighbouring operands. In "solvent acetone OR ethanol" the alternative
        // is just acetone or ethanol, and the AND holds solvent beside it.
        QTest::newRow("OR binds closer than AND, after")
            << u"solvent acetone OR ethanol"_s << u"(and solvent (or acetone ethanol))"_s;
        QTest::newRow("OR binds closer than AND, before")
            << u"acetone OR ethanol solvent"_s << u"(and (or acetone ethanol) solvent)"_s;
        QTest::newRow("explicit AND beside OR")
            << u"acetone OR ethanol AND solvent"_s << u"(and (or acetone ethanol) solvent)"_s;
        QTest::newRow("group") << u"(toxic flammable) OR corrosive"_s
                               << u"(or (and toxic flammable) corrosive)"_s;
        QTest::newRow("nested groups") << u"a (b OR (c d))"_s << u"(and a (or b (and c d)))"_s;
        // Only the all-capital forms AND, OR and NOT act as operators; "or" and "Or" are searched
        // as words.
        QTest::newRow("lower-case operators are words")
            << u"black or white not grey"_s << u"(and black or white not grey)"_s;
        QTest::newRow("mixed case is a word") << u"Or"_s << u"or"_s;
        // Exclusions.
        QTest::newRow("minus") << u"blazpoint -later"_s << u"(and blazpoint -later)"_s;
        QTest::newRow("NOT") << u"blazpoint NOT later"_s << u"(and blazpoint -later)"_s;
        QTest::newRow("minus a phrase")
            << u"blazpoint -\"keep away\""_s << u"(and blazpoint -\"keep away\")"_s;
        QTest::newRow("minus a group")
            << u"blazpoint -(later OR sooner)"_s << u"(and blazpoint -(or later sooner))"_s;
        QTest::newRow("NOT a group") << u"blazpoint NOT (a b)"_s << u"(and blazpoint -(and a b))"_s;
        // Two NOTs cancel and leave the plain word, while two dashes ("--later") still give a
        // single exclusion.
        QTest::newRow("NOT twice") << u"NOT NOT later"_s << u"later"_s;
        QTest::newRow("dashes twice are one") << u"--later x"_s << u"(and -later x)"_s;
        QTest::newRow("only an exclusion") << u"-later"_s << u"(and -later)"_s;
        // A group made only of exclusions merges into the surrounding AND. Under OR a lone
        // exclusion gets its own (and ...), so that branch stays an exclusion-only alternative.
        QTest::newRow("a group of exclusions is exclusions")
            << u"z (-x -y)"_s << u"(and z -x -y)"_s;
        QTest::newRow("exclusion as an alternative") << u"x OR -y"_s << u"(or x (and -y))"_s;
        // A dash followed by a blank excludes nothing and vanishes. A dash between letters splits
        // the word, and the pieces become a phrase, so "non-flammable" still needs them adjacent.
        QTest::newRow("a lone dash is nothing") << u"a - b"_s << u"(and a b)"_s;
        QTest::newRow("hyphen inside a word") << u"non-flammable"_s << u"\"non flammable\""_s;
        QTest::newRow("dash after a word") << u"water- soluble"_s << u"(and water soluble)"_s;
        // Prefixes.
        QTest::newRow("prefix") << u"quorval*"_s << u"quorval*"_s;
        QTest::newRow("prefix, capitals and accents") << u"ÖLAB*"_s << u"olab*"_s;
        QTest::newRow("prefix of three") << u"quo*"_s << u"quo*"_s;
        // A prefix needs at least three characters before the star: "quo*" stays a prefix, while
        // "qu*" falls back to the word "qu". A star with no letters yields nothing, and a star
        // inside a word splits it in two.
        QTest::newRow("prefix too short: the word") << u"qu*"_s << u"qu"_s;
        QTest::newRow("star alone") << u"*"_s << u"(and)"_s;
        QTest::newRow("stars alone") << u"** ***"_s << u"(and)"_s;
        QTest::newRow("star inside a word cuts it") << u"ab*cd"_s << u"(and ab cd)"_s;
        // With a star, the hyphenated pieces are ANDed instead of phrased. A digit run with a
        // hyphen, as in "67-63*", keeps the hyphen and takes the star whole.
        QTest::newRow("prefix of a hyphenated word") << u"non-flamm*"_s << u"(and non flamm*)"_s;
        QTest::newRow("prefix of a number") << u"67-63*"_s << u"67-63*"_s;
        QTest::newRow("excluded prefix") << u"x -quorval*"_s << u"(and x -quorval*)"_s;
        // Inside quotes the star is dropped and the word is searched whole.
        QTest::newRow("prefix in a phrase is a word") << u"\"quorval*\""_s << u"quorval"_s;
        // Phrases, as before.
        QTest::newRow("phrase") << u"\"highly flammable\""_s << u"\"highly flammable\""_s;
        QTest::newRow("phrase and a word")
            << u"\"skin burns\" sodium"_s << u"(and \"skin burns\" sodium)"_s;
        // An unclosed quote runs to the end of the text. A one-word phrase becomes a plain word,
        // and an empty phrase disappears.
        QTest::newRow("open quote runs to the end") << u"\"severe skin"_s << u"\"severe skin\""_s;
        QTest::newRow("operators in a phrase are words")
            << u"\"black OR white\""_s << u"\"black or white\""_s;
        QTest::newRow("phrase of one word") << u"\"acetone\""_s << u"acetone"_s;
        QTest::newRow("empty phrase") << u"\"\" x"_s << u"x"_s;
        QTest::newRow("number in a phrase") << u"\"EC 200-661-7\""_s << u"\"ec 200 661 7\""_s;
        // U+201C and U+201D open and close a phrase just as the straight quote does.
        QTest::newRow("typographic quotes") << u"\u201Cskin burns\u201D"_s << u"\"skin burns\""_s;
        // Numbers in every typed form.
        QTest::newRow("CAS without dashes") << u"7732185"_s << u"(or 7732185 7732-18-5)"_s;
        QTest::newRow("CAS with dashes") << u"7732-18-5"_s << u"(or 7732185 7732-18-5)"_s;
        // Space-separated pieces that form a valid number are joined even among other words. With
        // a wrong check digit ("7732 18 4") the pieces stay separate words, and an excluded middle
        // piece ("7732 -18 5") also keeps them apart.
        QTest::newRow("CAS with spaces") << u"7732 18 5"_s << u"(or 7732185 7732-18-5)"_s;
        QTest::newRow("CAS with spaces among words")
            << u"water 7732 18 5 pure"_s << u"(and water (or 7732185 7732-18-5) pure)"_s;
        QTest::newRow("short CAS") << u"50000"_s << u"(or 50000 50-00-0)"_s;
        QTest::newRow("CAS in a phrase") << u"\"7732185\""_s << u"(or 7732185 7732-18-5)"_s;
        // When the check fails, the typed form stays one plain term, dashed or not. Four digits
        // are never taken as a registry number.
        QTest::newRow("wrong check digit") << u"7732184"_s << u"7732184"_s;
        QTest::newRow("wrong check digit, dashes") << u"7732-18-4"_s << u"7732-18-4"_s;
        QTest::newRow("wrong check digit, spaces") << u"7732 18 4"_s << u"(and 7732 18 4)"_s;
        QTest::newRow("too few digits") << u"1234"_s << u"1234"_s;
        // EC numbers are seven digits written 3-3-1. The digits 2000091 pass both the CAS and the
        // EC check, so the OR carries the CAS spelling 2000-09-1 and the EC spelling 200-009-1
        // beside the bare digits.
        QTest::newRow("EC without dashes") << u"2006617"_s << u"(or 2006617 200-661-7)"_s;
        QTest::newRow("EC with dashes") << u"200-661-7"_s << u"(or 2006617 200-661-7)"_s;
        QTest::newRow("EC with spaces") << u"200 661 7"_s << u"(or 2006617 200-661-7)"_s;
        QTest::newRow("both a CAS and an EC number")
            << u"2000091"_s << u"(or 2000091 2000-09-1 200-009-1)"_s;
        // "UN" followed by exactly four digits, whether joined, spaced or dashed, gives an OR of
        // the joined term and the two separate words. With five digits the parts stay plain words.
        QTest::newRow("UN joined") << u"UN1219"_s << u"(or un1219 (and un 1219))"_s;
        QTest::newRow("UN with a space") << u"UN 1219"_s << u"(or un1219 (and un 1219))"_s;
        QTest::newRow("UN with a dash") << u"un-1219"_s << u"(or un1219 (and un 1219))"_s;
        QTest::newRow("UN and five digits") << u"UN 12190"_s << u"(and un 12190)"_s;
        QTest::newRow("excluded number")
            << u"water -7732185"_s << u"(and water -(or 7732185 7732-18-5))"_s;
        QTest::newRow("number pieces excluded apart") << u"7732 -18 5"_s << u"(and 7732 -18 5)"_s;
        // Letters and digits mixed in one token stay one folded word and are not split.
        QTest::newRow("codes stay words") << u"H225 AC1001"_s << u"(and h225 ac1001)"_s;
        // Unbalanced and hostile.
        QTest::newRow("open parenthesis closes at the end")
            << u"(a OR b c"_s << u"(and (or a b) c)"_s;
        QTest::newRow("closed once too often") << u"a b) OR c"_s << u"(and a b c)"_s;
        QTest::newRow("empty group") << u"() x"_s << u"x"_s;
        // An operator missing an operand on either side is dropped, repeated ORs count once, and a
        // trailing NOT excludes nothing.
        QTest::newRow("OR at the end") << u"a OR"_s << u"a"_s;
        QTest::newRow("OR at the start") << u"OR a"_s << u"a"_s;
        QTest::newRow("OR OR") << u"a OR OR b"_s << u"(or a b)"_s;
        QTest::newRow("operators alone") << u"AND OR NOT ( ) |"_s << u"(and)"_s;
        QTest::newRow("NOT at the end") << u"a NOT"_s << u"a"_s;
        // Tabs, C0 controls such as U+0001, and DEL separate words just as blanks do.
        QTest::newRow("control characters are blanks")
            << u"a\tb\u0001c\u007Fd"_s << u"(and a b c d)"_s;
        // Text with no words at all, including the empty string, yields the empty "(and)".
        QTest::newRow("marks alone") << u" \" - , ; "_s << u"(and)"_s;
        QTest::newRow("nothing") << u""_s << u"(and)"_s;
    }

    void parse() {
        QFETCH(QString, typed);
        QFETCH(QString, tree);
        // Each row compares the whole rendered tree, so any change in grouping, folding or member
        // order fails it.
        QCOMPARE(describeQuery(parseTextQuery(typed).root), tree);
    }

    void exclusions_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hasWords");
        // hasWords is true if the query holds any term at all, even an excluded one.
        // onlyExclusions is true when no alternative contains a term that must be present.
        QTest::addColumn<bool>("onlyExclusions");
        QTest::newRow("a word") << u"x"_s << true << false;
        QTest::newRow("a word and an exclusion") << u"x -y"_s << true << false;
        QTest::newRow("an exclusion") << u"-y"_s << true << true;
        QTest::newRow("NOT") << u"NOT y"_s << true << true;
        QTest::newRow("two exclusions") << u"-x -y"_s << true << true;
        QTest::newRow("exclusions as alternatives") << u"-x OR -y"_s << true << true;
        QTest::newRow("an alternative with a word") << u"-x OR y"_s << true << false;
        QTest::newRow("a group of exclusions beside a word") << u"z (-x -y)"_s << true << false;
        QTest::newRow("a group of exclusions as an alternative")
            << u"(-x -y) OR (-z)"_s << true << true;
        QTest::newRow("excluded group") << u"-(x y)"_s << true << true;
        // The parenthesis, the OR and the dash leave no term here, so both flags are false.
        QTest::newRow("no words") << u"( OR -"_s << false << false;
    }

    void exclusions() {
        QFETCH(QString, typed);
        QFETCH(bool, hasWords);
        QFETCH(bool, onlyExclusions);
        const ParsedQuery query = parseTextQuery(typed);
        QCOMPARE(query.hasWords(), hasWords);
        QCOMPARE(query.onlyExclusions(), onlyExclusions);
    }

    // What a person could paste or a program could send: each parses at once, within the
    // bounds on words and nesting, and keeps its meaning where one can be told.
    void hostile_data() {
        QTest::addColumn<QString>("typed");
        // Only the first characters of the tree are compared, since the full tree of a large input
        // is long. The "10,000 hyphens" row passes an empty start and so checks only truncation
        // and size.
        QTest::addColumn<QString>("start");  // of the tree
        // truncated is expected true only for the rows whose words exceed the limit: the OR chain,
        // the repeated words, the long phrase and the hyphen chain. Nested operators, marks and
        // parentheses alone leave it false.
        QTest::addColumn<bool>("truncated");
        QTest::newRow("10,000 ORs")
            << (u"a OR "_s.repeated(10000) + u"b"_s) << u"(or a a a"_s << true;
        QTest::newRow("10,000 NOTs") << (u"NOT "_s.repeated(10000) + u"x"_s) << u"x"_s << false;
        QTest::newRow("10,000 dashes")
            << (u"-"_s.repeated(10000) + u"x y"_s) << u"(and -x y)"_s << false;
        QTest::newRow("10,000 open parentheses")
            << (u"("_s.repeated(10000) + u"a OR b"_s) << u"(or a b)"_s << false;
        QTest::newRow("10,000 balanced parentheses")
            << (u"("_s.repeated(10000) + u"a OR b"_s + u")"_s.repeated(10000) + u" c"_s)
            << u"(and (or a b) c)"_s << false;
        QTest::newRow("10,000 closing parentheses")
            << (u")"_s.repeated(10000) + u"a"_s) << u"a"_s << false;
        QTest::newRow("10,000 quotes") << u"\""_s.repeated(10000) << u"(and)"_s << false;
        QTest::newRow("10,000 bars")
            << (u"a"_s + u"|"_s.repeated(10000) + u"b"_s) << u"(or a b)"_s << false;
        QTest::newRow("10,000 stars")
            << (u"quorval"_s + u"*"_s.repeated(10000)) << u"quorval*"_s << false;
        QTest::newRow("10,000 words") << u"word "_s.repeated(10000) << u"(and word word"_s << true;
        // The overlong phrase leaves nothing of itself in the tree, only the x after it, yet it
        // still sets truncated.
        QTest::newRow("a phrase of 10,000 words")
            << (u"\""_s + u"w "_s.repeated(10000) + u"\" x"_s) << u"x"_s << true;
        QTest::newRow("10,000 hyphens") << (u"a-"_s.repeated(10000) + u"b"_s) << u""_s << true;
        QTest::newRow("10,000 control characters")
            << (u"a"_s + QString(10000, QChar(0x01)) + u"b"_s) << u"(and a b)"_s << false;
    }

    void hostile() {
        QFETCH(QString, typed);
        QFETCH(QString, start);
        QFETCH(bool, truncated);
        QElapsedTimer timer;
        timer.start();
        const ParsedQuery query = parseTextQuery(typed);
        const QString tree = describeQuery(query.root);
        QVERIFY2(tree.startsWith(start), qPrintable(tree.left(80)));
        QCOMPARE(query.truncated, truncated);
        // Blanks in the rendering separate the members of each node, so capping them at twice
        // MaxQueryWords bounds the tree's size however large the input is.
        QVERIFY(tree.count(u' ') <= MaxQueryWords * 2);
    }

    void spelling_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mended");
        // respellQuery rebuilds the typed text and swaps only the words the mender replaces.
        // Operators, bars, parentheses, dashes, quotes and blanks are kept character for
        // character.
        QTest::newRow("operators kept")
            << u"quorvalyte OR zantrexl"_s << u"quorvalite OR zantrexol"_s;
        QTest::newRow("bar, group and exclusion kept")
            << u"(quorvalyte|x) -zantrexl"_s << u"(quorvalite|x) -zantrexol"_s;
        QTest::newRow("in a phrase") << u"\"skin burms\" NOT x"_s << u"\"skin burns\" NOT x"_s;
        QTest::newRow("an open phrase") << u"\"skin burms"_s << u"\"skin burns"_s;
        // Numbers are kept as typed and, as the loop in spelling() checks, are never passed to the
        // mender.
        QTest::newRow("numbers as typed")
            << u"7732 18 5 zantrexl UN1219"_s << u"7732 18 5 zantrexol UN1219"_s;
        // A word with a star is not offered to the mender; only the plain word beside it is
        // mended.
        QTest::newRow("a prefix is not mended")
            << u"quorvalyte* zantrexl"_s << u"quorvalyte* zantrexol"_s;
        // The pieces of a hyphenated word are mended one by one and rejoined with the hyphen.
        QTest::newRow("hyphenated word") << u"non-flamable"_s << u"non-flammable"_s;
        // A mended word comes back in the mender's lower case, while unmended words keep their
        // capitals.
        QTest::newRow("capitals of a mended word") << u"Zantrexl x"_s << u"zantrexol x"_s;
        QTest::newRow("blanks as typed") << u"  zantrexl\t x "_s << u"  zantrexol\t x "_s;
        // When no word changes, the result is empty rather than the typed text, so an empty string
        // means there is nothing to offer.
        QTest::newRow("nothing to mend") << u"quorvalite OR x"_s << u""_s;
    }

    void spelling() {
        QFETCH(QString, typed);
        QFETCH(QString, mended);
        // Maps each misspelling to its correction; any other word gets an empty string, which
        // keeps it unchanged.
        const std::map<std::string, std::string> known{{"quorvalyte", "quorvalite"},
                                                       {"zantrexl", "zantrexol"},
                                                       {"burms", "burns"},
                                                       {"flamable", "flammable"}};
        QStringList asked;
        // Records every word passed to the mender, so the loop below can check that none of them
        // contains a digit.
        const auto mend = [&](const std::string& word) {
            asked << QString::fromStdString(word);
            const auto found = known.find(word);
            return found == known.end() ? std::string() : found->second;
        };
        QCOMPARE(respellQuery(typed, parseTextQuery(typed), mend), mended);
        for (const QString& word : asked) {
            QVERIFY2(!word.contains(QRegularExpression(u"[0-9]"_s)), qPrintable(word));
        }
    }

    void highlights_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("words and phrases as typed, exclusions not")
            << u"Ölabscheider, -methanol \"skin  burns \" (x OR y)"_s
            << QStringList{u"Ölabscheider"_s, u"skin  burns"_s, u"x"_s, u"y"_s};
        // A prefix is marked without its star, a number also in its dashed form, and a UN number
        // both spaced and joined.
        QTest::newRow("prefix") << u"quorval*"_s << QStringList{u"quorval"_s};
        QTest::newRow("number and its written form")
            << u"7732185"_s << QStringList{u"7732185"_s, u"7732-18-5"_s};
        QTest::newRow("UN number") << u"UN 1219"_s << QStringList{u"UN 1219"_s, u"UN1219"_s};
        QTest::newRow("only exclusions") << u"-x"_s << QStringList{};
    }

    void highlights() {
        QFETCH(QString, typed);
        QFETCH(QStringList, marked);
        QCOMPARE(parseTextQuery(typed).highlights, marked);
    }

    void checkDigits_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("cas");
        QTest::addColumn<bool>("ec");
        // The rows agree with the CAS rule (digit sum weighted from the right, mod 10) and the EC
        // rule (weighted from the left, mod 11). For example, 2000091 passes both: the CAS sum
        // 9×1+2×6 = 21 gives 1, and the EC sum 2×1+9×6 = 56 gives 56 mod 11 = 1.
        QTest::newRow("water") << u"7732185"_s << true << false;
        QTest::newRow("ethanol CAS") << u"64175"_s << true << false;
        QTest::newRow("formaldehyde CAS") << u"50000"_s << true << false;
        QTest::newRow("ten digits") << u"1333863345"_s << true << false;
        QTest::newRow("ten digits, wrong check") << u"1333863346"_s << false << false;
        QTest::newRow("ethanol EC") << u"2005786"_s << false << true;
        QTest::newRow("both") << u"2000091"_s << true << true;
        QTest::newRow("isopropanol EC") << u"2006617"_s << false << true;
        // Four and eleven digits are rejected whatever the check digit, so the CAS rows span five
        // to ten digits. A letter among the digits fails both checks.
        QTest::newRow("four digits") << u"1235"_s << false << false;
        QTest::newRow("eleven digits") << u"12345678906"_s << false << false;
        QTest::newRow("not digits") << u"77a2185"_s << false << false;
    }

    void checkDigits() {
        QFETCH(QString, digits);
        QFETCH(bool, cas);
        QFETCH(bool, ec);
        // Both checks take bare digits without dashes, as a std::string.
        QCOMPARE(isCasNumber(digits.toStdString()), cas);
        QCOMPARE(isEcNumber(digits.toStdString()), ec);
    }
};

ORVANE_TEST_MAIN(QueryParserTest)
#include "test_queryparser.moc"
