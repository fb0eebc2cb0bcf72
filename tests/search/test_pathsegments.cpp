// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QTest>

#include "search/PathSegments.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

class TestPathSegments : public QObject {
    Q_OBJECT
private slots:
    // Each `_data` slot fills named columns and rows, and QtTest runs the slot of the same name
    // once per row, where `QFETCH` reads that row's values.
    void cuts_data();
    void cuts();
    void tokens_data();
    void tokens();
    void tokensInsideSegments();
};

// A path is cut at its last three dashes, with the format between the first two of them and the
// subformat between the last two. For example, "a-b-c-d" gives "b" and "c". With exactly two
// dashes, the text before the first dash is the format, so "dir-1\\a-b" keeps its folder in the
// format "dir" and puts "1\\a" in the subformat.
void TestPathSegments::cuts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("subformat");

    QTest::newRow("three dashes") << u"a-b-c-d"_s << u"b"_s << u"c"_s;
    QTest::newRow("two dashes: the first segment is the format") << u"x-F-S"_s << u"x"_s << u"F"_s;
    QTest::newRow("only the last three dashes count") << u"dir-1\\a-b-c-d"_s << u"b"_s << u"c"_s;
    QTest::newRow("two dashes keep the folders in the format")
        << u"dir-1\\a-b"_s << u"dir"_s << u"1\\a"_s;
    // An empty segment comes back as an empty string, which compares equal to the null QString in
    // the expected column.
    QTest::newRow("empty format segment") << u"a--c-d"_s << QString() << u"c"_s;
    QTest::newRow("empty subformat segment") << u"a-b--d"_s << u"b"_s << QString();
    QTest::newRow("two dashes alone") << u"--"_s << QString() << QString();
    // Counting from the end in "----x-y-z", the dashes used are the one before "x" and the two
    // after "x" and "y". The leading run of dashes belongs to the folder part.
    QTest::newRow("many dashes") << u"----x-y-z"_s << u"x"_s << u"y"_s;
    // The last three dashes come before "RTF", "SDS" and "001.rtf", so the folder separators and
    // the earlier "ABC-123-EN" parts play no role.
    QTest::newRow("real path") << u"1\\MSDS\\ABC-123-EN-RTF-SDS-001.rtf"_s << u"RTF"_s << u"SDS"_s;
    QTest::newRow("case is kept") << u"p-fMt-Sub-q"_s << u"fMt"_s << u"Sub"_s;
    // Fewer than two dashes: no segments, and no failure either.
    QTest::newRow("no dash") << u"abc"_s << QString() << QString();
    QTest::newRow("only dash first") << u"-abc"_s << QString() << QString();
    QTest::newRow("one dash inside") << u"ab-c"_s << QString() << QString();
    QTest::newRow("one dash last") << u"abc-"_s << QString() << QString();
    QTest::newRow("dash alone") << u"-"_s << QString() << QString();
    // The empty path decodes like any path with fewer than two dashes: empty segments and no
    // desktop message.
    QTest::newRow("empty path") << QString() << QString() << QString();
    // Tokens are replaced in each segment after cutting: "_slash_A" becomes "/A" and "B_and_C"
    // becomes "B&C".
    QTest::newRow("tokens restored in both segments")
        << u"x-_slash_A-B_and_C-y"_s << u"/A"_s << u"B&C"_s;
    QTest::newRow("restored dash does not cut") << u"a-_less_b-c-d"_s << u"<b"_s << u"c"_s;
}

// A `ScriptedDesktop` lives for the whole decode so that any message decoding tries to show is
// captured. The last check requires that no path, however short, produces one.
void TestPathSegments::cuts() {
    QFETCH(QString, path);
    QFETCH(QString, format);
    QFETCH(QString, subformat);
    test::ScriptedDesktop desktop;
    const PathSegments segments = DecodeDocumentPath(path);
    QCOMPARE(segments.format, format);
    QCOMPARE(segments.subformat, subformat);
    QCOMPARE(desktop.messages(), QStringList());
}

// A token is a lowercase word between underscores that stands for one character. Replacements run
// in a fixed order, and each one consumes its underscores. Letter case must match exactly, and an
// underscore pair that holds no known word is left as it is.
void TestPathSegments::tokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("restored");

    QTest::newRow("backslash") << u"a_backslash_b"_s << u"a\\b"_s;
    QTest::newRow("slash then A") << u"_slash_A"_s << u"/A"_s;
    QTest::newRow("TM") << u"X_TM_"_s << u"X\u2122"_s;
    QTest::newRow("RC") << u"_RC_Y"_s << u"\u00AEY"_s;
    QTest::newRow("more") << u"_more_"_s << u">"_s;
    QTest::newRow("less") << u"_less_"_s << u"<"_s;
    QTest::newRow("voskl") << u"_voskl_"_s << u"!"_s;
    QTest::newRow("pound") << u"_pound_"_s << u"#"_s;
    QTest::newRow("dollar") << u"_dollar_"_s << u"$"_s;
    QTest::newRow("percent") << u"_percent_"_s << u"%"_s;
    QTest::newRow("and") << u"B_and_C"_s << u"B&C"_s;
    QTest::newRow("star") << u"_star_"_s << u"*"_s;
    QTest::newRow("quote") << u"_quote_x_quote_"_s << u"\"x\""_s;
    // Every occurrence is replaced, including adjacent tokens that each keep their own
    // underscores: "_and__and_" gives "&&".
    QTest::newRow("every occurrence") << u"_and__and_x_and_"_s << u"&&x&"_s;
    QTest::newRow("all thirteen")
        << u"_backslash__slash__TM__RC__more__less__voskl__pound__dollar__percent__and__star_"
           u"_quote_"_s
        << u"\\/\u2122\u00AE><!#$%&*\""_s;
    // An earlier step takes an underscore that a later token would have needed.
    QTest::newRow("slash takes the underscore of TM") << u"_slash_TM_"_s << u"/TM_"_s;
    // The `_more_` step runs before the `_less_` step and takes the underscore between "less" and
    // "more". What is left, "_less", has no closing underscore and stays literal.
    QTest::newRow("more takes the underscore of less") << u"_less_more_"_s << u"_less>"_s;
    QTest::newRow("other letter case stays") << u"_tm_ _Slash_ _AND_"_s << u"_tm_ _Slash_ _AND_"_s;
    QTest::newRow("underscores without token") << u"a_b_c"_s << u"a_b_c"_s;
    QTest::newRow("one underscore") << u"a_slash"_s << u"a_slash"_s;
    QTest::newRow("empty") << QString() << QString();
}

// The argument is compared with its earlier copy afterwards, so restoring must return a new string
// and leave its input unchanged.
void TestPathSegments::tokens() {
    QFETCH(QString, text);
    QFETCH(QString, restored);
    const QString before = text;
    QCOMPARE(RestoreSpecialCharacters(text), restored);
    QCOMPARE(text, before);
}

// Tokens are restored after the cut, so a token never splits or joins segments, and the
// segments are restored separately.
void TestPathSegments::tokensInsideSegments() {
    // The raw dashes are cut first, giving "_slash_TM_" and "_less_more_". Each is restored on its
    // own into "/TM_" and "_less>". The `_slash_` in the folder part "dir_slash_x" falls outside
    // both segments and is never restored.
    const PathSegments segments = DecodeDocumentPath(u"dir_slash_x-_slash_TM_-_less_more_-end"_s);
    QCOMPARE(segments.format, u"/TM_"_s);
    QCOMPARE(segments.subformat, u"_less>"_s);
}

ORVANE_TEST_MAIN(TestPathSegments)
#include "test_pathsegments.moc"
