// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// Plain paragraphs of one format are written as one block of lines. A person must not be able
// to tell: the page drawn on screen and on paper, what is copied, what find finds and the
// sections must be those of the same sheet written a block per paragraph.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

#include "display/RtfViewer.h"
#include "display/rtf/RtfDecorations.h"
#include "formats/RtfDocumentBuilder.h"
#include "formats/RtfReader.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

namespace {

// Reads `rtf` with paragraphs joined or a block each.
std::unique_ptr<QTextDocument> read(const QByteArray& rtf, bool joined) {
    // The joining switch is process-wide state that readRtf consults, so it is set only around
    // this read and put back to true afterwards; without the reset, a read with false would leave
    // every later read and viewer in this file building one block per paragraph.
    orvane::rtf::setJoiningParagraphs(joined);
    auto document = orvane::rtf::readRtf(rtf);
    orvane::rtf::setJoiningParagraphs(true);
    return document;
}

// Counts the blocks that hold more than one paragraph, according to joinsParagraphs. The tests use
// it two ways: a separate read must give 0, and a joined read must give more than 0 exactly when
// the data row expects joining.
int joinedBlocks(const QTextDocument& document) {
    int joined = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        joined += orvane::rtf::joinsParagraphs(block) ? 1 : 0;
    }
    return joined;
}

// Each paragraph's place and text.
QStringList paragraphs(const QTextDocument& document) {
    // Each entry is "<position> <text>", so comparing the lists of a joined and a separate read
    // checks that every paragraph starts at the same character position, not just that the texts
    // agree.
    QStringList all;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const orvane::rtf::BlockParagraph& paragraph : orvane::rtf::blockParagraphs(block)) {
            all << QString::number(paragraph.position) + u' ' + paragraph.text;
        }
    }
    return all;
}

// The document drawn at a width, with the viewer's decorations; in pages of `pageHeight`
// when given (as printing lays it out), one under the other.
QImage drawn(QTextDocument& document, int width, int pageHeight = 0) {
    // A page size makes the layout break the document into pages of that height, as a printer
    // would. A bare text width gives one unbroken page, as on screen.
    if (pageHeight > 0) {
        document.setPageSize(QSizeF(width, pageHeight));
    } else {
        document.setTextWidth(width);
    }
    const QSizeF size = document.documentLayout()->documentSize();
    // The image's height is the laid-out height rounded up, plus one row, so the last line and
    // anything drawn on its bottom edge are not cut off.
    QImage image(width, qCeil(size.height()) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF all(0, 0, width, image.height());
    // Shading is painted before the text and rule lines after it, so text sits on its background
    // and borders are not covered by the text's drawing. Both readings go through the same three
    // calls, so any difference in the pixels comes from the blocks.
    orvane::rtf::drawDecorations(&painter, document, all, orvane::rtf::DecorationLayer::Shading);
    document.drawContents(&painter, all);
    orvane::rtf::drawDecorations(&painter, document, all, orvane::rtf::DecorationLayer::Lines);
    return image;
}

// Picks word (i * 7 + seed) % 13 for each i. Because 7 and 13 share no factor, 13 consecutive
// words use every entry once. For seed 1 the words run "point", "degrees", "of", and so on. Every
// word, including the last, is followed by a space.
QByteArray words(int count, int seed) {
    static const char* const list[] = {"flash", "point", "of",    "the",     "mixture",
                                       "is",    "above", "sixty", "degrees", "keep",
                                       "away",  "from",  "heat"};
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += list[(i * 7 + seed) % 13];
        text += ' ';
    }
    return text;
}

// Wraps a body in a minimal RTF header. Font 0 is Arial and font 1 is Times New Roman. Colour 1 is
// a light blue (200, 220, 255) and colour 2 is red; the \cbpat1 and \cf2 rows refer to these.
// \fs20 sets 10-point text, since RTF sizes are in half points.
QByteArray sheet(const QByteArray& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
           "{\\colortbl;\\red200\\green220\\blue255;\\red255\\green0\\blue0;}\\f0\\fs20 " +
           body + "}";
}

