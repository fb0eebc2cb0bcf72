// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// What a typed text finds: words, phrases, numbers with hyphens, codes, stems in several
// languages, accents and letter case, and the offer of a near spelling.

#include <QtTest>

#include "IndexFixture.h"
#include "fulltext/Terms.h"
#include "support/Pdf.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::fulltext;
using Doc = orvane::test::IndexedCatalogue::Doc;
using namespace Qt::StringLiterals;

namespace {

// Wraps text in a minimal RTF document declared as ANSI code page 1252, so the \'xx escapes in the
// OEL sheet are read as that page's characters.
QByteArray rtf(const QByteArray& text) {
    return "{\\rtf1\\ansi\\ansicpg1252 " + text + "\\par}";
}

// Six distinct files, one per format, in English, German, French and the unknown language XX. The
// seventh row is a second catalogue record sharing ACE's file with no content of its own, so the
// build counts six files while searches can return seven records.
std::vector<Doc> sheets() {
    return {
        {"ACE", "SDS\\ACE-EN-SDS-GHS-01.txt", "EN", "TXT",
         "Acetone is a highly flammable liquid and vapour. CAS 67-64-1. UN 1090. H225."},
        {"MET", "SDS\\MET-EN-SDS-GHS-01.htm", "EN", "HTML",
         "<p>Methanol: toxic if swallowed. Flammable liquids, category 2.</p>"
         "<p>CAS 67-56-1, EC 200-659-6, UN 1230</p>"},
        {"OEL", "SDS\\OEL-DE-SDS-CLP-01.rtf", "DE", "RTF",
         rtf("Der \\'d6labscheider ist regelm\\'e4\\'dfig zu reinigen. Entz\\'fcndbare "
             "Fl\\'fcssigkeiten. CAS 67-63-0")},
        {"IPA", "SDS\\IPA-FR-SDS-CLP-01.txt", "FR", "TXT",
         "Isopropanol : liquide et vapeurs tr\xE8s inflammables. CAS 67-63-0, EC 200-661-7, "
         "UN 1219."},
        {"NAO", "TDS\\NAO-EN-TDS-STD-01.pdf", "EN", "PDF", "written below"},
        {"XX", "SDS\\XX-XX-SDS-GHS-01.txt", "XX", "TXT", "Running runner runs"},
        {"ACE", "SDS\\ACE-EN-SDS-GHS-01.txt", "EN", "TXT", QByteArray()},  // the same file again
    };
}

}  // namespace

class TextSearchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        catalogue_ = std::make_unique<test::IndexedCatalogue>(sheets());
        // The PDF record's file is written here with its real text, under the catalogue home at
        // the record's path, before the build reads it.
        test::writeMinimalPdf(catalogue_->home() + u"/1/TDS/NAO-EN-TDS-STD-01.pdf",
                              {"Sodium hydroxide causes severe skin burns. Code AC1001."});
        const BuildResult result = catalogue_->build();
        QCOMPARE(result.state, BuildState::Done);
        // total, read and withText count files, not records, so the shared ACE file is counted
        // once.
        QCOMPARE(result.counts.total, 6);  // the shared file once
        QCOMPARE(result.counts.read, 6);
        QCOMPARE(result.counts.withText, 6);
        searcher_ = std::make_unique<TextSearcher>(catalogue_->indexFolder(), QString());
        // The searcher is given the catalogue's record list, so indexedCount and each search can
        // map hits back to records.
        searcher_->refresh(catalogue_->documents());
        QCOMPARE(searcher_->indexedCount(), 6);
    }

    void query_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        const QStringList none;
        // Words: every one must be found.
        QTest::newRow("one word") << u"toxic"_s << QStringList{u"MET"_s};
        QTest::newRow("two words, both in one") << u"methanol swallowed"_s << QStringList{u"MET"_s};
        QTest::newRow("two words, one each") << u"acetone methanol"_s << none;
        // Codes are listed per matching record, so a hit in the shared ACE file appears twice.
        QTest::newRow("letter case") << u"ACETONE"_s << QStringList{u"ACE"_s, u"ACE"_s};
        // Stems in each document's language: "liquids" finds English "liquid" and, through
        // the French stemmer, French "liquide".
        QTest::newRow("english stem")
            << u"liquids"_s << QStringList{u"ACE"_s, u"MET"_s, u"IPA"_s, u"ACE"_s};
        QTest::newRow("french stem") << u"inflammable"_s << QStringList{u"IPA"_s};
        QTest::newRow("german stem") << u"Ölabscheidern"_s << QStringList{u"OEL"_s};
        // "run" finds nothing: the XX sheet has no stemmer, so it holds only "runs", "running" and
        // "runner" as written.
        QTest::newRow("no stemmer for the language") << u"run"_s << none;
        QTest::newRow("unstemmed word in any language") << u"runner"_s << QStringList{u"XX"_s};
        // "runners" stems to "runner" in English; the XX sheet holds "runner" but is not
        // English.
        QTest::newRow("stem only in its language") << u"runners"_s << none;
        // Accents and case.
        QTest::newRow("accent and capital") << u"ölabscheider"_s << QStringList{u"OEL"_s};
        QTest::newRow("without the accent") << u"olabscheider"_s << QStringList{u"OEL"_s};
        QTest::newRow("capitals with umlaut") << u"FLÜSSIGKEITEN"_s << QStringList{u"OEL"_s};
        // The accented letter in the French sheet matches its bare form.
        QTest::newRow("french accent dropped") << u"tres"_s << QStringList{u"IPA"_s};
        // Numbers with hyphens and codes, exactly.
        QTest::newRow("CAS number") << u"67-63-0"_s << QStringList{u"OEL"_s, u"IPA"_s};
        QTest::newRow("another CAS number") << u"67-64-1"_s << QStringList{u"ACE"_s, u"ACE"_s};
        QTest::newRow("CAS with its label") << u"CAS 67-56-1"_s << QStringList{u"MET"_s};
        QTest::newRow("EC number") << u"200-661-7"_s << QStringList{u"IPA"_s};
        // Registry numbers match exactly; a different check digit finds nothing.
        QTest::newRow("EC number not near") << u"200-661-6"_s << none;
        QTest::newRow("UN number") << u"UN 1219"_s << QStringList{u"IPA"_s};
        QTest::newRow("hazard code") << u"h225"_s << QStringList{u"ACE"_s, u"ACE"_s};
        QTest::newRow("letter-digit code") << u"AC1001"_s << QStringList{u"NAO"_s};
        // Codes match whole, so "AC100" does not find AC1001.
        QTest::newRow("code prefix is not the code") << u"AC100"_s << none;
        // Phrases.
        QTest::newRow("phrase") << u"\"highly flammable\""_s << QStringList{u"ACE"_s, u"ACE"_s};
        // A phrase needs its words adjacent and in the typed order.
        QTest::newRow("phrase in the wrong order") << u"\"flammable highly\""_s << none;
        QTest::newRow("phrase with a number") << u"\"EC 200-661-7\""_s << QStringList{u"IPA"_s};
        QTest::newRow("phrase and a word") << u"\"skin burns\" sodium"_s << QStringList{u"NAO"_s};
        QTest::newRow("open quote runs to the end") << u"\"severe skin"_s << QStringList{u"NAO"_s};
        // Formats: text from each.
        QTest::newRow("from the PDF") << u"hydroxide"_s << QStringList{u"NAO"_s};
        QTest::newRow("from the HTML") << u"category"_s << QStringList{u"MET"_s};
        QTest::newRow("from the RTF") << u"reinigen"_s << QStringList{u"OEL"_s};
        QTest::newRow("nothing") << u"benzene"_s << none;
    }

    void query() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        QCOMPARE(catalogue_->search(*searcher_, typed), codes);
    }

    void noWordsRestrictsNothing() {
        // A query of only a quote, a dash and blanks has no words and restricts nothing, so all
        // seven records come back, the shared file's twice.
        QCOMPARE(catalogue_->search(*searcher_, QStringLiteral(" \" - ")).size(), 7);
    }

    void suggestion_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("one word") << u"acetonne"_s << u"acetone"_s;
        QTest::newRow("a word kept, a word mended") << u"toxic methanl"_s << u"toxic methanol"_s;
        QTest::newRow("in a phrase") << u"\"skin burms\""_s << u"\"skin burns\""_s;
        QTest::newRow("nothing near") << u"zzzzqqq"_s << u""_s;
        QTest::newRow("all found") << u"acetone"_s << u""_s;
        // Suggestions mend words only: a mistyped registry number gets no offer, and an empty
        // string means nothing to offer.
        QTest::newRow("numbers are not mended") << u"67-63-9"_s << u""_s;
    }

    void suggestion() {
        QFETCH(QString, typed);
        QFETCH(QString, suggestion);
        QCOMPARE(searcher_->suggestion(typed), suggestion);
    }

    void tokens_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        // tokenize emits a hyphenated digit run both whole and as its pieces, and a hyphenated
        // word only as pieces. A run mixing digits and letters is emitted both ways, and every
        // term comes out folded.
        QTest::newRow("hyphenated number whole and in runs")
            << u"EC 200-661-7."_s
            << QStringList{u"ec"_s, u"200-661-7"_s, u"200"_s, u"661"_s, u"7"_s};
        QTest::newRow("hyphenated words in runs only")
            << u"non-flammable"_s << QStringList{u"non"_s, u"flammable"_s};
        QTest::newRow("chemical name with a digit")
            << u"2-Propanol"_s << QStringList{u"2-propanol"_s, u"2"_s, u"propanol"_s};
        // A trailing hyphen is dropped without leaving an empty term, and ligatures and full-width
        // forms become plain letters and digits.
        QTest::newRow("dangling hyphen") << u"UN- 1219"_s << QStringList{u"un"_s, u"1219"_s};
        QTest::newRow("ligature and full-width")
            << u"ﬁre １２"_s << QStringList{u"fire"_s, u"12"_s};
    }

    void tokens() {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QStringList got;
        for (const Token& token : tokenize(text)) {
            got << QString::fromStdString(token.term);
        }
        QCOMPARE(got, terms);
    }

    // Folding works a character at a time; it must give what folding the whole text at once
    // gives (decomposed, marks dropped, case folded).
    void foldingByCharacterMatchesTheWholeText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << u"Acetone, H225; CAS 67-64-1"_s;
        QTest::newRow("precomposed") << u"Ölabscheider ÉTÉ très"_s;
        QTest::newRow("combining marks") << u"O\u0308labscheider e\u0301te\u0301"_s;
        QTest::newRow("sharp s and dotted capital I") << u"STRAẞE Straße İstanbul"_s;
        QTest::newRow("ligature and full-width") << u"ﬁre ＡＢ１２"_s;
        QTest::newRow("outside the basic plane") << u"\U0001D400\U0001D41B x"_s;
        QTest::newRow("greek and hangul") << u"ΣΊΣΥΦΟΣ 한국어"_s;
        // Each ß folds to two letters and ﬃ to three, so the folded text grows longer than the
        // input before the ASCII tail.
        QTest::newRow("longer when folded, then ascii")
            << u"ßßßßßßßßßßßßßßßß ﬃ abcdefghijklmnopqrstuvwxyz"_s;
        // Unpaired high and low surrogates must come out the same from both ways of folding.
        QTest::newRow("lone surrogates")
            << u"a"_s + QChar(char16_t(0xD800)) + u"b"_s + QChar(char16_t(0xDC00));
    }

    void foldingByCharacterMatchesTheWholeText() {
        QFETCH(QString, text);
        // Builds the reference result: NFKD decomposition, then removal of every nonspacing,
        // spacing combining and enclosing mark, then Unicode case folding of what is left.
        const QString decomposed = text.normalized(QString::NormalizationForm_KD);
        QString kept;
        for (const QChar c : decomposed) {
            const QChar::Category category = c.category();
            if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
                category != QChar::Mark_Enclosing) {
                kept += c;
            }
        }
        QCOMPARE(foldText(text), kept.toCaseFolded());
        QCOMPARE(foldText(text), foldText(text));  // the second time from what was learnt
    }

private:
    // Built once in initTestCase and shared by every slot. The searcher reads the index folder
    // that this catalogue's build wrote.
    std::unique_ptr<test::IndexedCatalogue> catalogue_;
    std::unique_ptr<TextSearcher> searcher_;
};

ORVANE_TEST_MAIN(TextSearchTest)
#include "test_textsearch.moc"
