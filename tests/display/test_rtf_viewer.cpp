// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The RTF viewer widget: loading files through its file property, its text property, links
// that show but do not navigate, and printing.
#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "display/RtfViewer.h"
#include "formats/RtfReader.h"
#include "platform/Blanks.h"
#include "support/Fixtures.h"
#include "support/RtfFixtures.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;
using orvane::test::rtfFixturePath;

namespace {

// A sheet of `count` short paragraphs, some bold, a table amid them, and a last section.
QByteArray shortParagraphs(int count) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        rtf +=
            (i % 5 == 0 ? QByteArray("{\\b Line " + n + "}") : QByteArray("Line " + n)) + "\\par\n";
        if (i == count / 2) {
            rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl In table\\cell " + n +
                   "\\cell\\row\\pard\n";
        }
    }
    return rtf + "SECTION 16: Other information\\par End of sheet\\par}";
}

// A sheet whose body is one table of `rows` bordered rows of three cells.
QByteArray longTable(int rows) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Section 9\\par\n";
    for (int r = 0; r < rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        rtf += "\\trowd\\trbrdrt\\brdrs\\cellx2000\\cellx6000\\cellx9000\\pard\\intbl Row " + n +
               "\\cell Flash point -20 \\'b0C, boiling point 56 \\'b0C\\cell H225 " + n +
               "\\cell\\row\n";
    }
    return rtf + "\\pard End of sheet\\par}";
}

// A sheet taller than the text engine's largest page (8,388,607 px): `plain` short paragraphs,
// then `count` paragraphs with 22 inches of space after each.
QByteArray tallSheet(int count, int plain = 0) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < plain; ++i) {
        rtf += "Plain " + QByteArray::number(i) + "\\par\n";
    }
    rtf += "\\sa31680 ";
    for (int i = 0; i < count; ++i) {
        rtf += "Line " + QByteArray::number(i) + "\\par\n";
    }
    return rtf + "End of sheet\\par}";
}

bool laidOut(const QTextBlock& block) {
    return block.layout()->lineCount() > 0;
}

// A long sheet of short paragraphs and a viewer on screen to open it in, its first part built
// in no time so that the rest comes between events.
// The paragraphs of a document outside tables and inside (a block may join several).
QStringList paragraphsOf(const QTextDocument& document) {
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const orvane::rtf::BlockParagraph& paragraph : orvane::rtf::blockParagraphs(block)) {
            paragraphs << paragraph.text;
        }
    }
    return paragraphs;
}

struct LongSheet {
    QTemporaryDir folder;
    const QString path =
        orvane::test::writeFile(folder.path(), u"short.rtf"_s, shortParagraphs(3000));
    orvane::RtfViewer viewer;

    LongSheet() {
        viewer.resize(800, 600);
        viewer.show();
    }
    void open() {
        orvane::RtfViewer::setFirstPartMilliseconds(0);
        viewer.setFile(path);
        orvane::RtfViewer::setFirstPartMilliseconds(120);
    }
};

}  // namespace

class RtfViewerTest : public QObject {
    Q_OBJECT
private slots:
    void fileLoadsAsText();
    void unreadableFilesLoadEmpty_data();
    void unreadableFilesLoadEmpty();
    void textPropertyReplacesTheDocument();
    void linkShowsButDoesNotNavigate();
    void staysReadOnly();
    void printsTheDocument();
    void longSheetShowsFirstAndLaysOutTheRestInSteps();
    void longSheetPrintsWhole();
    void firstPartEndsWithAScreen_data();
    void firstPartEndsWithAScreen();
    void sheetBuiltInStepsEqualsSheetBuiltAtOnce();
    void tallSheetIsLaidOutToItsEnd_data();
    void tallSheetIsLaidOutToItsEnd();
    void readersDuringTheBuildSeeTheWholeSheet_data();
    void readersDuringTheBuildSeeTheWholeSheet();
    void zoomReachesTheSheetAsItComes_data();
    void zoomReachesTheSheetAsItComes();
    void blankSheetIsKnownBlank_data();
    void blankSheetIsKnownBlank();
};

void RtfViewerTest::fileLoadsAsText() {
    orvane::RtfViewer viewer;
    viewer.setFile(rtfFixturePath("table.rtf"));
    QCOMPARE(viewer.file(), rtfFixturePath("table.rtf"));
    QVERIFY(viewer.text().startsWith(u"Before\nName\tValue\tUnit\n"_s));
    // A second file replaces the first entirely, with the highlights of a find in the first.
    viewer.findText(u"Flash point"_s, true);
    QCOMPARE(viewer.highlights().size(), 1);
    viewer.setFile(rtfFixturePath("lists-links.rtf"));
    QVERIFY(viewer.highlights().isEmpty());
    QCOMPARE(viewer.currentHighlight(), -1);
    QVERIFY(viewer.text().startsWith(u"1.\tFirst step\n"_s));
    QVERIFY(!viewer.text().contains(u"Flash point"_s));
}

