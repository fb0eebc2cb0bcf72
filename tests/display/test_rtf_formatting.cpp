// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The formatting of data sheets that the text engine has no words for: paragraph borders, tab
// leaders, character shading and text boxes. What the reader puts into the document, and what
// the viewer shows of it on screen and on paper.
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <array>

#include "display/RtfViewer.h"
#include "display/rtf/RtfDecorations.h"
#include "formats/RtfReader.h"
#include "support/Fixtures.h"
#include "support/RtfFixtures.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;
using namespace orvane::rtf;
using orvane::test::rtfFixture;
using orvane::test::rtfFixturePath;

namespace {

QTextBlockFormat blockFormatAt(const QTextDocument& document, const QString& word) {
    const QTextCursor cursor = document.find(word);
    return cursor.isNull() ? QTextBlockFormat() : cursor.blockFormat();
}

QList<int> listProperty(const QTextBlockFormat& format, int property) {
    return format.property(property).value<QList<int>>();
}

// One side of a borders list: style, width and space (hundredths of a pixel), colour.
QList<int> side(int style, int width, int space, QRgb colour = qRgb(0, 0, 0)) {
    return {style, width, space, static_cast<int>(colour)};
}
const QList<int> noSide{BorderNone, 0, 0, 0};

// The page the viewer prints, as an image (pdftoppm, at 60 dpi).
QImage printedPage(orvane::RtfViewer& viewer, const QString& folder) {
    const QString pdf = folder + u"/page.pdf"_s;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    viewer.print(&printer);
    QProcess process;
    process.start(u"pdftoppm"_s,
                  {u"-r"_s, u"60"_s, u"-png"_s, u"-singlefile"_s, pdf, folder + u"/page"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return QImage(folder + u"/page.png"_s);
}

// Pixels of about the colour `colour` (anti-aliased edges count when close).
int pixelsOf(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                    qAbs(pixel.blue() - colour.blue()) <
                40) {
                ++count;
            }
        }
    }
    return count;
}

int darkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return count;
}

const QColor ruleColour(79, 129, 189);  // the heading's rule in paragraph-borders.rtf

}  // namespace

class RtfFormattingTest : public QObject {
    Q_OBJECT
private slots:
    void bordersOfASheet();
    void borderWords_data();
    void borderWords();
    void tabLeaders();
    void shadingOfASheet();
    void shading_data();
    void shading();
    void cellShading();
    void cellLines_data();
    void cellLines();
    void cellRulesAreDrawnAlone();
    void textBoxes_data();
    void textBoxes();
    void bordersAndLeadersShowOnScreenAndPaper();
    void decorationsFollowTheScroll();
    void shadingFillsTheBox();
    void indentsPrintAtTheirSize();
};

void RtfFormattingTest::bordersOfASheet() {
    // A heading with a coloured rule under it, a boxed list item, and the border words without
    // a style that some writers put on every paragraph (no border).
    const auto document = readRtf(rtfFixture("paragraph-borders.rtf"));
    const QTextBlockFormat heading = blockFormatAt(*document, u"This is a test."_s);
    QCOMPARE(listProperty(heading, ParagraphBordersProperty),
             noSide + noSide + side(BorderSingle, 133, 533, ruleColour.rgb()) + noSide);
    // The rule and its space to the text lie below the text, above the space after it.
    QCOMPARE(heading.bottomMargin(), (300 + 20 + 80) / 15.0);
    QCOMPARE(heading.leftMargin(), 0.0);

    const QTextBlockFormat boxed = blockFormatAt(*document, u"With a border"_s);
    QCOMPARE(listProperty(boxed, ParagraphBordersProperty),
             side(BorderSingle, 67, 133) + side(BorderSingle, 67, 533) +
                 side(BorderSingle, 67, 133) + side(BorderSingle, 67, 533));
    QCOMPARE(boxed.leftMargin(), (720 + 10 + 80) / 15.0);
    QCOMPARE(boxed.rightMargin(), (10 + 80) / 15.0);
    QCOMPARE(boxed.topMargin(), (10 + 20) / 15.0);

    for (const QString& word : {u"This is bold"_s, u"Background color"_s, u"Paragraph"_s}) {
        QVERIFY2(!blockFormatAt(*document, word).hasProperty(ParagraphBordersProperty),
                 qPrintable(word));
    }
    QVERIFY(hasDecorations(*document));
}