// A long sheet of short paragraphs with a heading among them: the joined blocks' case.
// The bytes of a copy with the times a zip archive (the OpenDocument copy) stamps on its
// entries cleared: two copies made across a two-second boundary differ there and nowhere else.
QByteArray withoutZipTimes(QByteArray bytes) {
    // For each occurrence of the signature, zeroes the four time and date bytes at the given
    // offset, then searches again from four bytes past the match. The bounds check stops the scan
    // at the first match too close to the end to hold those bytes.
    const auto clear = [&bytes](const char* signature, qsizetype timeOffset) {
        for (qsizetype at = bytes.indexOf(signature);
             at >= 0 && at + timeOffset + 4 <= bytes.size();
             at = bytes.indexOf(signature, at + 4)) {
            for (qsizetype i = 0; i < 4; ++i) {
                bytes[at + timeOffset + i] = 0;
            }
        }
    };
    clear("PK\x03\x04", 10);  // a local file header: time and date at 10
    clear("PK\x01\x02", 12);  // a central directory entry: time and date at 12
    return bytes;
}

QByteArray longSheet() {
    QByteArray body;
    for (int i = 0; i < 400; ++i) {
        body += "Line " + QByteArray::number(i) + " of the sheet\\par ";
        if (i == 150) {
            body += "SECTION 2: Hazards identification\\par ";
        }
        if (i == 250) {
            body += "SECTION 3: Composition\\par ";
        }
    }
    return sheet(body);
}

}  // namespace

// Each slot reads or opens the same sheet with joining on and with it off, and requires that what
// a user sees, prints, copies, finds or selects is identical in both.
class RtfJoinedTest : public QObject {
    Q_OBJECT
private slots:
    void drawnAsBlocksWouldBe_data();
    void drawnAsBlocksWouldBe();
    void printedAsBlocksWouldBe();
    void joinedBlocksAreBounded();
    void copiedAsBlocksWouldBe_data();
    void copiedAsBlocksWouldBe();
    void foundAsBlocksWouldBe();
    void sectionsOfJoinedParagraphs();
    void tripleClickSelectsAParagraph();
};