void RtfViewerTest::unreadableFilesLoadEmpty_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("plain text") << QByteArray("Not an RTF document\r\n") << true;
    QTest::newRow("html") << QByteArray("<html><body>{\\rtf1 x}</body></html>") << true;
}

void RtfViewerTest::unreadableFilesLoadEmpty() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    QTemporaryDir folder;
    const QString path = create ? orvane::test::writeFile(folder.path(), u"sheet.rtf"_s, bytes)
                                : folder.path() + u"/absent.rtf"_s;
    orvane::RtfViewer viewer;
    viewer.setFile(rtfFixturePath("table.rtf"));
    viewer.setFile(path);
    QCOMPARE(viewer.file(), path);
    QCOMPARE(viewer.text(), QString());
}

void RtfViewerTest::textPropertyReplacesTheDocument() {
    orvane::RtfViewer viewer;
    viewer.setFile(rtfFixturePath("formatting.rtf"));
    viewer.setText(QString());
    QCOMPARE(viewer.text(), QString());
    viewer.setText(u"plain words"_s);
    QCOMPARE(viewer.text(), u"plain words"_s);
}

void RtfViewerTest::linkShowsButDoesNotNavigate() {
    orvane::RtfViewer viewer;
    viewer.resize(600, 400);
    viewer.setFile(rtfFixturePath("lists-links.rtf"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const QString before = viewer.text();

    QTextCursor link = viewer.document()->find(u"data sheet"_s);
    QVERIFY(!link.isNull());
    link.setPosition(link.selectionStart() + 2);
    const QPoint inside = viewer.cursorRect(link).center();

    QSignalSpy clicked(&viewer, &QTextBrowser::anchorClicked);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, inside);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toUrl(), QUrl(u"https://example.com/sds"_s));
    QCOMPARE(viewer.text(), before);
    QVERIFY(viewer.source().isEmpty());
}