void RtfFormattingTest::borderWords_data() {
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QList<int>>("borders");  // empty: no borders
    const QRgb red = qRgb(255, 0, 0);
    QTest::newRow("box, double, coloured")
        << QByteArray("\\box\\brdrdb\\brdrw10\\brdrcf1")
        << side(BorderDouble, 200, 0, red) + side(BorderDouble, 200, 0, red) +
               side(BorderDouble, 200, 0, red) + side(BorderDouble, 200, 0, red);
    QTest::newRow("thick top, dotted bottom without width")
        << QByteArray("\\brdrt\\brdrth\\brdrw15\\brdrb\\brdrdot")
        << side(BorderThick, 200, 0) + noSide + side(BorderDotted, 100, 0) + noSide;
    QTest::newRow("dashed left, single right")
        << QByteArray("\\brdrl\\brdrdash\\brdrr\\brdrs\\brsp40")
        << noSide + side(BorderDashed, 100, 0) + noSide + side(BorderSingle, 100, 267);
    QTest::newRow("hostile width and space")
        << QByteArray("\\brdrt\\brdrs\\brdrw99999\\brsp-70")
        << side(BorderSingle, 9600, 0) + noSide + noSide + noSide;
    QTest::newRow("style taken back") << QByteArray("\\brdrb\\brdrs\\brdrnone") << QList<int>{};
    QTest::newRow("ended by pard") << QByteArray("\\brdrb\\brdrs\\pard") << QList<int>{};
    QTest::newRow("between, bar, page and character borders are no sides")
        << QByteArray("\\brdrbtw\\brdrs\\brdrbar\\brdrs\\pgbrdrt\\brdrs\\chbrdr\\brdrs")
        << QList<int>{};
    QTest::newRow("a page border's width is not the paragraph's")
        << QByteArray("\\brdrb\\brdrs\\pgbrdrb\\brdrth\\brdrw60")
        << noSide + noSide + side(BorderSingle, 100, 0) + noSide;
    QTest::newRow("a cell's border is not the paragraph's")
        << QByteArray("\\brdrb\\clbrdrt\\brdrs\\brdrw30") << QList<int>{};
}

void RtfFormattingTest::borderWords() {
    QFETCH(QByteArray, words);
    QFETCH(QList<int>, borders);
    const QByteArray rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard" + words +
                           " Bordered\\par\\pard After\\par}";
    const auto document = readRtf(rtf);
    QCOMPARE(listProperty(blockFormatAt(*document, u"Bordered"_s), ParagraphBordersProperty),
             borders);
    QVERIFY(!blockFormatAt(*document, u"After"_s).hasProperty(ParagraphBordersProperty));
}

void RtfFormattingTest::tabLeaders() {
    // Each stop's leader, in the order of the block's stops (a hanging indent's stop first).
    const auto document = readRtf(rtfFixture("tab-leaders.rtf"));
    const struct {
        QString word;
        QList<int> leaders;
    } cases[] = {
        {u"Identification"_s, {LeaderDots}},
        {u"Flash point"_s, {LeaderNone, LeaderHyphens}},
        {u"Signature"_s, {LeaderUnderline, LeaderEquals}},
        {u"Hazards"_s, {LeaderNone, LeaderThickLine}},
        {u"No leader"_s, {}},
    };
    for (const auto& c : cases) {
        const QTextBlockFormat format = blockFormatAt(*document, c.word);
        QCOMPARE(listProperty(format, TabLeadersProperty), c.leaders);
        if (!c.leaders.isEmpty()) {
            QCOMPARE(format.tabPositions().size(), c.leaders.size());
        }
    }
    QCOMPARE(plainText(*document).section(u'\n', 1, 1), u"Flash point\tclosed cup\t23 °C"_s);
}

void RtfFormattingTest::shadingOfASheet() {
    // A section heading in white on a black bar, as paragraph and character shading, and a
    // title on white.
    const auto document = readRtf(rtfFixture("character-shading.rtf"));
    QTextCursor heading = document->find(u"Truth-in-Lending"_s);
    QVERIFY(!heading.isNull());
    QCOMPARE(heading.blockFormat().background().color(), QColor(0, 0, 0));
    QCOMPARE(heading.charFormat().background().color(), QColor(0, 0, 0));
    QCOMPARE(heading.charFormat().foreground().color(), QColor(255, 255, 255));
    const QTextCursor title = document->find(u"Premier"_s);
    QCOMPARE(title.charFormat().background().color(), QColor(255, 255, 255));
    QCOMPARE(title.charFormat().foreground().color(), QColor(0, 0, 0));
}