void RtfJoinedTest::drawnAsBlocksWouldBe_data() {
    // Holds the RTF of one sheet.
    QTest::addColumn<QByteArray>("rtf");
    // Rows marked false use formatting that must keep paragraphs in blocks of their own: centring,
    // right alignment, space before or after, first-line or hanging indents, shading, borders, tab
    // leaders, or paragraphs that end in a different character format.
    QTest::addColumn<bool>("joins");  // some paragraphs are joined
    const QByteArray longText = words(60, 1);
    QTest::newRow("plain") << sheet("a\\par bb\\par ccc\\par dddd") << true;
    QTest::newRow("empty paragraphs")
        << sheet("\\par\\par a\\par\\par\\par b\\par\\par c\\par\\par") << true;
    QTest::newRow("empty paragraphs of other sizes")
        << sheet("a\\par\\fs40\\par\\par{\\fs8 b}\\par\\par\\fs12 c\\par\\par\\fs30\\par") << true;
    QTest::newRow("a block ending in an empty paragraph of another size")
        << sheet(
               "a\\par {\\fs40 x}\\par {\\fs40\\par}b\\par {\\fs8 y}\\par{\\fs8\\par}c\\par d\\par "
               "e\\par f\\par")
        << true;
    QTest::newRow("mixed char formats")
        << sheet(
               "{\\b bold} plain\\par {\\i it} a\\par{\\fs40 big} b\\par small\\par {\\f1\\fs28 "
               "times} c\\par{\\super up} x{\\sub down} y\\par{\\cf2 red} z\\par z\\par")
        << true;
    QTest::newRow("paragraphs ending in other char formats")
        << sheet(
               "{\\b bold} plain\\par {\\i it}\\par{\\fs40 big}\\par small\\par {\\f1\\fs28 "
               "times}\\par{\\super up} x{\\sub down}\\par{\\cf2 red}\\par z\\par")
        << false;
    QByteArray growing;
    for (int i = 1; i < 90; ++i) {
        // Paragraph i has i letters, alternating between all 'i' and all 'l'. The 89 lengths, from
        // 1 to 89, step across the widths used, so some paragraphs end right at the line's edge.
        growing += QByteArray(i, i % 2 == 0 ? 'i' : 'l') + "\\par ";
    }
    QTest::newRow("lines that end at the edge") << sheet(growing) << true;
    QTest::newRow("a paragraph longer than a line")
        << sheet("a\\par " + longText + "\\par b\\par " + longText + "\\par c\\par") << true;
    QTest::newRow("justified") << sheet("\\qj " + longText + "\\par " + words(45, 3) +
                                        "\\par short\\par " + longText + "\\par")
                               << true;
    QTest::newRow("centred") << sheet("\\qc a\\par bbbb bbbb\\par " + longText + "\\par c\\par")
                             << false;
    QTest::newRow("right") << sheet("\\qr a\\par " + longText + "\\par\\par c\\par") << false;
    QTest::newRow("indents on both sides")
        << sheet("\\li1400\\ri900 a\\par " + longText + "\\par b\\par") << true;
    // In RTF a negative \sl means exactly that spacing, here 480 twips (24 points), whatever the
    // font size. A positive value, as in the next row, is a minimum.
    QTest::newRow("exact line spacing")
        << sheet("\\sl-480 a\\par " + longText + "\\par\\par{\\fs40 b}\\par") << true;
    QTest::newRow("at least line spacing")
        << sheet("\\sl400 a\\par b\\par{\\fs48 big} c\\par " + longText + "\\par\\par d\\par")
        << true;
    // With \slmult1, \sl360 means 360/240, that is 1.5 times single spacing.
    QTest::newRow("multiple line spacing")
        << sheet("\\sl360\\slmult1 a\\par " + longText + "\\par\\par b\\par") << true;
    QTest::newRow("space before and after")
        << sheet("\\sb240\\sa120 a\\par b\\par\\par c\\par") << false;
    QTest::newRow("first-line indent")
        << sheet("\\fi720 " + longText + "\\par b\\par " + longText + "\\par") << false;
    QTest::newRow("hanging indent")
        << sheet("\\fi-360\\li720 1.\\tab " + longText + "\\par 2.\\tab b\\par") << false;
    QTest::newRow("shaded") << sheet("\\cbpat1 a\\par b\\par\\par c\\par") << false;
    QTest::newRow("bordered") << sheet("\\brdrb\\brdrs\\brdrw20 a\\par b\\par c\\par") << false;
    QTest::newRow("tabs") << sheet(
                                 "\\tx2000\\tqr\\tx5000 a\\tab b\\tab c\\par d\\tab e\\tab "
                                 "f\\par\\tab\\tab g\\par")
                          << true;
    QTest::newRow("tab leaders") << sheet("\\tqr\\tldot\\tx5000 a\\tab 1\\par b\\tab 2\\par")
                                 << false;
    QTest::newRow("line breaks") << sheet("a\\par b\\line c\\par d\\par e\\par f\\line\\par g\\par")
                                 << true;
    QTest::newRow("right to left") << sheet(
                                          "abc\\par \\u1488?\\u1489? 12 x.\\par def.\\par ghi\\par "
                                          "\\u1580?\\u1581? (1)\\par jkl\\par")
                                   << true;
    QTest::newRow("page break") << sheet("a\\par b\\page c\\par d\\par\\sect e\\par f\\par")
                                << true;
    QTest::newRow("pictures")
        << sheet(
               "a\\par{\\pict\\pngblip\\picw10\\pich10 00}\\par b\\par c\\par d\\par x{\\pict"
               "\\pngblip\\picw10\\pich10 00}\\par e\\par f\\par g\\par")
        << true;
    QTest::newRow("table cells")
        << sheet(
               "a\\par b\\par c\\par\\trowd\\cellx3000\\cellx6000\\pard\\intbl x\\par y\\par "
               "z\\cell w\\par\\par v\\cell\\row\\pard d\\par e\\par f\\par g\\par")
        << true;
    QByteArray many;
    // Writes the numbers 0 to 299 as paragraphs. Every 37th number is bold (9 of them), and every
    // 11th is followed by an extra empty paragraph (28 of them). The resulting 328 paragraphs are
    // more than one block may join, so the sheet must split into several joined blocks.
    for (int i = 0; i < 300; ++i) {
        many += (i % 37 == 0 ? "{\\b " + QByteArray::number(i) + "}" : QByteArray::number(i)) +
                (i % 11 == 0 ? "\\par\\par " : "\\par ");
    }
    QTest::newRow("more paragraphs than a block joins") << sheet(many) << true;
}