void RtfViewerTest::staysReadOnly() {
    orvane::RtfViewer viewer;
    viewer.setFile(rtfFixturePath("formatting.rtf"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const QString before = viewer.text();
    QTest::keyClicks(viewer.viewport(), u"typed"_s);
    QTest::keyClick(viewer.viewport(), Qt::Key_Delete);
    QCOMPARE(viewer.text(), before);
}

void RtfViewerTest::printsTheDocument() {
    QTemporaryDir folder;
    orvane::RtfViewer viewer;
    viewer.setFile(rtfFixturePath("table.rtf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(u"out.pdf"_s));
    viewer.print(&printer);
    QFile pdf(folder.filePath(u"out.pdf"_s));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF"));
}

void RtfViewerTest::longSheetShowsFirstAndLaysOutTheRestInSteps() {
    QTemporaryDir folder;
    const int rows = 2000;
    const QString path = orvane::test::writeFile(folder.path(), u"long.rtf"_s, longTable(rows));
    orvane::RtfViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // Loaded, and no event handled since: the first screen is built and laid out, the rest
    // is not yet.
    viewer.setFile(path);
    QVERIFY(viewer.building());
    QTextDocument* document = viewer.document();
    QVERIFY(laidOut(document->firstBlock()));
    // (Blocks by number: a cursor placed in a block would lay out up to it.)
    QVERIFY(laidOut(document->findBlockByNumber(60)));
    QVERIFY(!document->toPlainText().contains(u"End of sheet"_s));

    // The rest follows between events, and the scroll bar then spans the whole sheet.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.building() && laidOut(document->lastBlock()), 60000);
    QVERIFY(
        viewer.text().contains(u"Row 1999\tFlash point -20 °C, boiling point 56 °C\tH225 1999\n"
                               "End of sheet"_s));
    const qreal height = document->documentLayout()->documentSize().height();
    QTRY_COMPARE(viewer.verticalScrollBar()->maximum(),
                 qRound(height) - viewer.viewport()->height());
    QVERIFY(viewer.verticalScrollBar()->maximum() > rows * 10);

    // Find goes to the last row.
    QVERIFY(viewer.find(u"H225 1999"_s));
    QVERIFY(viewer.verticalScrollBar()->value() > viewer.verticalScrollBar()->maximum() / 2);
}

void RtfViewerTest::longSheetPrintsWhole() {
    // Printed before the screen's layout has gone far, it has the pages of the same sheet
    // printed straight from a document of its own.
    QTemporaryDir folder;
    const QString path = orvane::test::writeFile(folder.path(), u"long.rtf"_s, longTable(600));
    const auto pages = [&folder](const QString& name, const auto& print) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(name));
        print(printer);
        QFile pdf(folder.filePath(name));
        return pdf.open(QIODevice::ReadOnly) ? QString::fromLatin1(pdf.readAll())
                                                   .count(QRegularExpression(u"/Type /Page\\b"_s))
                                             : -1;
    };
    orvane::RtfViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setFile(path);
    QVERIFY(viewer.building());
    const qsizetype printed = pages(u"viewer.pdf"_s, [&viewer](QPrinter& p) { viewer.print(&p); });
    const auto alone = orvane::rtf::readRtfFile(path);
    const qsizetype expected = pages(u"alone.pdf"_s, [&alone](QPrinter& p) { alone->print(&p); });
    QVERIFY(expected > 5);
    QCOMPARE(printed, expected);
}

void RtfViewerTest::firstPartEndsWithAScreen_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("whole");
    QTest::newRow("short sheet") << shortParagraphs(300) << true;
    QTest::newRow("short table") << longTable(100) << true;
    QTest::newRow("many paragraphs") << shortParagraphs(10000) << false;
    QTest::newRow("long table") << longTable(3000) << false;
}

void RtfViewerTest::firstPartEndsWithAScreen() {
    // A sheet that fits the first part shows whole at once, however slow the machine; a long
    // one shows once a screen of it is built, not after the first part's time, and the rest
    // follows between events.
    QFETCH(QByteArray, rtf);
    QFETCH(bool, whole);
    QTemporaryDir folder;
    const QString path = orvane::test::writeFile(folder.path(), u"sheet.rtf"_s, rtf);
    orvane::RtfViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QSignalSpy complete(&viewer, &orvane::RtfViewer::documentComplete);
    orvane::RtfViewer::setFirstPartMilliseconds(600000);
    viewer.setFile(path);
    orvane::RtfViewer::setFirstPartMilliseconds(120);
    const auto alone = orvane::rtf::readRtfFile(path);
    QCOMPARE(viewer.building(), !whole);
    if (whole) {
        QCOMPARE(viewer.document()->toHtml(), alone->toHtml());
        QVERIFY(laidOut(viewer.document()->firstBlock()));
        QTest::qWait(20);
        QCOMPARE(complete.count(), 0);
        return;
    }
    // A screen and more, but a small share of the sheet.
    const qsizetype shown = paragraphsOf(*viewer.document()).size();
    QVERIFY2(shown > 100 && shown < paragraphsOf(*alone).size() / 2,
             qPrintable(QString::number(shown)));
    QVERIFY(laidOut(viewer.document()->firstBlock()));
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.building(), 60000);
    QCOMPARE(complete.count(), 1);
    QCOMPARE(viewer.document()->toHtml(), alone->toHtml());
}

void RtfViewerTest::sheetBuiltInStepsEqualsSheetBuiltAtOnce() {
    // The first part shows, the rest is built between events, and the sheet the user ends with
    // is the one read at once.
    LongSheet sheet;
    orvane::RtfViewer& viewer = sheet.viewer;
    const QString& path = sheet.path;
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QSignalSpy complete(&viewer, &orvane::RtfViewer::documentComplete);
    sheet.open();
    QVERIFY(viewer.building());
    QVERIFY(!viewer.isBlank());
    QVERIFY(viewer.document()->firstBlock().text().startsWith(u"Line 0"_s));
    QVERIFY(!viewer.document()->toPlainText().contains(u"End of sheet"_s));

    QTRY_VERIFY_WITH_TIMEOUT(!viewer.building(), 60000);
    QCOMPARE(complete.count(), 1);
    const auto alone = orvane::rtf::readRtfFile(path);
    QCOMPARE(viewer.document()->blockCount(), alone->blockCount());
    QCOMPARE(viewer.document()->toHtml(), alone->toHtml());
    QTRY_VERIFY_WITH_TIMEOUT(laidOut(viewer.document()->lastBlock()), 60000);
    // The headings found as the sheet came are those of the whole sheet.
    const QList<orvane::SectionHeading> expected =
        orvane::findSectionHeadings(paragraphsOf(*alone));
    const QList<orvane::SectionHeading> found = viewer.sections();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(found[0].paragraph, expected[0].paragraph);
    QCOMPARE(found[0].text, expected[0].text);

    // Another sheet in its place stops the build of the first.
    sheet.open();
    QVERIFY(viewer.building());
    viewer.setFile(rtfFixturePath("table.rtf"));
    QVERIFY(!viewer.building());
    QTest::qWait(50);
    QCOMPARE(viewer.text(),
             orvane::rtf::plainText(*orvane::rtf::readRtfFile(rtfFixturePath("table.rtf"))));
    QCOMPARE(complete.count(), 1);
}