void RtfFormattingTest::shading_data() {
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<bool>("paragraph");
    QTest::addColumn<QColor>("colour");  // invalid: none
    // Colours: 1 red, 2 blue, 3 yellow.
    QTest::newRow("highlight") << QByteArray("\\highlight3") << false << QColor(255, 255, 0);
    QTest::newRow("background colour alone")
        << QByteArray("\\chcbpat2") << false << QColor(0, 0, 255);
    QTest::newRow("a quarter of black over white")
        << QByteArray("\\chshdng2500") << false << QColor(191, 191, 191);
    QTest::newRow("half red over blue")
        << QByteArray("\\chshdng5000\\chcfpat1\\chcbpat2") << false << QColor(128, 0, 128);
    QTest::newRow("highlight over shading")
        << QByteArray("\\chshdng5000\\chcbpat2\\highlight3") << false << QColor(255, 255, 0);
    QTest::newRow("nothing, as Word writes it")
        << QByteArray("\\chshdng0\\chcfpat0\\chcbpat0") << false << QColor();
    QTest::newRow("ended by plain") << QByteArray("\\chcbpat2\\plain") << false << QColor();
    QTest::newRow("out of range") << QByteArray("\\chshdng99999\\chcfpat1") << false
                                  << QColor(255, 0, 0);
    QTest::newRow("paragraph, a fifth of red over yellow")
        << QByteArray("\\shading2000\\cfpat1\\cbpat3") << true << QColor(255, 204, 0);
}

void RtfFormattingTest::cellShading() {
    // A table's grey header cells are often a share of black over white, and nothing else.
    const auto document = readRtf(QByteArray(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\trowd\\clshdng1500\\cellx2000\\clcbpat2\\clcfpat1\\clshdng5000\\cellx4000"
        "\\clcbpat1\\cellx6000\\cellx8000\\pard\\intbl a\\cell b\\cell c\\cell d\\cell\\row}"));
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::NextBlock);
    QTextTable* table = cursor.currentTable();
    QVERIFY(table);
    const QList<QColor> expected{QColor(217, 217, 217), QColor(128, 0, 128), QColor(255, 0, 0),
                                 QColor()};
    for (int c = 0; c < 4; ++c) {
        const QBrush brush = table->cellAt(0, c).format().background();
        QCOMPARE(brush.style() == Qt::NoBrush ? QColor() : brush.color(), expected[c]);
    }
}

namespace {

// One cell's four sides: width in document pixels (0 none), style, colour; top, left, bottom,
// right.
struct Lines {
    std::array<qreal, 4> widths{};
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    QColor colour = Qt::black;
};

QTextTable* firstTable(QTextDocument& document) {
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::NextBlock);
    return cursor.currentTable();
}

}  // namespace

void RtfFormattingTest::cellLines_data() {
    QTest::addColumn<QByteArray>("words");  // before the first cell's edge
    QTest::addColumn<Lines>("first");
    QTest::addColumn<qreal>("grid");  // the table's own border
    QTest::newRow("a rule under the cell")
        << QByteArray("\\clbrdrb\\brdrs\\brdrw15") << Lines{{0, 0, 1, 0}} << 0.0;
    QTest::newRow("a double red box")
        << QByteArray(
               "\\clbrdrt\\brdrdb\\brdrw10\\brdrcf1\\clbrdrl\\brdrdb\\brdrw10\\brdrcf1"
               "\\clbrdrb\\brdrdb\\brdrw10\\brdrcf1\\clbrdrr\\brdrdb\\brdrw10\\brdrcf1")
        << Lines{{2, 2, 2, 2}, QTextFrameFormat::BorderStyle_Double, Qt::red} << 0.0;
    QTest::newRow("a hairline still shows")
        << QByteArray("\\clbrdrt\\brdrhair\\brdrw1") << Lines{{1, 0, 0, 0}} << 0.0;
    QTest::newRow("thick and dotted")
        << QByteArray("\\clbrdrl\\brdrth\\brdrw30\\clbrdrr\\brdrdot\\brdrw30")
        << Lines{{0, 4, 0, 2}} << 0.0;
    QTest::newRow("taken back") << QByteArray("\\clbrdrb\\brdrs\\brdrnone") << Lines{} << 0.0;
    QTest::newRow("a row's border draws the grid")
        << QByteArray("\\trbrdrt\\brdrs\\brdrw30") << Lines{} << 1.0;
    QTest::newRow("a paragraph's border is not the cell's")
        << QByteArray("\\brdrb\\brdrs\\brdrw30") << Lines{} << 0.0;
    QTest::newRow("hostile width")
        << QByteArray("\\clbrdrb\\brdrs\\brdrw99999") << Lines{{0, 0, 96, 0}} << 0.0;
}