void RtfJoinedTest::drawnAsBlocksWouldBe() {
    // Pixel for pixel, on screen (one long page) and laid out in pages as for paper.
    QFETCH(QByteArray, rtf);
    QFETCH(bool, joins);
    const auto joined = read(rtf, true);
    const auto separate = read(rtf, false);
    QCOMPARE(joinedBlocks(*separate), 0);
    // Checks that joining happened exactly in the rows that expect it.
    QCOMPARE(joinedBlocks(*joined) > 0, joins);
    QCOMPARE(orvane::rtf::plainText(*joined), orvane::rtf::plainText(*separate));
    // An equal character count means joining keeps every position, so cursors, selections and find
    // results index the same text in both documents.
    QCOMPARE(joined->characterCount(), separate->characterCount());
    QCOMPARE(paragraphs(*joined), paragraphs(*separate));
    // Draws at 400 pixels and at 150 pixels; the narrower width wraps most paragraphs. The
    // 120-pixel pages put many page breaks inside joined blocks.
    for (const int width : {400, 150}) {
        QCOMPARE(drawn(*joined, width), drawn(*separate, width));
        QCOMPARE(drawn(*joined, width, 120), drawn(*separate, width, 120));
    }
}

void RtfJoinedTest::printedAsBlocksWouldBe() {
    // A sheet of many pages printed: the same pages, broken between the same lines.
    QTemporaryDir folder;
    // Prints the sheet to a PDF and has pdftoppm render it at 40 dpi, one PNG per page, named
    // "<name>-<page>.png". pdftoppm pads the page number when there are more pages, so each page
    // is tried unpadded and then padded to two digits. Collection stops at the first page found
    // neither way. If the tool cannot run, no images come back, and the size check below fails.
    const auto pages = [&folder](const QByteArray& rtf, bool joined, const QString& name) {
        const auto document = read(rtf, joined);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(name + u".pdf"_s));
        orvane::rtf::printDocument(*document, &printer);
        QProcess process;
        process.start(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s,
                                      folder.filePath(name + u".pdf"_s), folder.filePath(name)});
        process.waitForFinished(60000);
        QList<QImage> images;
        for (int page = 1;; ++page) {
            QImage image(folder.filePath(u"%1-%2.png"_s.arg(name).arg(page)));
            if (image.isNull()) {
                image =
                    QImage(folder.filePath(u"%1-%2.png"_s.arg(name).arg(page, 2, 10, QChar(u'0'))));
            }
            if (image.isNull()) {
                break;
            }
            images.append(image);
        }
        return images;
    };
    const QByteArray rtf = longSheet();
    const QList<QImage> joined = pages(rtf, true, u"joined"_s);
    const QList<QImage> separate = pages(rtf, false, u"separate"_s);
    // More than three pages are needed so that page breaks fall between lines inside joined
    // blocks.
    QCOMPARE_GT(separate.size(), 3);
    QCOMPARE(joined.size(), separate.size());
    for (qsizetype i = 0; i < joined.size(); ++i) {
        QVERIFY2(joined[i] == separate[i], qPrintable(u"page %1"_s.arg(i + 1)));
    }
}

