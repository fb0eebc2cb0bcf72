// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The passage of a document for a query: where it is taken, what is marked, how it is cut.

#include <QtTest>

#include "IndexFixture.h"
#include "fulltext/Passage.h"
#include "fulltext/QueryParser.h"
#include "support/TestMain.h"

using namespace orvane::fulltext;
using namespace Qt::StringLiterals;

namespace {

// About three hundred characters on either side of the sentences a test looks for.
const QString filler =
    u"Other information: this safety data sheet was prepared from the data available at the "
    "date of issue and describes the product with regard to its safety requirements only; it "
    "gives no assurance of properties for any use whatever and none may be inferred from it. "_s;

// Three passages to find, each surrounded by filler, so a passage around one passage can reach
// only into filler, not into the next passage.
const QString sheet = filler +
                      u"SECTION 2: Hazard identification\n\tHighly flammable liquid and vapour. "
                      "Keep away from heat.\n"_s +
                      filler +
                      u"Composition: water, CAS 7732-18-5, EC 231-791-2. Ölabscheider "
                      "regelmäßig reinigen. UN 1219.\n"_s +
                      filler + u"Keep container tightly closed. Store away from heat."_s;

}  // namespace

class PassageTest : public QObject {
    Q_OBJECT

private slots:
    void passage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("passage");
        // In expected passages, marked stretches are bracketed and "…" shows a cut. The "\n\t" in
        // the sheet comes back as a single blank.
        QTest::newRow("a word, cut at word ends")
            << sheet << u"vapour"_s
            << u"…Hazard identification Highly flammable liquid and [vapour]. Keep away from "
               "heat. Other information: this safety data sheet was prepared from the data "
               "available…"_s;
        // The last sentence holds both "heat" and "tightly", so it beats the hazard section, which
        // holds only "heat".
        QTest::newRow("the stretch with most different words")
            << sheet << u"heat tightly"_s
            << u"…only; it gives no assurance of properties for any use whatever and none may be "
               "inferred from it. Keep container [tightly] closed. Store away from [heat]."_s;
        // "liquids" marks "liquid" by its stem. "flame" marks nothing in "flammable", because
        // their stems differ.
        QTest::newRow("by its stem") << sheet << u"liquids flame"_s
                                     << u"…SECTION 2: Hazard identification Highly "
                                        "flammable [liquid] and vapour. Keep away from heat. "
                                        "Other information: this safety data sheet was prepared "
                                        "from the data…"_s;
        // The prefix marks the whole word it begins.
        QTest::newRow("a prefix") << sheet << u"flamm*"_s
                                  << u"…from it. SECTION 2: Hazard identification Highly "
                                     "[flammable] liquid and vapour. Keep away from heat. Other "
                                     "information: this safety data sheet was prepared from…"_s;
        // The phrase is marked as one stretch. The closing sentence wins because it also holds
        // "container".
        QTest::newRow("a phrase where it stands together")
            << sheet << u"\"away from heat\" container"_s
            << u"…only; it gives no assurance of properties for any use whatever and none may be "
               "inferred from it. Keep [container] tightly closed. Store [away from heat]."_s;
        // The digits typed without dashes match the dashed number, and the mark covers it dashes
        // and all.
        QTest::newRow("a number typed without dashes")
            << sheet << u"7732185"_s
            << u"…may be inferred from it. Composition: water, CAS [7732-18-5], EC 231-791-2. "
               "Ölabscheider regelmäßig reinigen. UN 1219. Other information: this safety data "
               "sheet…"_s;
        // Upper case without the umlaut still finds the word and marks it as written in the text.
        QTest::newRow("accents and case")
            << sheet << u"OLABSCHEIDER"_s
            << u"…Composition: water, CAS 7732-18-5, EC 231-791-2. [Ölabscheider] regelmäßig "
               "reinigen. UN 1219. Other information: this safety data sheet was prepared from "
               "the data…"_s;
        // An excluded word stays unmarked, even inside the passage shown.
        QTest::newRow("exclusions are not marked")
            << sheet << u"tightly -heat"_s
            << u"…only; it gives no assurance of properties for any use whatever and none may be "
               "inferred from it. Keep container [tightly] closed. Store away from heat."_s;
        // A text shorter than a passage comes back whole, with no "…".
        QTest::newRow("alternatives") << u"Wear gloves. Rinse with water."_s << u"gloves OR water"_s
                                      << u"Wear [gloves]. Rinse with [water]."_s;
        // Leading and trailing blanks are dropped, and runs of blanks and line breaks become
        // single blanks.
        QTest::newRow("short text, blanks made single")
            << u"\n  Causes   serious\r\neye irritation.  "_s << u"eye"_s
            << u"Causes serious [eye] irritation."_s;
        // When nothing matches, no spans are returned, so passageText gives an empty string.
        QTest::newRow("nothing found") << sheet << u"benzene"_s << u""_s;
        QTest::newRow("only exclusions") << sheet << u"-heat"_s << u""_s;
        // Empty text gives an empty passage for any query.
        QTest::newRow("no text") << u""_s << u"heat"_s << u""_s;
    }

    void passage() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, passage);
        // bestPassage takes the text, the parsed query's root and a stemmer name.
        const std::vector<PassageSpan> spans =
            bestPassage(text, parseTextQuery(typed).root, "english");
        QCOMPARE(passageText(spans), passage);
        // Marked and plain stretches alternate, none empty.
        for (size_t k = 0; k < spans.size(); ++k) {
            QVERIFY(!spans[k].text.isEmpty());
            QVERIFY(k == 0 || spans[k].marked != spans[k - 1].marked);
        }
    }

    // Stems are the document's language's: the French "liquide" is not the English "liquid".
    void stemsOfTheDocumentsLanguage() {
        const QString text = u"Liquide et vapeurs très inflammables."_s;
        const QueryNode query = parseTextQuery(u"liquides"_s).root;
        QCOMPARE(passageText(bestPassage(text, query, "french")),
                 u"[Liquide] et vapeurs très inflammables."_s);
        // With an empty stemmer name, "liquides" is not reduced, so it misses "Liquide" and
        // nothing is marked.
        QCOMPARE(passageText(bestPassage(text, query, "")), u""_s);
    }

    // A document's passage comes from its file, read again, in the language of its record.
    void passageOfADocument() {
        // OEL is an RTF in codepage 1252 with an escaped letter. GONE has no file.
        orvane::test::IndexedCatalogue catalogue({
            {"OEL", "SDS\\OEL-DE-SDS-CLP-01.rtf", "DE", "RTF",
             "{\\rtf1\\ansi\\ansicpg1252 Der \\'d6labscheider ist zu reinigen.\\par}"},
            {"GONE", "SDS\\GONE-EN-SDS-GHS-01.txt", "EN", "TXT", QByteArray()},
        });
        const auto documents = catalogue.scan();
        const QueryNode query = parseTextQuery(u"Ölabscheiders OR gone"_s).root;
        const qint32 oel = documents->recordDocuments()[0];
        // The German stem of "Ölabscheiders" marks the word, with the RTF escape read as the
        // letter in the expected text.
        QCOMPARE(passageText(documentPassage(*documents, oel, query)),
                 u"Der [Ölabscheider] ist zu reinigen."_s);
        // GONE has no file, so it gets no passage, although the query names "gone".
        QVERIFY(documentPassage(*documents, documents->recordDocuments()[1], query).empty());
        // -1, the number a record without a document gets, also yields no passage.
        QVERIFY(documentPassage(*documents, -1, query).empty());
        // A query made only of an exclusion gives no passage, even for a readable document.
        QVERIFY(documentPassage(*documents, oel, parseTextQuery(u"-x"_s).root).empty());
    }
};

ORVANE_TEST_MAIN(PassageTest)
#include "test_passage.moc"