void RtfFormattingTest::cellLines() {
    QFETCH(QByteArray, words);
    QFETCH(Lines, first);
    QFETCH(qreal, grid);
    // The second cell's words come after the first's edge: none of them is the first's.
    const QByteArray rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\trowd" + words +
                           "\\cellx2000\\brdrw60\\brdrcf1\\cellx4000"
                           "\\pard\\intbl a\\cell b\\cell\\row\\pard After\\par}";
    const auto document = readRtf(rtf);
    QTextTable* table = firstTable(*document);
    QVERIFY(table);
    QCOMPARE(table->format().border(), grid);
    const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
    const std::array<qreal, 4> widths = {cell.topBorder(), cell.leftBorder(), cell.bottomBorder(),
                                         cell.rightBorder()};
    QCOMPARE(widths, first.widths);
    if (first.widths[0] > 0) {
        QCOMPARE(cell.topBorderStyle(), first.style);
        QCOMPARE(cell.topBorderBrush().color(), first.colour);
    }
    const QTextTableCellFormat second = table->cellAt(0, 1).format().toTableCellFormat();
    QCOMPARE(second.bottomBorder() + second.topBorder() + second.leftBorder(), 0.0);
}

void RtfFormattingTest::cellRulesAreDrawnAlone() {
    // A title row with a red rule under it and nothing else: the rule is drawn across the row,
    // and no side of any cell is.
    const auto document = readRtf(QByteArray(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
        "\\trowd\\clbrdrb\\brdrs\\brdrw30\\brdrcf1\\cellx3000\\clbrdrb\\brdrs\\brdrw30\\brdrcf1"
        "\\cellx6000\\pard\\intbl Title\\cell Date\\cell\\row"
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row}"));
    document->setTextWidth(500);
    QImage image(500, int(document->size().height()) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        document->drawContents(&painter);
    }
    const auto reddish = [](QRgb pixel) {
        return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
    };
    int longestRow = 0;  // the most red pixels in one line of the image
    int tallestColumn = 0;
    for (int y = 0; y < image.height(); ++y) {
        int red = 0;
        for (int x = 0; x < image.width(); ++x) {
            red += reddish(image.pixel(x, y)) ? 1 : 0;
        }
        longestRow = std::max(longestRow, red);
    }
    for (int x = 0; x < image.width(); ++x) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            red += reddish(image.pixel(x, y)) ? 1 : 0;
        }
        tallestColumn = std::max(tallestColumn, red);
    }
    QVERIFY2(longestRow >= 350, qPrintable(QString::number(longestRow)));  // 6,000 twips: 400 px
    QVERIFY2(tallestColumn <= 4, qPrintable(QString::number(tallestColumn)));
}

void RtfFormattingTest::shading() {
    QFETCH(QByteArray, words);
    QFETCH(bool, paragraph);
    QFETCH(QColor, colour);
    const QByteArray shaded =
        paragraph ? QByteArray(words + " Shaded") : QByteArray("{" + words + " Shaded}");
    const QByteArray rtf =
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;"
        "\\red255\\green255\\blue0;}\\pard " +
        shaded + " plain\\par}";
    const auto document = readRtf(rtf);
    QTextCursor cursor = document->find(u"Shaded"_s);
    QVERIFY(!cursor.isNull());
    const QBrush brush =
        paragraph ? cursor.blockFormat().background() : cursor.charFormat().background();
    if (!colour.isValid()) {
        QCOMPARE(brush.style(), Qt::NoBrush);
    } else {
        QCOMPARE(brush.color(), colour);
    }
    // Shading ends with its group.
    cursor = document->find(u"plain"_s);
    if (!paragraph) {
        QCOMPARE(cursor.charFormat().background().style(), Qt::NoBrush);
    }
}