void RtfJoinedTest::joinedBlocksAreBounded() {
    // 6,400 paragraphs make blocks of 64 at most, and a paragraph as long as a block may be
    // stands alone; the text stays whole, whatever steps the sheet is built in.
    QByteArray body;
    for (int i = 0; i < 6400; ++i) {
        body += QByteArray::number(i) + "\\par ";
    }
    // Two paragraphs each 10 characters short of a block's limit cannot join a neighbour without
    // going over it, so each must stand in a block of its own.
    body += QByteArray(orvane::rtf::DocumentBuilder::maxBlockCharacters - 10, 'x') + "\\par ";
    body += QByteArray(orvane::rtf::DocumentBuilder::maxBlockCharacters - 10, 'y') + "\\par ";
    const QByteArray rtf = sheet(body + "end");
    const auto document = read(rtf, true);
    // 6,400 / 50 = 128. Fewer blocks than that means more than 50 paragraphs per block on average,
    // which shows that blocks are filled close to their limit.
    QCOMPARE_LT(document->blockCount(), 6400 / 50);
    int paragraphs = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int count = static_cast<int>(orvane::rtf::blockParagraphs(block).size());
        QCOMPARE_LE(count, orvane::rtf::DocumentBuilder::maxJoinedParagraphs);
        // A block's length counts its closing separator, hence the extra 1 allowed over the
        // character limit.
        QCOMPARE_LE(block.length(), orvane::rtf::DocumentBuilder::maxBlockCharacters + 1);
        paragraphs += count;
    }
    // The 6,400 numbers, the two long paragraphs and "end".
    QCOMPARE(paragraphs, 6400 + 3);
    QCOMPARE(orvane::rtf::plainText(*document), orvane::rtf::plainText(*read(rtf, false)));
    QTextDocument stepped;
    // Builds the same sheet in steps whose deadline has already passed, so each step does as
    // little as the builder allows. The loop ends when step reports the build finished. The result
    // must match the one-pass read in both HTML and joined-block count.
    orvane::rtf::DocumentBuild build(rtf, &stepped);
    while (!build.step(QDeadlineTimer(0))) {
    }
    QCOMPARE(stepped.toHtml(), document->toHtml());
    QCOMPARE(joinedBlocks(stepped), joinedBlocks(*document));
}

void RtfJoinedTest::copiedAsBlocksWouldBe_data() {
    QTest::addColumn<int>("from");  // the selection, by characters
    QTest::addColumn<int>("to");    // -1: to the end
    QTest::newRow("all") << 0 << -1;
    QTest::newRow("across paragraphs") << 3 << 200;
    QTest::newRow("within a paragraph") << 40 << 45;
    QTest::newRow("a paragraph and its end") << 0 << 21;
}