void RtfViewerTest::tallSheetIsLaidOutToItsEnd_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("plain");
    QTest::newRow("built in steps") << u"steps"_s << 0;
    QTest::newRow("tall further on, built in steps") << u"steps"_s << 20000;
    QTest::newRow("completed at once") << u"complete"_s << 0;
    QTest::newRow("narrowed") << u"resize"_s << 0;
    QTest::newRow("zoomed") << u"zoom"_s << 0;
}

void RtfViewerTest::tallSheetIsLaidOutToItsEnd() {
    // The layout of a long insertion on a sheet this tall used to spin for ever on the line
    // that crossed 8,388,607 px; each way the sheet is laid out again ends with all of it.
    QFETCH(QString, how);
    QFETCH(int, plain);
    QTemporaryDir folder;
    const QString path =
        orvane::test::writeFile(folder.path(), u"tall.rtf"_s, tallSheet(4500, plain));
    orvane::RtfViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    orvane::RtfViewer::setFirstPartMilliseconds(0);
    viewer.setFile(path);
    orvane::RtfViewer::setFirstPartMilliseconds(120);
    QVERIFY(viewer.building());
    QTextDocument* document = viewer.document();
    const auto bottom = [document] {
        return document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
    };
    if (how == u"complete") {
        // Between two steps of the build, with the layout caught up: the rest comes at once.
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(document->lastBlock()), 60000);
        QVERIFY(viewer.building());
        QVERIFY(viewer.text().contains(u"Line 4499\nEnd of sheet"_s));
        QVERIFY(!viewer.building());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.building() && laidOut(document->lastBlock()), 120000);
    QVERIFY(bottom() > 4500 * 2000.0);
    if (how == u"resize") {
        viewer.resize(600, 600);
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(document->lastBlock()), 120000);
        QCOMPARE(document->pageSize().width(), qreal(viewer.viewport()->width()));
        QVERIFY(bottom() > 4500 * 2000.0);
    } else if (how == u"zoom") {
        viewer.setZoom(150);
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(document->lastBlock()), 120000);
        QVERIFY(bottom() > 4500 * 2000.0);
    }
    QVERIFY(viewer.find(u"End of sheet"_s));
}

void RtfViewerTest::readersDuringTheBuildSeeTheWholeSheet_data() {
    QTest::addColumn<QString>("reader");
    for (const char* reader : {"text", "find", "highlight", "sections", "print", "select all"}) {
        QTest::newRow(reader) << QString::fromLatin1(reader);
    }
}

void RtfViewerTest::readersDuringTheBuildSeeTheWholeSheet() {
    // Whatever reads the whole sheet while its rest is still to come gets all of it.
    QFETCH(QString, reader);
    LongSheet sheet;
    orvane::RtfViewer& viewer = sheet.viewer;
    const QString& path = sheet.path;
    QTemporaryDir& folder = sheet.folder;
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    sheet.open();
    QVERIFY(viewer.building());
    QSignalSpy found(&viewer, &orvane::RtfViewer::findResult);
    if (reader == u"text") {
        QVERIFY(
            viewer.text().contains(u"Line 2999\nSECTION 16: Other information\nEnd of sheet"_s));
    } else if (reader == u"find") {
        viewer.findText(u"End of sheet"_s, true);
        QCOMPARE(found.count(), 1);
        QCOMPARE(found.first().at(1).toInt(), 1);
        QCOMPARE(viewer.textCursor().selectedText(), u"End of sheet"_s);
    } else if (reader == u"highlight") {
        viewer.highlightWords({u"sheet"_s});
        QCOMPARE(viewer.highlights().size(), 1);
    } else if (reader == u"sections") {
        QCOMPARE(viewer.sections().size(), 1);
        QCOMPARE(viewer.document()->blockCount(), orvane::rtf::readRtfFile(path)->blockCount());
    } else if (reader == u"print") {
        const auto pages = [&folder](const QString& name, const auto& print) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(folder.filePath(name));
            print(printer);
            QFile pdf(folder.filePath(name));
            return pdf.open(QIODevice::ReadOnly)
                       ? QString::fromLatin1(pdf.readAll())
                             .count(QRegularExpression(u"/Type /Page\\b"_s))
                       : -1;
        };
        const qsizetype printed =
            pages(u"viewer.pdf"_s, [&viewer](QPrinter& p) { viewer.print(&p); });
        const auto alone = orvane::rtf::readRtfFile(path);
        QCOMPARE(printed, pages(u"alone.pdf"_s, [&alone](QPrinter& p) { alone->print(&p); }));
    } else if (reader == u"select all") {
        viewer.setFocus();
        QTest::keySequence(&viewer, QKeySequence::SelectAll);
        const QTextCursor selection = viewer.textCursor();
        QCOMPARE(selection.selectionStart(), 0);
        QCOMPARE(selection.selectionEnd(), viewer.document()->characterCount() - 1);
        QVERIFY(selection.selectedText().endsWith(u"End of sheet\u2029"_s));
    }
    QVERIFY(!viewer.building());
}