void RtfFormattingTest::textBoxes_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("a sheet's text box, its result drawn for old readers")
        << rtfFixture("text-box.rtf")
        << u"Here is a text box\nFootnote appears here\nHere is a list:\n"_s;
    QTest::newRow("result repeating the text box as text")
        << QByteArray(
               "{\\rtf1 A {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}"
               "{\\shptxt Box}}{\\shprslt{\\pard Box\\par}}} B\\par}")
        << u"A Box B\n"_s;
    QTest::newRow("shape without a text box shows its result")
        << QByteArray("{\\rtf1 A{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv x}}}{\\shprslt R}}B}")
        << u"ARB"_s;
    QTest::newRow("each shape's result for itself")
        << QByteArray(
               "{\\rtf1 {\\shp{\\*\\shpinst{\\shptxt One}}}"
               "{\\shp{\\*\\shpinst}{\\shprslt Two}}}")
        << u"OneTwo"_s;
    QTest::newRow("group of shapes, the last without a text box")
        << QByteArray(
               "{\\rtf1 {\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst{\\shptxt A}}}"
               "{\\shp{\\*\\shpinst{\\sp{\\sn x}{\\sv 1}}}}}{\\shprslt A}}"
               "{\\shp{\\*\\shpinst{\\shptxt B}}}{\\shp{\\*\\shpinst}{\\shprslt C}}}")
        << u"ABC"_s;
    QTest::newRow("old drawing object's text box")
        << QByteArray(
               "{\\rtf1 a{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext\\pard Drawn\\par}"
               "\\dpx10\\dpy10}b}")
        << u"aDrawn\nb"_s;
    QTest::newRow("shape text hidden outside its text box")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst stray\\par{\\sp{\\sn t}{\\sv no}}}}b}")
        << u"ab"_s;
}

void RtfFormattingTest::textBoxes() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(plainText(*readRtf(rtf)), text);
}

void RtfFormattingTest::bordersAndLeadersShowOnScreenAndPaper() {
    QTemporaryDir folder;
    orvane::RtfViewer viewer;
    viewer.resize(700, 400);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setFile(rtfFixturePath("paragraph-borders.rtf"));

    // On screen, at any zoom: the rule under the heading, as wide as the text.
    for (const int zoom : {100, 200}) {
        viewer.setZoom(zoom);
        const QImage screen = viewer.viewport()->grab().toImage();
        QVERIFY2(pixelsOf(screen, ruleColour) > viewer.viewport()->width() / 2,
                 qPrintable(QString::number(zoom)));
    }
    viewer.setZoom(100);
    // On paper.
    const QImage page = printedPage(viewer, folder.path());
    QVERIFY(!page.isNull());
    QVERIFY(pixelsOf(page, ruleColour) > page.width() / 2);

    // Leaders on paper: the sheet's page darker than the same without its leader words.
    viewer.setFile(rtfFixturePath("tab-leaders.rtf"));
    const int withLeaders = darkPixels(printedPage(viewer, folder.path()));
    QByteArray bare = rtfFixture("tab-leaders.rtf");
    for (const char* word : {"\\tldot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq"}) {
        bare.replace(word, "");
    }
    viewer.setFile(orvane::test::writeFile(folder.path(), u"bare.rtf"_s, bare));
    const int without = darkPixels(printedPage(viewer, folder.path()));
    QVERIFY2(withLeaders > without + 200, qPrintable(u"%1 %2"_s.arg(withLeaders).arg(without)));
}