void RtfJoinedTest::copiedAsBlocksWouldBe() {
    // The clipboard's plain text has a line end between paragraphs, as from blocks.
    QFETCH(int, from);
    QFETCH(int, to);
    QTemporaryDir folder;
    const QString path = orvane::test::writeFile(folder.path(), u"sheet.rtf"_s, longSheet());
    QStringList copies;
    QList<QStringList> formats;
    QList<QList<QByteArray>> contents;
    for (const bool joined : {true, false}) {
        // The switch must stay set until finishBuilding returns, since the whole build reads it.
        // It is reset before any assertion can end the test early.
        orvane::rtf::setJoiningParagraphs(joined);
        orvane::RtfViewer viewer;
        viewer.setFile(path);
        viewer.finishBuilding();
        orvane::rtf::setJoiningParagraphs(true);
        QCOMPARE(joinedBlocks(*viewer.document()) > 0, joined);
        QTextCursor cursor(viewer.document());
        cursor.setPosition(from);
        if (to < 0) {
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(to, QTextCursor::KeepAnchor);
        }
        viewer.setTextCursor(cursor);
        // Clearing first keeps a previous row's copy from satisfying the comparisons if copy puts
        // nothing on the clipboard.
        QApplication::clipboard()->clear();
        viewer.copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QString copied = data->text();
        // Qt's own line and paragraph separators must not reach the clipboard; its plain text must
        // have ordinary line ends.
        QVERIFY(!copied.contains(QChar::LineSeparator));
        QVERIFY(!copied.contains(QChar::ParagraphSeparator));
        copies << copied;
        // Rich text too, for a word processor: paragraphs, not lines of one.
        formats << data->formats();
        contents.append(QList<QByteArray>());
        for (const QString& format : data->formats()) {
            contents.last() << data->data(format);
        }
    }
    QCOMPARE(copies[0], copies[1]);
    QCOMPARE(formats[0], formats[1]);
    QCOMPARE(formats[0].size(), 4);  // plain text, HTML, Markdown, OpenDocument
    for (qsizetype i = 0; i < formats[0].size(); ++i) {
        // Every format is compared byte for byte. withoutZipTimes only changes bytes that follow
        // zip signatures, so it affects only the OpenDocument entry.
        QVERIFY2(withoutZipTimes(contents[0][i]) == withoutZipTimes(contents[1][i]),
                 qPrintable(formats[0][i]));
    }
    // Selections running to the end or past position 100 cross at least one paragraph end. Their
    // text must show it as "\n" between "of the sheet" and the next "Line".
    if (to < 0 || to > 100) {
        QVERIFY(copies[0].contains(u"of the sheet\nLine"_s));
    }
}

void RtfJoinedTest::foundAsBlocksWouldBe() {
    // The same matches at the same places, the current one selected as it is.
    QTemporaryDir folder;
    const QString path = orvane::test::writeFile(folder.path(), u"sheet.rtf"_s, longSheet());
    QList<QList<int>> places;
    QStringList selected;
    for (const bool joined : {true, false}) {
        orvane::rtf::setJoiningParagraphs(joined);
        orvane::RtfViewer viewer;
        viewer.setFile(path);
        orvane::rtf::setJoiningParagraphs(true);
        viewer.findText(u"3 of THE"_s, false);
        // Moves on from the first match, so the comparison also covers which match becomes current
        // and how it is selected.
        viewer.findAgain(false);
        QList<int> at;
        for (const QTextCursor& match : viewer.highlights()) {
            at << match.selectionStart() << match.selectionEnd();
        }
        places << at;
        selected << viewer.textCursor().selectedText();
    }
    QCOMPARE(places[0].size(), 2 * 40);
    QCOMPARE(places[0], places[1]);
    QCOMPARE(selected[0], u"3 of the"_s);
    QCOMPARE(selected[0], selected[1]);
}