void RtfViewerTest::zoomReachesTheSheetAsItComes_data() {
    QTest::addColumn<bool>("beforeOpening");  // a saved zoom, or one changed during the build
    QTest::addColumn<bool>("finishAtOnce");   // the rest built between events, or at once
    QTest::newRow("saved zoom, rest between events") << true << false;
    QTest::newRow("saved zoom, rest at once") << true << true;
    QTest::newRow("zoom during the build") << false << false;
}

void RtfViewerTest::zoomReachesTheSheetAsItComes() {
    // A zoom does not build the rest of the sheet before the first screen: each part takes
    // it as it comes, and the whole sheet ends zoomed as one zoomed after its build.
    QFETCH(bool, beforeOpening);
    QFETCH(bool, finishAtOnce);
    LongSheet sheet;
    orvane::RtfViewer& viewer = sheet.viewer;
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    if (beforeOpening) {
        viewer.setZoom(200);
        sheet.open();
    } else {
        // The zoom comes between the steps of the rest, once one of them has added to the
        // sheet: steps of a few words each, so that the sheet is still being built then.
        orvane::RtfViewer::setStepMilliseconds(0);
        const auto restore = qScopeGuard([] { orvane::RtfViewer::setStepMilliseconds(4); });
        sheet.open();
        QSignalSpy grown(viewer.document(), &QTextDocument::blockCountChanged);
        QVERIFY(grown.wait(60000));
        QVERIFY(viewer.building());
        viewer.setZoom(200);
    }
    QVERIFY(viewer.building());
    QCOMPARE(viewer.document()->firstBlock().begin().fragment().charFormat().fontPointSize(), 20.0);
    if (finishAtOnce) {
        QVERIFY(viewer.text().endsWith(u"End of sheet\n"_s));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.building(), 60000);

    orvane::RtfViewer alone;
    alone.setFile(sheet.path);
    alone.finishBuilding();
    alone.setZoom(200);
    QCOMPARE(viewer.document()->toHtml(), alone.document()->toHtml());
    const QTextBlock last = viewer.document()->lastBlock().previous();
    QCOMPARE(orvane::rtf::blockParagraphs(last).last().text, u"End of sheet"_s);
    QCOMPARE(last.begin().fragment().charFormat().fontPointSize(), 20.0);
    // Back to the written size, the sheet is the one read.
    viewer.setZoom(100);
    QCOMPARE(viewer.document()->toHtml(), orvane::rtf::readRtfFile(sheet.path)->toHtml());
}

void RtfViewerTest::blankSheetIsKnownBlank_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("blank");
    QByteArray blanks = "{\\rtf1 ";
    for (int i = 0; i < 2000; ++i) {
        blanks += "{\\b  }  ";
    }
    QTest::newRow("blanks only") << blanks + "}" << true;
    QTest::newRow("blanks, then a word at the end") << blanks + "x}" << false;
    QTest::newRow("empty paragraphs") << QByteArray("{\\rtf1 \\par\\par}") << false;
}

void RtfViewerTest::blankSheetIsKnownBlank() {
    // Whether the sheet shows anything is known when it shows, however far it has been built.
    QFETCH(QByteArray, rtf);
    QFETCH(bool, blank);
    QTemporaryDir folder;
    const QString path = orvane::test::writeFile(folder.path(), u"blank.rtf"_s, rtf);
    orvane::RtfViewer::setFirstPartMilliseconds(0);
    orvane::RtfViewer viewer;
    viewer.setFile(path);
    orvane::RtfViewer::setFirstPartMilliseconds(120);
    QCOMPARE(viewer.isBlank(), blank);
    QCOMPARE(viewer.isBlank(), orvane::isBlank(viewer.text()));
}

ORVANE_TEST_MAIN(RtfViewerTest)
#include "test_rtf_viewer.moc"