void RtfFormattingTest::decorationsFollowTheScroll() {
    // Only the blocks in view are looked at: wherever the view stands, what is in it is drawn,
    // including a box that begins above it.
    QTemporaryDir folder;
    QByteArray rtf = "{\\rtf1{\\colortbl;\\red79\\green129\\blue189;}";
    for (int n = 0; n < 300; ++n) {
        rtf += "\\pard\\tqr\\tldot\\tx7000 Entry\\tab " + QByteArray::number(n) + "\\par\n";
        if (n == 150) {
            for (int box = 0; box < 60; ++box) {
                rtf += "\\pard\\box\\brdrs\\brdrw30\\brdrcf1 Boxed\\par\n";
            }
        }
    }
    orvane::RtfViewer viewer;
    viewer.resize(600, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setFile(orvane::test::writeFile(folder.path(), u"long.rtf"_s, rtf + "}"));
    QScrollBar* bar = viewer.verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(viewer.document()->lastBlock().layout()->lineCount() > 0, 30000);
    // A strip between the entries and their numbers, where only leaders are.
    const auto leaderPixels = [&viewer] {
        const QImage screen = viewer.viewport()->grab().toImage();
        return darkPixels(screen.copy(screen.width() / 4, 0, screen.width() / 4, screen.height()));
    };
    const auto boxSide = [&viewer] {
        return pixelsOf(viewer.viewport()->grab().toImage(), QColor(79, 129, 189));
    };
    // (The box's edges run through the middle of the view; its sides down the view.)
    QVERIFY(leaderPixels() > 20);
    bar->setValue(bar->maximum());
    QVERIFY(leaderPixels() > 20);
    // Half way down the box: its left and right sides, no end.
    const QTextBlock boxed = viewer.document()->findBlockByNumber(151 + 30);
    QVERIFY(boxed.text() == u"Boxed"_s);
    bar->setValue(qRound(viewer.document()->documentLayout()->blockBoundingRect(boxed).top()) -
                  100);
    QVERIFY(boxSide() > 2 * viewer.viewport()->height() * 3 / 4);
    const QImage middle = viewer.viewport()->grab().toImage();
    QCOMPARE(pixelsOf(middle.copy(middle.width() / 2, 0, 1, middle.height()), QColor(79, 129, 189)),
             0);
}

void RtfFormattingTest::shadingFillsTheBox() {
    // A shaded, boxed heading: the shading reaches the lines, over the space around the text.
    QTemporaryDir folder;
    const QColor line(31, 73, 125);
    const QColor shading(200, 220, 240);
    orvane::RtfViewer viewer;
    viewer.resize(600, 200);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setFile(orvane::test::writeFile(
        folder.path(), u"heading.rtf"_s,
        "{\\rtf1{\\colortbl;\\red31\\green73\\blue125;\\red200\\green220\\blue240;}"
        "\\pard Before\\par\\pard\\box\\brdrs\\brdrw30\\brsp240\\brdrcf1\\cbpat2 SECTION 1"
        "\\par\\pard After\\par}"));
    // Down the middle of the page: from the top line on, shading and no white until the text.
    const auto shadedBelowTheLine = [&](const QImage& image) {
        const int x = image.width() / 2;
        int y = 0;
        while (y < image.height() && pixelsOf(image.copy(x, y, 1, 1), line) == 0) {
            ++y;
        }
        while (y < image.height() && pixelsOf(image.copy(x, y, 1, 1), line) == 1) {
            ++y;
        }
        // The space to the text: 240 twips, a sixth of an inch.
        return y < image.height() && pixelsOf(image.copy(x, y, 1, 5), shading) == 5;
    };
    QVERIFY(shadedBelowTheLine(viewer.viewport()->grab().toImage()));
    QVERIFY(shadedBelowTheLine(printedPage(viewer, folder.path())));
}

void RtfFormattingTest::indentsPrintAtTheirSize() {
    // On a printer of high resolution the text engine used to take indents as printer pixels:
    // two inches came out as a few hundredths of one, and right tabs fell short.
    QTemporaryDir folder;
    orvane::RtfViewer viewer;
    viewer.setFile(
        orvane::test::writeFile(folder.path(), u"indents.rtf"_s,
                                "{\\rtf1\\pard Plain\\par\\pard\\li2880 Indented\\par"
                                "\\pard\\li720\\fi-360\\tqr\\tx8640 Hanging\\tab Right\\par"
                                "\\pard\\tqr\\tx8640 Flush\\tab Right\\par}"));
    const QString pdf = folder.filePath(u"indents.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    viewer.print(&printer);
    QProcess process;
    process.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    QVERIFY(process.waitForFinished(30000));
    // Where each word begins and ends, in points.
    QMultiMap<QString, std::pair<double, double>> words;
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">(\w+)</word>)re"_s);
    for (auto m = word.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
         m.hasNext();) {
        const auto match = m.next();
        words.insert(match.captured(3),
                     {match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    QCOMPARE(words.count(u"Right"_s), 2);
    const double plain = words.value(u"Plain"_s).first;
    QVERIFY(qAbs(words.value(u"Indented"_s).first - plain - 144) < 2);
    QVERIFY(qAbs(words.value(u"Hanging"_s).first - plain - 18) < 2);
    // Both right tabs end at the same stop.
    const auto rights = words.values(u"Right"_s);
    QVERIFY(qAbs(rights[0].second - rights[1].second) < 2);
}

ORVANE_TEST_MAIN(RtfFormattingTest)
#include "test_rtf_formatting.moc"