void RtfJoinedTest::sectionsOfJoinedParagraphs() {
    // Headings inside joined blocks are found, and going to one selects its paragraph alone.
    QTemporaryDir folder;
    const QString path = orvane::test::writeFile(folder.path(), u"sheet.rtf"_s, longSheet());
    orvane::RtfViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setFile(path);
    viewer.finishBuilding();
    QVERIFY(joinedBlocks(*viewer.document()) > 0);
    const QList<orvane::SectionHeading> sections = viewer.sections();
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections[0].text, u"SECTION 2: Hazards identification"_s);
    // These are the paragraph numbers traced in longSheet. They count paragraphs, not blocks, so
    // they match even though the headings sit inside joined blocks.
    QCOMPARE(sections[0].paragraph, 151);
    QCOMPARE(sections[1].paragraph, 252);
    // goToSection takes the number written in the heading: 3 selects "SECTION 3: Composition", not
    // the third entry in the list.
    QVERIFY(viewer.goToSection(3));
    QCOMPARE(viewer.textCursor().selectedText(), u"SECTION 3: Composition"_s);
    QVERIFY(viewer.goToSection(2));
    QCOMPARE(viewer.textCursor().selectedText(), u"SECTION 2: Hazards identification"_s);
    // The headings found while the sheet came in steps are the same.
    orvane::RtfViewer stepped;
    // A first part of 0 ms leaves almost the whole sheet to be built in steps between events. The
    // usual 120 ms is restored straight after setFile so later viewers are unaffected.
    orvane::RtfViewer::setFirstPartMilliseconds(0);
    stepped.setFile(path);
    orvane::RtfViewer::setFirstPartMilliseconds(120);
    QTRY_VERIFY_WITH_TIMEOUT(!stepped.building(), 30000);
    QCOMPARE(stepped.sections().size(), 2);
    QCOMPARE(stepped.sections()[1].paragraph, 252);
}

void RtfJoinedTest::tripleClickSelectsAParagraph() {
    // Three clicks select the paragraph clicked, as with a block of its own, and a drag from
    // there selects whole paragraphs, the view staying where it is.
    QTemporaryDir folder;
    const QString path = orvane::test::writeFile(folder.path(), u"sheet.rtf"_s, longSheet());
    QStringList clicked;
    QStringList dragged;
    QList<int> scrolled;
    for (const bool joined : {true, false}) {
        orvane::rtf::setJoiningParagraphs(joined);
        orvane::RtfViewer viewer;
        viewer.resize(600, 400);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.setFile(path);
        viewer.finishBuilding();
        orvane::rtf::setJoiningParagraphs(true);
        const auto pointAt = [&viewer](const QString& text) {
            QTextCursor cursor(viewer.document());
            cursor.setPosition(static_cast<int>(viewer.document()->toPlainText().indexOf(text)) +
                               2);
            return viewer.cursorRect(cursor).center();
        };
        QWidget* port = viewer.viewport();
        const QPoint third = pointAt(u"Line 3 "_s);
        // A double click followed by a press at the same point makes the third click of a triple
        // click. The press is held, so the later move extends the selection paragraph by
        // paragraph.
        QTest::mouseDClick(port, Qt::LeftButton, {}, third);
        QTest::mousePress(port, Qt::LeftButton, {}, third);
        // Line separators are turned into paragraph separators so that both readings can be
        // compared against text that has one separator after each paragraph.
        clicked << viewer.textCursor().selectedText().replace(QChar::LineSeparator,
                                                              QChar::ParagraphSeparator);
        QTest::mouseMove(port, pointAt(u"Line 5 "_s));
        QTest::mouseRelease(port, Qt::LeftButton, {}, pointAt(u"Line 5 "_s));
        dragged << viewer.textCursor().selectedText().replace(QChar::LineSeparator,
                                                              QChar::ParagraphSeparator);
        // The scroll position is recorded so the test can check that the drag did not move the
        // view differently in the two readings.
        scrolled << viewer.verticalScrollBar()->value();
    }
    // The separate reading is checked against literal text. The joined reading then only has to
    // match it.
    QCOMPARE(clicked[1], u"Line 3 of the sheet\u2029"_s);
    QCOMPARE(clicked[0], clicked[1]);
    QCOMPARE(dragged[1],
             u"Line 3 of the sheet\u2029Line 4 of the sheet\u2029Line 5 of the sheet\u2029"_s);
    QCOMPARE(dragged[0], dragged[1]);
    QCOMPARE(scrolled[0], scrolled[1]);
}

// Supplies the test program's main for this class; the moc include below compiles the meta-object
// code that the Q_OBJECT class needs.
ORVANE_TEST_MAIN(RtfJoinedTest)
#include "test_rtf_joined.moc"
