// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// Reading the words out of documents: each format through its reader, over small fixtures.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "formats/HtmlText.h"
#include "formats/TextExtraction.h"
#include "support/Fixtures.h"
#include "support/Pdf.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::formats;

// Checks that the text readers turn HTML, RTF, plain-text and PDF bytes into an Extraction whose
// outcome, reason and text fit each case. Data-driven rows feed html() and files(). The file rows
// write their bytes into the shared temporary directory dir_ and pick a reader through formatOf
// from a type string and a file name. The remaining cases build nested, huge or repetitive input
// on the fly to show that each read still ends with a bounded result. The macro registers Outcome
// with Qt's meta-type system so QTest columns can carry it.
Q_DECLARE_METATYPE(orvane::formats::Outcome)

class ExtractionTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the first case, so every extraction below happens after
    // prepareExtraction.
    void initTestCase() { prepareExtraction(); }

    // Each row gives raw page bytes, the expected outcome, and fragments that must or must not
    // appear in the extracted text; an empty list checks nothing for that side.
    void html_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("entities decoded")
            << QByteArray("<html><body><p>Caf&eacute; &amp; bar &#x2013; &lt;tag&gt;</p>")
            << Outcome::Text << QStringList{QStringLiteral("Café & bar – <tag>")} << QStringList{};
        // The absent list covers text in head, title, style, script, noscript and template, plus
        // attribute values; "color" comes from inside the CSS rule, so the whole style content
        // must be dropped, not just part of it.
        QTest::newRow("script, style, head and attributes never")
            << QByteArray(
                   "<html><head><title>TitleWord</title><style>p{color:red} StyleWord</style>"
                   "<script>var ScriptWord = 1;</script></head><body>"
                   "<p title=\"AttrWord\"><img alt=\"AltWord\" src=\"x.png\">Shown</p>"
                   "<script>document.write('LateScript')</script><noscript>NoScriptWord"
                   "</noscript><template>TemplateWord</template></body></html>")
            << Outcome::Text << QStringList{QStringLiteral("Shown")}
            << QStringList{QStringLiteral("TitleWord"),    QStringLiteral("StyleWord"),
                           QStringLiteral("ScriptWord"),   QStringLiteral("AttrWord"),
                           QStringLiteral("AltWord"),      QStringLiteral("LateScript"),
                           QStringLiteral("NoScriptWord"), QStringLiteral("TemplateWord"),
                           QStringLiteral("color")};
        // The charset declared in the meta tag must decide the decoding; the expected string is
        // what the page bytes read as in that declared encoding.
        QTest::newRow("declared charset honoured")
            << QByteArray(
                   "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                   "charset=iso-8859-15\"></head><body>Prix \xA4 5, \xE9t\xE9</body>")
            << Outcome::Text << QStringList{QStringLiteral("Prix € 5, été")} << QStringList{};
        QTest::newRow("meta charset utf-8")
            << QByteArray("<meta charset=\"utf-8\"><p>\xC3\x96labscheider</p>") << Outcome::Text
            << QStringList{QStringLiteral("Ölabscheider")} << QStringList{};
        QTest::newRow("undeclared UTF-8")
            << QByteArray("<p>Gef\xC3\xA4hrlich</p>") << Outcome::Text
            << QStringList{QStringLiteral("Gefährlich")} << QStringList{};
        // With no declaration and bytes that are not valid UTF-8, the expected text shows the
        // reader falling back to a Western single-byte decoding instead of failing.
        QTest::newRow("undeclared Western bytes")
            << QByteArray("<p>Gef\xE4hrlich \x80 9</p>") << Outcome::Text
            << QStringList{QStringLiteral("Gefährlich € 9")} << QStringList{};
        // Heading, div and table cells each end a line, while runs of spaces and newlines inside
        // them shrink to one space; the row compares the whole joined string, so a single stray
        // blank would fail it.
        QTest::newRow("blocks end lines, blanks collapse")
            << QByteArray(
                   "<body><h1>Section  1</h1><div>Identification\n   of <b>the</b> "
                   "product</div><table><tr><td>CAS</td><td>67-63-0</td></tr></table>")
            << Outcome::Text
            << QStringList{QStringLiteral("Section 1\nIdentification of the product\nCAS\n67-63-0")}
            << QStringList{};
        // Text that sits only in the title and a script counts as no body text, giving NoText
        // rather than an empty Text.
        QTest::newRow("no body text") << QByteArray(
                                             "<html><head><title>Only a title</title>"
                                             "</head><body> <script>x()</script></body>")
                                      << Outcome::NoText << QStringList{} << QStringList{};
        // The explicit length of 20 keeps the embedded NUL bytes, where the plain char-pointer
        // constructor would stop at the first one; the trailing "<html>" must not make the binary
        // input pass as a page.
        QTest::newRow("really binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR<html>", 20)
                                       << Outcome::Failed << QStringList{} << QStringList{};
        // 200 control bytes ahead of one valid paragraph must make the whole input Failed, even
        // though it holds a tag.
        QTest::newRow("control bytes throughout")
            << QByteArray(200, '\x01') + "<p>x</p>" << Outcome::Failed << QStringList{}
            << QStringList{};
    }

    void html() {
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const Extraction extraction = extractHtml(bytes);
        QCOMPARE(extraction.outcome, outcome);
        // Every outcome other than Text must carry a reason; Text rows are not checked for one.
        if (outcome != Outcome::Text) {
            QVERIFY(!extraction.reason.isEmpty());
        }
        for (const QString& text : present) {
            QVERIFY2(extraction.text.contains(text), qPrintable(extraction.text));
        }
        for (const QString& text : absent) {
            QVERIFY2(!extraction.text.contains(text), qPrintable(extraction.text));
        }
    }

    // The page is 100000 div/span pairs, so 200000 open elements, none of them closed; either
    // outcome passes, so the case only shows that the walk finishes without crashing.
    void htmlNestingWithoutLimit() {
        // A walk that recursed would run out of stack long before this depth.
        QByteArray page = "<body>";
        for (int i = 0; i < 100000; ++i) {
            page += "<div><span>";
        }
        page += "deep";
        const Extraction extraction = extractHtml(page);
        QVERIFY(extraction.outcome == Outcome::Text || extraction.outcome == Outcome::NoText);
    }

    // Each row names the file written to disk, the type string handed to formatOf, the bytes, the
    // expected outcome and one fragment expected in the text.
    void files_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("present");

        QTest::newRow("rtf") << "a.rtf"
                             << "RTF"
                             << QByteArray(
                                    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Section 9: "
                                    "Fl\\'fcssigkeiten \\u8211? CAS 67-63-0\\par}")
                             << Outcome::Text << QStringLiteral("Section 9: Flüssigkeiten – CAS");
        QTest::newRow("rtf without text")
            << "b.rtf"
            << "RTF" << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\par\\par}")
            << Outcome::NoText << QString();
        // A lower-case type string is expected to select the same RTF reader as "RTF".
        QTest::newRow("rtf type in small letters")
            << "c.rtf"
            << "rtf" << QByteArray("{\\rtf1 small}") << Outcome::Text << QStringLiteral("small");
        QTest::newRow("txt western") << "d.txt"
                                     << "TXT" << QByteArray("\xD6labscheider \x96 ok")
                                     << Outcome::Text << QStringLiteral("Ölabscheider – ok");
        QTest::newRow("txt utf-8 with mark") << "e.txt"
                                             << "TXT" << QByteArray("\xEF\xBB\xBF\xC3\x96l")
                                             << Outcome::Text << QStringLiteral("Öl");
        // The declared type is DOC, yet a .txt name is expected to give plain-text reading;
        // compare the h.doc row below, where the same type is left out.
        QTest::newRow("txt by extension")
            << "f.txt"
            << "DOC" << QByteArray("plain") << Outcome::Text << QStringLiteral("plain");
        QTest::newRow("txt binary")
            << "g.txt"
            << "TXT" << QByteArray("ab\0cd", 5) << Outcome::Failed << QString();
        // A format with no reader gives LeftOut, which is kept apart from Failed.
        QTest::newRow("other type left out")
            << "h.doc"
            << "DOC" << QByteArray("words") << Outcome::LeftOut << QString();
        QTest::newRow("html through the file")
            << "i.htm"
            << "HTML" << QByteArray("<p>hi</p>") << Outcome::Text << QStringLiteral("hi");
        // A file that only starts like a PDF must fail instead of counting as a PDF without text.
        QTest::newRow("pdf that is not one")
            << "j.pdf"
            << "PDF" << QByteArray("%PDF-1.4 broken") << Outcome::Failed << QString();
    }

    void files() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        QFETCH(QString, present);
        // writeFile puts the file inside dir_, which lives as long as the test object, so files
        // from earlier rows stay on disk.
        const QString path = test::writeFile(dir_.path(), name, bytes);
        const Extraction extraction = extractFile(path, formatOf(type, name));
        QCOMPARE(extraction.outcome, outcome);
        QVERIFY2(extraction.text.contains(present), qPrintable(extraction.text));
    }

    void missingFileFails() {
        // The reason for a missing path is compared exactly, so its wording is part of the
        // behaviour under test.
        const Extraction extraction = extractFile(dir_.path() + u"/none.rtf", DocumentFormat::Rtf);
        QCOMPARE(extraction.outcome, Outcome::Failed);
        QCOMPARE(extraction.reason, QStringLiteral("no such file"));
    }

    // Three pages with an empty middle one; text from both the first and the last page must
    // appear, so an empty page must not end the walk.
    void pdfEveryPage() {
        const QString path = dir_.path() + u"/pages.pdf";
        test::writeMinimalPdf(path, {"Section 1 Acetone", "", "Section 16 UN 1090"});
        const Extraction extraction = extractFile(path, DocumentFormat::Pdf);
        QCOMPARE(extraction.outcome, Outcome::Text);
        QVERIFY2(extraction.text.contains(u"Acetone"), qPrintable(extraction.text));
        QVERIFY2(extraction.text.contains(u"UN 1090"), qPrintable(extraction.text));
    }

    // A PDF whose pages all lack text, like a scan, must give NoText with a reason, not Failed.
    void pdfWithoutTextIsCounted() {
        const QString path = dir_.path() + u"/scan.pdf";
        test::writeMinimalPdf(path, {"", ""});
        const Extraction extraction = extractFile(path, DocumentFormat::Pdf);
        QCOMPARE(extraction.outcome, Outcome::NoText);
        QVERIFY(!extraction.reason.isEmpty());
    }

    void largePdf() {
        // 200 MB, mostly picture data: read page by page, never whole into memory.
        const QString path = dir_.path() + u"/large.pdf";
        // The extra size argument pads the file to 200 MB; the timer is only logged and no time
        // limit is asserted.
        test::writeMinimalPdf(path, {"Sodium hydroxide"}, 200LL * 1024 * 1024);
        QElapsedTimer timer;
        timer.start();
        const Extraction extraction = extractFile(path, DocumentFormat::Pdf);
        qInfo("200 MB PDF read in %lld ms", timer.elapsed());
        QCOMPARE(extraction.outcome, Outcome::Text);
        QVERIFY(extraction.text.contains(u"Sodium hydroxide"));
        // Removing the file at once keeps 200 MB from staying in dir_ for the later cases.
        QFile::remove(path);
    }

    void largeTextFilesAreNotRead() {
        const QString path = dir_.path() + u"/large.txt";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing the empty file to MaxReadBytes + 1 puts it one byte over the limit, so the size
        // check must reject it; the reason is expected to mention "64 MB".
        QVERIFY(file.resize(MaxReadBytes + 1));
        file.close();
        const Extraction extraction = extractFile(path, DocumentFormat::Text);
        QCOMPARE(extraction.outcome, Outcome::Failed);
        QVERIFY(extraction.reason.contains(u"64 MB"));
        QFile::remove(path);
    }

    void rtfBombHoldsTheReadersLimits() {
        // Deep groups, a huge \bin length and a run of repeated destinations: the reader's
        // limits hold, the text stays bounded and the read ends.
        QByteArray bomb = "{\\rtf1\\ansi ";
        // 200000 unclosed braces come first, then a \bin length far beyond the bytes that follow,
        // then 20000 unknown destinations, each followed by \par.
        bomb += QByteArray(200000, '{');
        bomb += "word";
        bomb += "{\\bin999999999999 ";
        for (int i = 0; i < 20000; ++i) {
            bomb += "{\\*\\unknown x}\\par text ";
        }
        QElapsedTimer timer;
        timer.start();
        const Extraction extraction = extractRtf(bomb);
        qInfo("RTF bomb of %lld bytes read in %lld ms", qint64(bomb.size()), timer.elapsed());
        QVERIFY(extraction.outcome == Outcome::Text || extraction.outcome == Outcome::NoText);
        // Either outcome passes; the case asserts only that the read returns and the text stays
        // within MaxTextChars.
        QVERIFY(extraction.text.size() <= MaxTextChars);
    }

private:
    // The temporary directory is shared by every case, and QTemporaryDir removes it by default
    // when the test object is destroyed.
    QTemporaryDir dir_;
};

ORVANE_TEST_MAIN(ExtractionTest)
#include "test_extraction.moc"
