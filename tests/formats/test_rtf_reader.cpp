// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The RTF reader on small hand-made documents: the tokenizer's cuts, the text it keeps and the
// text it must not keep, code pages, formats, tables, lists, links, pictures and damaged input.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include "formats/RtfDocumentBuilder.h"
#include "formats/RtfReader.h"
#include "formats/RtfTokenizer.h"
#include "support/RtfFixtures.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;
using orvane::rtf::Token;
using orvane::test::rtfFixture;

namespace {

// Reads and flattens the input in one call; for the rows of damagedInput, input that is not RTF
// gives an empty string.
QString textOf(const QByteArray& rtf) {
    return orvane::rtf::plainText(*orvane::rtf::readRtf(rtf));
}

// A one-line description of each token, to compare whole token streams at once.
QStringList tokens(const QByteArray& rtf) {
    // The guard of 1000 tokens ends the loop if End never comes; the list collected so far is
    // returned, and the comparison with the expected list then fails.
    orvane::rtf::Tokenizer tokenizer(rtf);
    QStringList out;
    for (int guard = 0; guard < 1000; ++guard) {
        const Token t = tokenizer.next();
        switch (t.kind) {
            case Token::End:
                return out;
            case Token::GroupOpen:
                out << u"{"_s;
                break;
            case Token::GroupClose:
                out << u"}"_s;
                break;
            case Token::ControlWord:
                // A parameter is appended only when the word carries one, so "\b" and "\b0" stay
                // apart in the list.
                out << u"\\"_s + QString::fromLatin1(t.name) +
                           (t.hasParameter ? QString::number(t.parameter) : QString());
                break;
            case Token::ControlSymbol:
                out << u"sym:"_s + QString::number(t.symbol);
                break;
            case Token::HexByte:
                // Written in base 16 without padding, so a one-digit escape such as \'3 shows as
                // "hex:3".
                out << u"hex:"_s + QString::number(t.symbol, 16);
                break;
            case Token::Binary:
                // Binary data and text are turned into strings as Latin-1, one character per byte,
                // so the braces and backslashes inside bin data appear as they were.
                out << u"bin:"_s + QString::fromLatin1(t.data);
                break;
            case Token::Text:
                out << u"text:"_s + QString::fromLatin1(t.data);
                break;
        }
    }
    return out;
}

// When the word is not found, a default format is returned, so the test fails on the property it
// compares rather than on a null cursor.
QTextCharFormat formatAt(const QTextDocument& document, const QString& word) {
    QTextCursor cursor = document.find(word);
    if (cursor.isNull()) {
        return {};
    }
    // The format of a character is that of the position after it.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

QTextBlockFormat blockFormatAt(const QTextDocument& document, const QString& word) {
    const QTextCursor cursor = document.find(word);
    // After find, the cursor sits at the end of the match, so this is the format of the block
    // holding the word's last character.
    return cursor.isNull() ? QTextBlockFormat() : cursor.blockFormat();
}

// Depth first, with a parent before its children, so for nested tables the outer table comes first
// in the list; nestedTables relies on that. Frames that are not tables are searched as well.
QList<QTextTable*> tablesIn(QTextFrame* frame) {
    QList<QTextTable*> found;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            found << table;
        }
        found << tablesIn(child);
    }
    return found;
}

// The tests use each format's size, and its name to fetch the picture from the document's image
// resources.
QList<QTextImageFormat> imagesIn(const QTextDocument& document) {
    QList<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                images << it.fragment().charFormat().toImageFormat();
            }
        }
    }
    // Cells are blocks of their own frames, which the walk above skips.
    for (QTextTable* table : tablesIn(document.rootFrame())) {
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                for (auto it = table->cellAt(r, c).begin(); !it.atEnd(); ++it) {
                    for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
                        if (f.fragment().charFormat().isImageFormat()) {
                            images << f.fragment().charFormat().toImageFormat();
                        }
                    }
                }
            }
        }
    }
    return images;
}

// The \pict data of the rows below is written as hex text, which the reader takes as the picture's
// bytes.
QByteArray hex(const QByteArray& bytes) {
    return bytes.toHex();
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320: the register starts with all bits set
// and is inverted at the end. This is the checksum that PNG chunks carry.
quint32 crc32(QByteArrayView bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The expression 0u - (crc & 1u) is all ones when the low bit is set and zero
            // otherwise, so the polynomial is XORed in only after a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Filled solid red, so pictures() can tell a decoded image by the colour of any one pixel.
QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writes a complete PNG file, signature and header included, into the byte array.
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

class RtfReaderTest : public QObject {
    Q_OBJECT
private slots:
    void tokenizerCuts_data();
    void tokenizerCuts();
    void keptText_data();
    void keptText();
    void codePages_data();
    void codePages();
    void symbolGlyphsShowInTheDocumentFont();
    void characterFormats();
    void paragraphFormats();
    void paragraphShading();
    void notesFollowTheText_data();
    void notesFollowTheText();
    void tabStops_data();
    void tabStops();
    void pageBreaks_data();
    void pageBreaks();
    void paragraphRunsKeepTheirFormats();
    void tables();
    void mergedCells();
    void nestedTables();
    void listsAndLinks();
    void pictures_data();
    void pictures();
    void oversizedPictureIsNotDecoded();
    void damagedInput_data();
    void damagedInput();
    void tableMarksOutsideTablesLoseNothing();
    void longTablesShowAsOne_data();
    void longTablesShowAsOne();
    void longParagraphsKeepTheirText_data();
    void longParagraphsKeepTheirText();
    void wideRowsLeaveOtherRowsNarrow();
    void picturesOfManySizesShareFewBoxes();
    void regressionInputsLoad();
    void escapedLineEndsStayInTheirParagraph();
    void deepNestingKeepsText();
    void everyTruncationLoads();
    void buildInStepsEqualsBuildAtOnce_data();
    void buildInStepsEqualsBuildAtOnce();
};

void RtfReaderTest::tokenizerCuts_data() {
    // Each row lists token descriptions in the form that tokens() writes them.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("word, parameter, delimiter")
        << QByteArray("{\\b1 x\\fs-20\\par}")
        << QStringList{u"{"_s, u"\\b1"_s, u"text:x"_s, u"\\fs-20"_s, u"\\par"_s, u"}"_s};
    // Parameters outside 32 bits saturate at the largest and smallest int rather than wrapping.
    QTest::newRow("parameter clamped to 32 bits")
        << QByteArray("\\li99999999999\\ri-99999999999 ")
        << QStringList{u"\\li2147483647"_s, u"\\ri-2147483648"_s};
    // A name of 33 letters is too long, so the whole name is dropped; a nameless control word is
    // left, and the space after it is taken as its delimiter.
    QTest::newRow("word of 33 letters has no name")
        << QByteArray("\\abcdefghijabcdefghijabcdefghijabc x") << QStringList{u"\\"_s, u"text:x"_s};
    // A minus sign followed by a non-digit is not a parameter; the minus belongs to the text that
    // follows.
    QTest::newRow("minus without digits ends the word")
        << QByteArray("\\b-x") << QStringList{u"\\b"_s, u"text:-x"_s};
    QTest::newRow("symbols and escapes")
        << QByteArray("\\{\\}\\\\\\~\\*")
        << QStringList{u"sym:123"_s, u"sym:125"_s, u"sym:92"_s, u"sym:126"_s, u"sym:42"_s};
    // \'3? has one hex digit, so the ? stays text; \'zz has no digit, so it gives no token and zz
    // stays text.
    QTest::newRow("hex bytes, one digit, none")
        << QByteArray("\\'e9\\'3?\\'zz")
        << QStringList{u"hex:e9"_s, u"hex:3"_s, u"text:?"_s, u"text:zz"_s};
    // Raw CR and LF are dropped and split the text into separate tokens; a backslash before a line
    // end is control symbol 10.
    QTest::newRow("line ends vanish, backslash line end is a paragraph")
        << QByteArray("a\r\nb\\\nc")
        << QStringList{u"text:a"_s, u"text:b"_s, u"sym:10"_s, u"text:c"_s};
    // \bin3 takes the next three bytes raw, braces and backslash included, before the text x
    // resumes.
    QTest::newRow("bin data holds braces")
        << QByteArray("\\bin3 }{\\x") << QStringList{u"bin:}{\\"_s, u"text:x"_s};
    // A length past the input's end is cut to what remains, here the three bytes abc.
    QTest::newRow("bin longer than the input is bounded")
        << QByteArray("\\bin999999 abc") << QStringList{u"bin:abc"_s};
    // Without a parameter, \bin takes zero bytes; the space is only the word's delimiter, so the
    // digits after it stay text.
    QTest::newRow("bin without length holds nothing")
        << QByteArray("\\bin 4142") << QStringList{u"bin:"_s, u"text:4142"_s};
    QTest::newRow("backslash at the end") << QByteArray("x\\") << QStringList{u"text:x"_s};
}

void RtfReaderTest::tokenizerCuts() {
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);
    QCOMPARE(tokens(rtf), expected);
}

void RtfReaderTest::keptText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // Each \par adds a newline, and nothing follows the last one.
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 One\\par Two\\par}") << u"One\nTwo\n"_s;
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 a\\tab b\\emdash c\\~d\\lquote e\\rquote\\bullet}")
        << u"a\tb\u2014c d\u2018e\u2019\u2022"_s;
    QTest::newRow("unicode skips one byte by default")
        << QByteArray("{\\rtf1 \\u8364?x}") << u"\u20ACx"_s;
    QTest::newRow("uc2 skips a hex byte and a letter")
        << QByteArray("{\\rtf1\\uc2 \\u8364\\'80?x}") << u"\u20ACx"_s;
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << u"\u20ACx"_s;
    // A negative value is taken as value + 65536: -3913 + 65536 = 61623, which is U+F0B7.
    QTest::newRow("negative value") << QByteArray("{\\rtf1 \\u-3913?}") << u"\uF0B7"_s;
    // -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, a high and a low surrogate that together
    // make U+1F600.
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("a brace ends the skip")
        << QByteArray("{\\rtf1\\uc3 {\\u8364}abc}") << u"\u20ACabc"_s;
    QTest::newRow("uc is scoped to its group")
        << QByteArray("{\\rtf1 {\\uc0 \\u65 }\\u66 ?}") << u"AB"_s;
    QTest::newRow("tables of the document never leak")
        << rtfFixture("formatting.rtf")
        << u"Plain bold italic underlined struck x2 H2O red marked big\nCentred\nRight\u2028"
           "next\tafter\nJustified shown\n"_s.replace(QChar::LineSeparator, u'\n');
    // The starred group is skipped as a whole, including the bold group nested inside it.
    QTest::newRow("unknown starred destination is skipped")
        << QByteArray("{\\rtf1 a{\\*\\madeup secret{\\b more}}b}") << u"ab"_s;
    // An unknown word without a star is dropped, and the space after its parameter is its
    // delimiter, so a and b end up adjacent.
    QTest::newRow("unknown plain word is ignored")
        << QByteArray("{\\rtf1 a\\madeup42 b}") << u"ab"_s;
    // The delimiter space is followed by exactly ten bytes, "}{\par NO}", which \bin10 takes as
    // data; its braces therefore do not close the skipped group, and the next brace does.
    QTest::newRow("bin inside a skipped destination")
        << QByteArray("{\\rtf1 a{\\*\\shprslt\\bin10 }{\\par NO}}b}") << u"ab"_s;
    QTest::newRow("upr shows only its unicode part")
        << QByteArray("{\\rtf1 {\\upr{bytes}{\\*\\ud{wide}}} end}") << u"wide end"_s;
    // \* affects only the next control word, \cs7; \cf0 and the text after it are still read.
    QTest::newRow("star inside a group ignores one word only")
        << QByteArray("{\\rtf1 {\\i0\\*\\cs7\\cf0 The fox}}") << u"The fox"_s;
    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 \\{a\\\\b\\}}") << u"{a\\b}"_s;
    // The explicit length keeps the embedded NUL inside the array, where a length taken from the C
    // string would stop. The bytes \x01 and \x00 are dropped, and the tab is kept.
    QTest::newRow("control bytes are no text") << QByteArray(
                                                      "{\\rtf1 a\x01\x00"
                                                      "b\tc}",
                                                      15)
                                               << u"ab\tc"_s;
}

void RtfReaderTest::keptText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(textOf(rtf), expected);
}

void RtfReaderTest::codePages_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fonts' charsets and cpg")
        << rtfFixture("encodings.rtf")
        << u"café\nПривет\nΒιβλίο\nこんにちは\n中文\nДа\nsplitあ\n"_s;
    // \ansicpg1251 applies to fonts that have no \fcharset, so \'c4\'e0 reads as Cyrillic.
    QTest::newRow("ansicpg for fonts without a charset")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'c4\\'e0}")
        << u"Да"_s;
    // In a symbol font a byte maps to the glyph it draws, not to its code-page character; the same
    // byte \'b7 read in Arial at the end gives a middle dot.
    QTest::newRow("symbol fonts by their glyphs")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 "
               "Wingdings;}}\\f1 \\'b7 m\\'a3 5\\u-3913? \\f2\\'a7\\'fc\\f0\\'b7}")
        << u"• μ≤ 5• ▪✓·"_s;
    // Without \ansicpg the code page is Windows-1252, where 0x80 is the euro sign.
    QTest::newRow("default is 1252") << QByteArray("{\\rtf1 \\'80\\'e9}") << u"€é"_s;
    QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8e}") << u"é"_s;
    QTest::newRow("unknown code page falls back to 1252")
        << QByteArray("{\\rtf1\\ansicpg4242 \\'e9}") << u"é"_s;
    // Lead byte 0x93 and trail byte 0xFA join although a brace pair lies between them; in 0x96
    // 0x7B, the trail byte is an escaped byte, not a group opening.
    QTest::newRow("double-byte character whole across a brace")
        << QByteArray("{\\rtf1\\ansicpg932 {\\'93}{\\'fa}\\'96\\'7b}") << u"日本"_s;
    // A list bullet written in Windows-1252 in a font declared Shift-JIS: a lead byte whose
    // trail never comes is read in the document's code page, and takes no byte after it.
    QTest::newRow("lead byte followed by a tab")
        << QByteArray(
               "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f3\\fcharset128 OpenSymbol;}}"
               "{\\f3 \\'96\\tab}Item\\par {\\f3 \\'96\\tab\\'93\\'fa}}")
        << u"\u2013\tItem\n\u2013\t日"_s;
    // The lead byte is followed by \par and no trail comes, so the byte is read in the document's
    // default Windows-1252 as a left double quotation mark.
    QTest::newRow("lead byte at a paragraph end")
        << QByteArray("{\\rtf1{\\fonttbl{\\f3\\fcharset128 MS Mincho;}}\\f3 a\\'93\\par b}")
        << u"a\u201C\nb"_s;
}

void RtfReaderTest::codePages() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(textOf(rtf), expected);
}

void RtfReaderTest::symbolGlyphsShowInTheDocumentFont() {
    // A symbol font's glyphs are read as the characters they draw; the desktop's font of that
    // name has them under its own encoding only, and would draw nothing for them.
    const struct {
        QByteArray rtf;
        QString glyph;
        QStringList families;
    } cases[] = {
        {"{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 \\'b7\\f0  x}",
         u"\u2022"_s,
         {u"Arial"_s}},
        {"{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Wingdings 2;}}\\f1\\'a7\\f0  x}",
         u"\u25AA"_s,
         {u"Arial"_s}},
        {"{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\'b7}", u"\u2022"_s, {}},
    };
    // The first two cases expect the glyph in Arial, the other font in the table; in the last case
    // the symbol font is the default font, and the glyph's format is expected to name no family at
    // all.
    for (const auto& c : cases) {
        const auto document = orvane::rtf::readRtf(c.rtf);
        const QTextCursor glyph = document->find(c.glyph);
        QVERIFY2(!glyph.isNull(), c.rtf.constData());
        QCOMPARE(glyph.charFormat().fontFamilies().toStringList(), c.families);
    }
}

void RtfReaderTest::characterFormats() {
    const auto document = orvane::rtf::readRtf(rtfFixture("formatting.rtf"));
    QCOMPARE(formatAt(*document, u"Plain"_s).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(*document, u"Plain"_s).fontFamilies().toStringList(),
             QStringList{u"Times New Roman"_s});
    QCOMPARE(formatAt(*document, u"Plain"_s).fontPointSize(), 12.0);
    QCOMPARE(formatAt(*document, u"bold"_s).fontWeight(), int(QFont::Bold));
    QVERIFY(formatAt(*document, u"italic"_s).fontItalic());
    QVERIFY(formatAt(*document, u"underlined"_s).fontUnderline());
    QVERIFY(formatAt(*document, u"struck"_s).fontStrikeOut());
    QCOMPARE(formatAt(*document, u"x2"_s).verticalAlignment(), QTextCharFormat::AlignNormal);
    QTextCursor two = document->find(u"x2"_s);
    // The superscript 2 is checked at the end of the match, since the format at a position is that
    // of the character before it; the x itself stays normal.
    two.setPosition(two.selectionEnd());
    QCOMPARE(two.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QTextCursor sub = document->find(u"H2"_s);
    sub.setPosition(sub.selectionEnd());
    QCOMPARE(sub.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    QCOMPARE(formatAt(*document, u"red"_s).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatAt(*document, u"marked"_s).background().color(), QColor(255, 255, 0));
    QCOMPARE(formatAt(*document, u"big"_s).fontPointSize(), 16.0);
    QCOMPARE(formatAt(*document, u"big"_s).fontFamilies().toStringList(), QStringList{u"Arial"_s});
}

void RtfReaderTest::paragraphFormats() {
    const auto document = orvane::rtf::readRtf(rtfFixture("formatting.rtf"));
    // Lengths here are twips divided by 15 (1440 twips to the inch, 96 pixels to the inch); for
    // example, 360 twips gives 24.
    const QTextBlockFormat centred = blockFormatAt(*document, u"Centred"_s);
    QCOMPARE(centred.alignment(), Qt::AlignHCenter);
    QCOMPARE(centred.leftMargin(), 48.0);  // 720 twips at 96 dpi
    QCOMPARE(centred.rightMargin(), 24.0);
    QCOMPARE(centred.textIndent(), -24.0);
    // The hanging indent is a tab stop, so a label's tab ends where the other lines begin.
    QCOMPARE(centred.tabPositions().size(), 1);
    QCOMPARE(centred.tabPositions().front().position, 24.0);
    QCOMPARE(centred.topMargin(), 8.0);
    QCOMPARE(centred.bottomMargin(), 16.0);
    QCOMPARE(blockFormatAt(*document, u"Right"_s).alignment(), Qt::AlignRight);
    QCOMPARE(blockFormatAt(*document, u"Justified"_s).alignment(), Qt::AlignJustify);
    // \pard resets: the paragraph after the centred one is not indented.
    QCOMPARE(blockFormatAt(*document, u"Right"_s).leftMargin(), 0.0);
}

void RtfReaderTest::paragraphShading() {
    // The colour table begins with an empty entry, so \cbpat1 is red and \cbpat2 is blue; \cbpat9
    // names no entry and leaves the paragraph without a background.
    const auto document = orvane::rtf::readRtf(QByteArray(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\pard\\cbpat1 Heading\\par\\pard Body\\par"
        "\\trowd\\cellx3000\\pard\\intbl\\cbpat2 Cell\\cell\\row\\pard\\cbpat9 Unknown\\par}"));
    QCOMPARE(blockFormatAt(*document, u"Heading"_s).background().color(), QColor(255, 0, 0));
    QCOMPARE(blockFormatAt(*document, u"Body"_s).background().style(), Qt::NoBrush);
    QCOMPARE(blockFormatAt(*document, u"Cell"_s).background().color(), QColor(0, 0, 255));
    QCOMPARE(blockFormatAt(*document, u"Unknown"_s).background().style(), Qt::NoBrush);
}

void RtfReaderTest::notesFollowTheText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Notes are gathered after the body, following an empty line, and each \chftn is given the
    // next number in order.
    QTest::newRow("numbered footnotes")
        << QByteArray(
               "{\\rtf1 Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Note one.}"
               "\\par More{\\super\\chftn}{\\footnote{\\super\\chftn} Note two.}\\par}")
        << u"Text1\nMore2\n\n1 Note one.\n2 Note two."_s;
    QTest::newRow("note of paragraphs, bold")
        << QByteArray("{\\rtf1 A{\\footnote\\pard{\\b First}\\par Second\\par}B}")
        << u"AB\nFirst\nSecond\n"_s;
    // The empty note adds nothing, and the nested note y follows its outer note x.
    QTest::newRow("note in a note, empty note")
        << QByteArray("{\\rtf1 a{\\footnote}b{\\footnote x{\\footnote y}}}") << u"ab\nx\ny"_s;
    // A note whose group never closes still shows its text after the body.
    QTest::newRow("note cut short") << QByteArray("{\\rtf1 a{\\footnote note") << u"a\nnote"_s;
}

void RtfReaderTest::notesFollowTheText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const auto document = orvane::rtf::readRtf(rtf);
    QCOMPARE(orvane::rtf::plainText(*document), text);
    // Only the row with the bold first paragraph checks a weight.
    if (text.contains(u"First"_s)) {
        QCOMPARE(formatAt(*document, u"First"_s).fontWeight(), int(QFont::Bold));
    }
}

void RtfReaderTest::tabStops_data() {
    // Stops in twips from the page's left margin, as the text engine takes them: in pixels from
    // where the paragraph's first line begins.
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QList<qreal>>("positions");
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("left and right")
        << QByteArray("\\tx2880\\tqr\\tx8000") << QList<qreal>{192, 8000 / 15.0}
        << QList<int>{QTextOption::LeftTab, QTextOption::RightTab};
    QTest::newRow("centre and decimal")
        << QByteArray("\\tqc\\tx1500\\tqdec\\tldot\\tx4500") << QList<qreal>{100, 300}
        << QList<int>{QTextOption::CenterTab, QTextOption::DelimiterTab};
    QTest::newRow("indented paragraph")
        << QByteArray("\\li1440\\tx2880") << QList<qreal>{96} << QList<int>{QTextOption::LeftTab};
    QTest::newRow("hanging indent")
        << QByteArray("\\fi-720\\li720\\tx2880") << QList<qreal>{48, 192}
        << QList<int>{QTextOption::LeftTab, QTextOption::LeftTab};
    QTest::newRow("stop left of the paragraph")
        << QByteArray("\\li1440\\tx720") << QList<qreal>{} << QList<int>{};
    QTest::newRow("reset by pard")
        << QByteArray("\\tx2880\\pard") << QList<qreal>{} << QList<int>{};
}

void RtfReaderTest::tabStops() {
    QFETCH(QByteArray, paragraph);
    QFETCH(QList<qreal>, positions);
    QFETCH(QList<int>, types);
    // The paragraph's controls follow \pard, and a space separates them from the text, so the
    // stops belong to the paragraph holding "a".
    const QByteArray rtf = "{\\rtf1\\pard" + paragraph + " a\\tab b\\par}";
    const auto document = orvane::rtf::readRtf(rtf);
    const QList<QTextOption::Tab> tabs = blockFormatAt(*document, u"a"_s).tabPositions();
    QCOMPARE(tabs.size(), positions.size());
    for (qsizetype t = 0; t < tabs.size(); ++t) {
        // Compared within 0.01, because positions such as 8000 / 15 are not exact.
        QVERIFY2(qAbs(tabs[t].position - positions[t]) < 0.01, qPrintable(QString::number(t)));
        QCOMPARE(int(tabs[t].type), types[t]);
    }
}

void RtfReaderTest::pageBreaks_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("twoAfterOne");   // "One" ends its page
    QTest::addColumn<bool>("twoOnNewPage");  // "Two" begins a page
    // \page puts the break after One; by default \sect starts Two on a new page.
    QTest::newRow("page") << QByteArray("{\\rtf1 One\\page Two\\par}") << 2 << true << false;
    QTest::newRow("section") << QByteArray("{\\rtf1 One\\sect Two\\par}") << 2 << false << true;
    QTest::newRow("section on the next page")
        << QByteArray("{\\rtf1\\sectd\\sbknone One\\sect\\sectd\\sbkpage Two\\par}") << 2 << false
        << true;
    QTest::newRow("continuous section")
        << QByteArray("{\\rtf1 One\\sect\\sectd\\sbknone Two\\par}") << 1 << false << false;
    QTest::newRow("paragraph") << QByteArray("{\\rtf1 One\\par Two\\par}") << 1 << false << false;
}

void RtfReaderTest::pageBreaks() {
    QFETCH(QByteArray, rtf);
    QFETCH(int, pages);
    QFETCH(bool, twoAfterOne);
    QFETCH(bool, twoOnNewPage);
    const auto document = orvane::rtf::readRtf(rtf);
    QCOMPARE(orvane::rtf::plainText(*document), u"One\nTwo\n"_s);
    QCOMPARE(bool(blockFormatAt(*document, u"One"_s).pageBreakPolicy() &
                  QTextFormat::PageBreak_AlwaysAfter),
             twoAfterOne);
    QCOMPARE(bool(blockFormatAt(*document, u"Two"_s).pageBreakPolicy() &
                  QTextFormat::PageBreak_AlwaysBefore),
             twoOnNewPage);
    // Printed, the sheet breaks its pages there.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        document->print(&writer);
    }
    QCOMPARE(QString::fromLatin1(pdf.data()).count(QRegularExpression(u"/Type /Page\\b"_s)), pages);
}

void RtfReaderTest::paragraphRunsKeepTheirFormats() {
    // Paragraphs that keep the formats of the one before are written together; each still has
    // its own text, alignment, page break and runs, also where the formats change.
    const auto document =
        orvane::rtf::readRtf(QByteArray("{\\rtf1 a\\par b\\par\\par {\\b c}\\par\\qc d\\par "
                                        "e\\page f\\par\\pard g {\\b h}\\par\\par}"));
    struct Paragraph {
        QString text;
        Qt::Alignment alignment;
        bool breakAfter;
        bool boldEnd;  // the paragraph's last character is bold
    };
    const QList<Paragraph> expected = {
        {u"a"_s, Qt::AlignLeft, false, false},    {u"b"_s, Qt::AlignLeft, false, false},
        {QString(), Qt::AlignLeft, false, false}, {u"c"_s, Qt::AlignLeft, false, true},
        {u"d"_s, Qt::AlignHCenter, false, false}, {u"e"_s, Qt::AlignHCenter, true, false},
        {u"f"_s, Qt::AlignHCenter, false, false}, {u"g h"_s, Qt::AlignLeft, false, true},
        {QString(), Qt::AlignLeft, false, false}, {QString(), Qt::AlignLeft, false, false},
    };
    // (Paragraphs, not blocks: plain paragraphs of one format may share a block.)
    struct Found {
        QTextBlock block;
        orvane::rtf::BlockParagraph paragraph;
    };
    QList<Found> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // blockParagraphs splits a block into its paragraphs with each one's text and position,
        // which are gathered here in document order.
        for (const auto& paragraph : orvane::rtf::blockParagraphs(block)) {
            found.append(Found{block, paragraph});
        }
    }
    QCOMPARE(found.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Paragraph& paragraph = expected[i];
        const QTextBlockFormat format = found[i].block.blockFormat();
        QCOMPARE(found[i].paragraph.text, paragraph.text);
        // Masked, because the alignment may also hold vertical flags.
        QCOMPARE(format.alignment() & Qt::AlignHorizontal_Mask, paragraph.alignment);
        QCOMPARE(bool(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter),
                 paragraph.breakAfter);
        // Empty paragraphs have no last character to check.
        if (!paragraph.text.isEmpty()) {
            QTextCursor end(document.get());
            // Position plus text length lies just after the paragraph's last character, whose
            // format charFormat then reports.
            end.setPosition(found[i].paragraph.position +
                            static_cast<int>(found[i].paragraph.text.size()));
            QCOMPARE(end.charFormat().fontWeight() == QFont::Bold, paragraph.boldEnd);
        }
    }
}

void RtfReaderTest::tables() {
    const auto document = orvane::rtf::readRtf(rtfFixture("table.rtf"));
    QCOMPARE(orvane::rtf::plainText(*document),
             u"Before\nName\tValue\tUnit\nFlash point\t23\t°C\nWide\tEnd\nTall\ta\tb\n\tc\td\n"
             "After\n"_s);
    const QList<QTextTable*> tables = tablesIn(document->rootFrame());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables[0]->rows(), 5);
    QCOMPARE(tables[0]->columns(), 3);
    const auto widths = tables[0]->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    // A cell edge of 2000 twips gives 2000 / 15, about 133.3 pixels.
    QCOMPARE(widths[0].rawValue(), 2000 / 15.0);
    // The header cells' rules above and below are theirs alone: no grid for the table.
    QCOMPARE(tables[0]->format().border(), 0.0);
    // The first two rows are the header rows, whose first cells carry rules above and below but
    // none at the left.
    for (int row = 0; row < 2; ++row) {
        const QTextTableCellFormat first = tables[0]->cellAt(row, 0).format().toTableCellFormat();
        QCOMPARE(first.topBorder(), 1.0);
        QCOMPARE(first.bottomBorder(), 1.0);
        QCOMPARE(first.leftBorder(), 0.0);
        QCOMPARE(tables[0]->cellAt(row, 1).format().toTableCellFormat().topBorder(), 0.0);
    }

    // Rows of different cells line up by their cells' edges.
    const auto mixed = orvane::rtf::readRtf(rtfFixture("mixed-widths.rtf"));
    QCOMPARE(orvane::rtf::plainText(*mixed), u"Section 9 title\nA\tB\tC\nD\tE\n"_s);
    // value(0) gives a null pointer when there is no table, so QVERIFY fails before the pointer is
    // used.
    QTextTable* grid = tablesIn(mixed->rootFrame()).value(0);
    QVERIFY(grid);
    QCOMPARE(grid->columns(), 3);
    // The title row's one cell spans all three columns, and the last row's second cell covers the
    // two columns whose edges it shares.
    QCOMPARE(grid->cellAt(0, 0).columnSpan(), 3);
    QCOMPARE(grid->cellAt(2, 0).columnSpan(), 1);
    QCOMPARE(grid->cellAt(2, 1).columnSpan(), 2);

    QCOMPARE(textOf(rtfFixture("rows-without-trowd.rtf")),
             u"One\tTwo\t\nThree\tFour\tFive\nSix\t\t\nTail\n"_s);

    // Rows holding more cells than their definition (as LibreOffice writes some): the columns
    // share the defined width, rather than each shrinking to its text.
    const auto beyond = orvane::rtf::readRtf(
        "{\\rtf1\\trowd\\trleft100\\cellx3100\\cellx6100\\pard\\intbl J\\cell K\\cell L\\cell\\row "
        "\\trowd\\trleft100\\cellx3100\\cellx6100\\pard\\intbl M\\cell N\\cell O\\cell\\row}");
    QTextTable* spread = tablesIn(beyond->rootFrame()).value(0);
    QVERIFY(spread);
    // The definitions name two cells but the rows hold three, so the table has three columns, and
    // the defined width 6100 - 100 = 6000 twips is shared out as 2000 each.
    QCOMPARE(spread->columns(), 3);
    const QList<QTextLength> shares = spread->format().columnWidthConstraints();
    QCOMPARE(shares.size(), 3);
    for (const QTextLength& share : shares) {
        QCOMPARE(share.rawValue(), 2000 / 15.0);
    }
    // \trleft100 becomes a left margin of 100 / 15, about 6.7 pixels.
    QCOMPARE(spread->format().leftMargin(), 100 / 15.0);
}

void RtfReaderTest::mergedCells() {
    const auto document = orvane::rtf::readRtf(rtfFixture("table.rtf"));
    QTextTable* table = tablesIn(document->rootFrame()).value(0);
    QVERIFY(table);
    QCOMPARE(table->cellAt(2, 0).columnSpan(), 2);
    // cellAt on the covered position returns the merging cell, whose column is 0.
    QCOMPARE(table->cellAt(2, 1).column(), 0);  // covered by the merge
    // The vertical merge starts in row 3, so cellAt on row 4 returns the cell of row 3.
    QCOMPARE(table->cellAt(3, 0).rowSpan(), 2);
    QCOMPARE(table->cellAt(4, 0).row(), 3);
}

void RtfReaderTest::nestedTables() {
    const auto document = orvane::rtf::readRtf(rtfFixture("nested.rtf"));
    const QString text = orvane::rtf::plainText(*document);
    // Text marked FALLBACK must not appear, whatever else the check below finds.
    QVERIFY2(!text.contains(u"FALLBACK"_s), qPrintable(text));
    QCOMPARE(text, u"Outer one\tInner A Inner B Inner C Inner D Outer two\nOutside\n"_s);
    const QList<QTextTable*> tables = tablesIn(document->rootFrame());
    QCOMPARE(tables.size(), 2);
    QTextTable* outer = tables[0];
    QTextTable* inner = tables[1];
    QCOMPARE(outer->rows(), 1);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(inner->rows(), 2);
    QCOMPARE(inner->columns(), 2);
    QCOMPARE(inner->parentFrame(), static_cast<QTextFrame*>(outer));
    // The inner table's first position lies in the outer table's second column.
    QCOMPARE(outer->cellAt(inner->firstPosition()).column(), 1);
}

void RtfReaderTest::listsAndLinks() {
    const auto document = orvane::rtf::readRtf(rtfFixture("lists-links.rtf"));
    QCOMPARE(orvane::rtf::plainText(*document),
             u"1.\tFirst step\n2.\tSecond step\n•\tBullet item\nSee the data sheet online.\n"
             "Page 7 end.\n"_s);
    const QTextCharFormat link = formatAt(*document, u"data sheet"_s);
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), u"https://example.com/sds"_s);
    QVERIFY(!formatAt(*document, u"online"_s).isAnchor());
    QVERIFY(!formatAt(*document, u"7"_s).isAnchor());  // other fields show their result only
}

void RtfReaderTest::pictures_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSize>("shownSize");
    QTest::addColumn<bool>("decoded");
    // The hex of one 30 by 20 red PNG is reused by several rows.
    const QByteArray png = hex(pngBytes(30, 20));
    QTest::newRow("png at its own size")
        << QByteArray("{\\rtf1 {\\pict\\pngblip\\picw30\\pich20 " + png + "}}") << QSize(30, 20)
        << true;
    // Goal sizes of 900 and 600 twips give 60 by 40 pixels, not the image's own 30 by 20.
    QTest::newRow("png at its goal size")
        << QByteArray("{\\rtf1 {\\pict\\pngblip\\picwgoal900\\pichgoal600 " + png + "}}")
        << QSize(60, 40) << true;
    QTest::newRow("png as binary data")
        << QByteArray("{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(pngBytes(5, 5).size()) +
                      " " + pngBytes(5, 5) + "}}")
        << QSize(5, 5) << true;
    QTest::newRow("wmf is a placeholder of its size")
        << QByteArray(
               "{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440"
               "\\pichgoal720 0100090000}}")
        << QSize(96, 48) << false;
    QTest::newRow("shppict preferred, nonshppict skipped")
        << QByteArray("{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + png +
                      "}}{\\nonshppict{\\pict\\wmetafile8\\picwgoal100\\pichgoal100 0100}}}")
        << QSize(30, 20) << true;
    QTest::newRow("nonshppict alone is the picture")
        << QByteArray("{\\rtf1 {\\nonshppict{\\pict\\wmetafile8\\picwgoal300\\pichgoal150 0100}}}")
        << QSize(20, 10) << false;
    QTest::newRow("damaged png is a placeholder")
        << QByteArray("{\\rtf1 {\\pict\\pngblip\\picwgoal150\\pichgoal150 89504e470d0a}}")
        << QSize(10, 10) << false;
}

void RtfReaderTest::pictures() {
    QFETCH(QByteArray, rtf);
    QFETCH(QSize, shownSize);
    QFETCH(bool, decoded);
    const auto document = orvane::rtf::readRtf(rtf);
    const QList<QTextImageFormat> images = imagesIn(*document);
    QCOMPARE(images.size(), 1);
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(shownSize));
    const QImage image =
        document->resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    QVERIFY(!image.isNull());
    if (decoded) {
        // Pixel (2, 2) lies inside every decoded picture here, the smallest being 5 by 5.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    } else {
        QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2) != QColor(Qt::red));
    }
}

void RtfReaderTest::oversizedPictureIsNotDecoded() {
    // A PNG header that claims 60000 x 60000 pixels (3.6 billion) must not be decoded.
    QByteArray png = pngBytes(2, 2);
    // In a PNG, the IHDR width lies in bytes 16 to 19 and the height in bytes 20 to 23, both
    // big-endian.
    png[16] = 0;
    png[17] = 0;
    png[18] = char(0xEA);
    png[19] = char(0x60);
    png[20] = 0;
    png[21] = 0;
    png[22] = char(0xEA);
    png[23] = char(0x60);
    // A header with a valid checksum, so that only the size keeps it from being decoded.
    const quint32 crc = crc32(QByteArrayView(png).sliced(12, 17));
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    }
    QBuffer header(&png);
    header.open(QIODevice::ReadOnly);
    QImageReader check(&header);
    // QImageReader reads only the header here, confirming that the patched size is what a decoder
    // would see.
    QCOMPARE(check.size(), QSize(60000, 60000));
    const auto document = orvane::rtf::readRtf(
        QByteArray("{\\rtf1 {\\pict\\pngblip\\picwgoal150\\pichgoal150 " + hex(png) + "}}"));
    const QList<QTextImageFormat> images = imagesIn(*document);
    QCOMPARE(images.size(), 1);
    // The picture shows as a placeholder at the goal size of 150 / 15 = 10 pixels.
    QCOMPARE(images[0].width(), 10.0);
}

void RtfReaderTest::damagedInput_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not rtf") << QByteArray("Hello world") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // Text before the opening brace means the input is not taken as RTF.
    QTest::newRow("text before the group") << QByteArray("x{\\rtf1 Hello}") << QString();
    QTest::newRow("group that is not rtf") << QByteArray("{\\rtfx Hello}") << QString();
    // \rtf without a version number is still accepted.
    QTest::newRow("no version") << QByteArray("{\\rtf Hello}") << u"Hello"_s;
    QTest::newRow("blanks first and inside")
        << QByteArray("\xEF\xBB\xBF \r\n{ \\rtf1 Hello}") << u"Hello"_s;
    QTest::newRow("surplus closing braces")
        << QByteArray("{\\rtf1 One}}\\par Two}") << u"One\nTwo"_s;
    QTest::newRow("groups left open") << QByteArray("{\\rtf1 {\\b One{\\i Two") << u"OneTwo"_s;
    QTest::newRow("picture cut short")
        << QByteArray("{\\rtf1 Text{\\pict\\pngblip 8950") << u"Text\uFFFC"_s;
    // The bin data is cut to the three bytes that remain, so xyz is taken as data and not as text.
    QTest::newRow("bin cut short") << QByteArray("{\\rtf1 a\\bin100 xyz") << u"a"_s;
    QTest::newRow("field without result")
        << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"x\"}}b}") << u"ab"_s;
    QTest::newRow("lowest first-line indent")
        << QByteArray("{\\rtf1\\fi-2147483648\\li720 a\\par}") << u"a\n"_s;
}

void RtfReaderTest::damagedInput() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(textOf(rtf), expected);
}

void RtfReaderTest::tableMarksOutsideTablesLoseNothing() {
    QString text = textOf("{\\rtf1 a\\cell b\\row c\\nestcell d\\nestrow e\\par}");
    // Whatever tabs and newlines the stray marks add are removed, so only the letters themselves
    // are compared.
    text.remove(u'\n').remove(u'\t');
    QCOMPARE(text, u"abcde"_s);
}

void RtfReaderTest::longTablesShowAsOne_data() {
    // Long tables are written a block of rows at a time while they are read: what a later row
    // says (borders) holds for the blocks written before it.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("borderedRow");  // -1: every row has borders
    QTest::addColumn<double>("border");
    QTest::newRow("bordered rows after a paragraph") << QByteArray("Before\\par\n") << -1 << 1.0;
    // Only row 290 has a border, yet every block of rows written before it shows the border too.
    QTest::newRow("one late bordered row") << QByteArray("Before\\par\n") << 290 << 1.0;
    // Rows run from 0 to 299, so 300 gives no row a border.
    QTest::newRow("no borders, table first") << QByteArray() << 300 << 0.0;
}

void RtfReaderTest::longTablesShowAsOne() {
    // 300 rows of two cells, the first cell of rows 60 to 70 merged down into one.
    QFETCH(QByteArray, before);
    QFETCH(int, borderedRow);
    QFETCH(double, border);
    QByteArray rtf = "{\\rtf1 " + before;
    QString expected = before.isEmpty() ? QString() : u"Before\n"_s;
    for (int r = 0; r < 300; ++r) {
        // Row 60 starts a vertical merge and rows 61 to 70 continue it, so 11 rows are merged.
        const QByteArray merge = r == 60 ? "\\clvmgf" : (r > 60 && r <= 70 ? "\\clvmrg" : "");
        // Merged cells hold no text of their own, as word processors write them.
        const QByteArray first = r > 60 && r <= 70 ? QByteArray() : "a" + QByteArray::number(r);
        // -1 gives every row a top border.
        const QByteArray borders = borderedRow < 0 || r == borderedRow ? "\\trbrdrt\\brdrs" : "";
        rtf += "\\trowd" + borders + merge + "\\cellx2000\\cellx5000\\pard\\intbl " + first +
               "\\cell b" + QByteArray::number(r) + "\\cell\\row\n";
        expected += (r > 60 && r <= 70 ? u""_s : u"a%1"_s.arg(r)) + u"\tb%1\n"_s.arg(r);
    }
    rtf += "\\pard After\\par}";
    expected += u"After\n"_s;
    const auto document = orvane::rtf::readRtf(rtf);
    // Every row once, in order, with no line between the blocks it is written in.
    QCOMPARE(orvane::rtf::plainText(*document), expected);
    const QList<QTextTable*> tables = tablesIn(document->rootFrame());
    // More than one table means the rows were written in several blocks.
    QVERIFY(tables.size() > 1);
    int rows = 0;
    for (QTextTable* table : tables) {
        rows += table->rows();
        QCOMPARE(table->format().columnWidthConstraints(),
                 tables[0]->format().columnWidthConstraints());
        QCOMPARE(table->format().border(), border);
        // The block between two tables takes no room.
        if (table != tables.last()) {
            // The position just after a table's last one is the block joining it to the next
            // table; a length of 1 means it holds no text.
            const QTextBlock joint = document->findBlock(table->lastPosition() + 1);
            QCOMPARE(joint.length(), 1);
            QCOMPARE(joint.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
            QCOMPARE(joint.blockFormat().lineHeight(), 0.0);
        }
    }
    QCOMPARE(rows, 300);
    // Before a table first in the document, the empty block the text engine keeps is no
    // paragraph; after a paragraph, no empty one stands between it and the table.
    const QTextBlock above = document->findBlock(tables[0]->firstPosition() - 1);
    // The anchor property marks the empty block the engine keeps before a table that comes first
    // in the document.
    QCOMPARE(above.blockFormat().hasProperty(orvane::rtf::TableAnchorProperty), before.isEmpty());
    QCOMPARE(above.text(), before.isEmpty() ? QString() : u"Before"_s);
    // The merge is not cut by a block's end.
    const QTextCursor merged = document->find(u"a60"_s);
    QVERIFY(!merged.isNull());
    // 11 is rows 60 to 70 taken together.
    QCOMPARE(merged.currentTable()->cellAt(merged).rowSpan(), 11);
}

void RtfReaderTest::longParagraphsKeepTheirText_data() {
    // One centred paragraph with a first-line indent, far longer than a block, then another.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QByteArray words;
    QByteArray lines;
    QByteArray runs;
    QString wordsText;
    QString linesText;
    QString runsText;
    for (int i = 0; i < 6000; ++i) {
        const QByteArray word = "word" + QByteArray::number(i);
        words += word + ' ';
        wordsText += QString::fromLatin1(word) + u' ';
        // After every seventh word (i % 7 == 6), \line adds a line break, which reads as a
        // newline.
        lines += word + (i % 7 == 6 ? "\\line " : " ");
        linesText += QString::fromLatin1(word) + (i % 7 == 6 ? u'\n' : u' ');
        // Bold and italic groups alternate with no blank between them, so the expected text is the
        // words run together.
        runs += (i % 2 ? "{\\b " : "{\\i ") + word + "}";
        runsText += QString::fromLatin1(word);
    }
    QTest::newRow("words") << words << wordsText;
    QTest::newRow("lines") << lines << linesText;
    QTest::newRow("no blank at all") << QByteArray(40000, 'x') << QString(40000, u'x');
    QTest::newRow("many runs") << runs << runsText;
}

void RtfReaderTest::longParagraphsKeepTheirText() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // The first-line indent is 400 / 15, about 26.7 pixels; the spaces before and after are 100 /
    // 15 each.
    const QByteArray rtf = "{\\rtf1\\qc\\fi400\\sb100\\sa100 " + body + "\\par\\pard Next\\par}";
    const auto document = orvane::rtf::readRtf(rtf);
    QCOMPARE(orvane::rtf::plainText(*document), text + u"\nNext\n"_s);
    // Written as several blocks, formatted as one paragraph.
    const QTextBlock first = document->firstBlock();
    // The last block of the long paragraph is the one just before the block holding Next.
    QTextBlock last = document->findBlock(document->find(u"Next"_s).position()).previous();
    QVERIFY(first != last);
    QCOMPARE(first.blockFormat().textIndent(), 400 / 15.0);
    QCOMPARE(first.blockFormat().topMargin(), 100 / 15.0);
    QCOMPARE(first.blockFormat().bottomMargin(), 0.0);
    QCOMPARE(last.blockFormat().textIndent(), 0.0);
    QCOMPARE(last.blockFormat().bottomMargin(), 100 / 15.0);
    // Every block from first to last must be centred; the loop stops at last, so the left-aligned
    // Next is not checked.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter);
        if (block == last) {
            break;
        }
    }
}

void RtfReaderTest::wideRowsLeaveOtherRowsNarrow() {
    // One row of 200 cells, then 500 rows of one cell each, each row defined of its own or
    // under one definition that names more cells than they hold.
    for (const bool ownDefinitions : {true, false}) {
        QByteArray rtf = "{\\rtf1 \\trowd";
        for (int c = 1; c <= 200; ++c) {
            // The wide row has 200 cell edges, 40 twips apart.
            rtf += "\\cellx" + QByteArray::number(c * 40);
        }
        rtf += "\\pard\\intbl";
        for (int c = 1; c <= 200; ++c) {
            rtf += " w\\cell";
        }
        rtf += "\\row\n";
        if (!ownDefinitions) {
            // One definition of three cells then serves all the single-cell rows below it.
            rtf += "\\trowd\\cellx400\\cellx800\\cellx1200\\pard\\intbl\n";
        }
        for (int r = 0; r < 500; ++r) {
            rtf += (ownDefinitions ? "\\trowd\\cellx8000 r" : "r") + QByteArray::number(r) +
                   "\\cell\\row\n";
        }
        rtf += "}";
        const auto document = orvane::rtf::readRtf(rtf);
        const QList<QTextTable*> tables = tablesIn(document->rootFrame());
        qsizetype cells = 0;
        for (QTextTable* table : tables) {
            cells += qsizetype(table->rows()) * table->columns();
        }
        // The bound is 4 × 700 = 2800 cells, far below the 200 × 501 = 100200 there would be if
        // every row took the wide row's columns.
        QVERIFY2(cells < 4 * (200 + 500), qPrintable(QString::number(cells)));
        const QString text = orvane::rtf::plainText(*document);
        // (Rows that share a block with the wide row keep its columns.)
        QVERIFY(text.contains(QRegularExpression(u"\nr0\t*\nr1\t*\nr2\t*\n"_s)));
        QVERIFY(text.endsWith(u"\nr499\n"_s));
    }
}

void RtfReaderTest::picturesOfManySizesShareFewBoxes() {
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 400; ++i) {
        // Goal widths run from 300 up in steps of 7 and heights from 4000 down in steps of 9, so
        // all 400 sizes differ.
        rtf += "{\\pict\\wmetafile8\\picwgoal" + QByteArray::number(300 + 7 * i) + "\\pichgoal" +
               QByteArray::number(4000 - 9 * i) + " 0100}";
    }
    rtf += "}";
    const auto document = orvane::rtf::readRtf(rtf);
    const QList<QTextImageFormat> images = imagesIn(*document);
    QCOMPARE(images.size(), 400);
    QSet<QString> boxes;
    for (const QTextImageFormat& image : images) {
        boxes.insert(image.name());
        // Each shows at its own size, whatever box it is drawn from.
        QCOMPARE(image.width(), (300 + 7 * (&image - images.data())) / 15.0);
    }
    // Placeholders of different sizes reuse their images, so at most 20 distinct names are
    // allowed.
    QVERIFY2(boxes.size() <= 20, qPrintable(QString::number(boxes.size())));
}

void RtfReaderTest::regressionInputsLoad() {
    // Inputs that once crashed the reader or took time out of proportion to their size (kept
    // for the RTF fuzz target too): each loads, and its plain text can be taken.
    const QDir folder(QStringLiteral(ORVANE_TEST_DATA_DIR "/regressions"));
    // A non-empty list also shows that the regressions folder was found.
    const QStringList names = folder.entryList({u"rtf-*"_s}, QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto document = orvane::rtf::readRtf(file.readAll());
        // Each regression input must give a non-empty document.
        QVERIFY2(!document->isEmpty(), qPrintable(name));
        Q_UNUSED(orvane::rtf::plainText(*document));
    }
}

void RtfReaderTest::escapedLineEndsStayInTheirParagraph() {
    // A carriage return, line feed or paragraph separator written as a character ends no
    // paragraph: it is a line break inside it, and the builder's idea of its paragraphs stays
    // the document's (a debug build checks that at every paragraph mark).
    const auto document = orvane::rtf::readRtf(
        QByteArrayView("{\\rtf1\\ansi a\\'0db\\'0ac\\u8233?d{\\fs20 \\'d}\\par e\\par}"));
    QCOMPARE(document->blockCount(), 3);
    QCOMPARE(document->firstBlock().text(), u"a\u2028b\u2028c\u2028d\u2028"_s);
    QCOMPARE(document->firstBlock().next().text(), u"e"_s);
}

void RtfReaderTest::deepNestingKeepsText() {
    // Far past the depth cap: the content below it stays text, in the state at the cap.
    const int depth = 100000;
    QByteArray rtf = "{\\rtf1 start";
    rtf += QByteArray(depth, '{');
    rtf += "\\b deep";
    rtf += QByteArray(depth, '}');
    rtf += " end}";
    const auto document = orvane::rtf::readRtf(rtf);
    QCOMPARE(orvane::rtf::plainText(*document), u"startdeep end"_s);
    QCOMPARE(formatAt(*document, u"deep"_s).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(*document, u"end"_s).fontWeight(), int(QFont::Normal));
}

void RtfReaderTest::everyTruncationLoads() {
    // Every prefix of every fixture reads without a crash (the sanitizer build checks more).
    for (const char* name : {"formatting.rtf", "table.rtf", "nested.rtf", "lists-links.rtf",
                             "encodings.rtf", "rows-without-trowd.rtf", "mixed-widths.rtf"}) {
        const QByteArray whole = rtfFixture(name);
        // The upper bound includes the whole fixture, so every prefix length from 0 to the full
        // size is read.
        for (qsizetype length = 0; length <= whole.size(); ++length) {
            const auto document = orvane::rtf::readRtf(whole.first(length));
            Q_UNUSED(orvane::rtf::plainText(*document));
        }
    }
}

void RtfReaderTest::buildInStepsEqualsBuildAtOnce_data() {
    QTest::addColumn<QByteArray>("rtf");
    for (const char* name : {"formatting.rtf", "table.rtf", "nested.rtf", "lists-links.rtf",
                             "encodings.rtf", "rows-without-trowd.rtf", "mixed-widths.rtf"}) {
        QTest::newRow(name) << rtfFixture(name);
    }
    // After the colour table come 300 paragraphs: every third is shaded and indented, every
    // seventh starts with a bold b, and every fiftieth ends with a page break.
    QByteArray paragraphs = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}";
    for (int i = 0; i < 300; ++i) {
        paragraphs += "\\pard" + QByteArray(i % 3 == 0 ? "\\cbpat1\\li200 " : " ") +
                      (i % 7 == 0 ? "{\\b b}" : "") + QByteArray::number(i) +
                      (i % 50 == 0 ? "\\page " : "\\par ");
    }
    QTest::newRow("paragraphs of changing formats and page breaks") << paragraphs + "}";
    QTest::newRow("notes, a table first, a picture, a paragraph left open") << QByteArray(
        "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
        "\\pard x{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} one "
        "{\\footnote inner}}\\par{\\pict\\wmetafile8\\picw100\\pich50 0100}\\par "
        "y{\\footnote two}\\par last}");
    // 12000 letters and then 1500 bold runs form one paragraph, long enough to be cut into several
    // blocks.
    QByteArray runs = "{\\rtf1 " + QByteArray(12000, 'w') + " ";
    for (int i = 0; i < 1500; ++i) {
        runs += "{\\b x} yyy ";
    }
    QTest::newRow("long paragraphs cut into blocks") << runs + "\\par}";
}

void RtfReaderTest::buildInStepsEqualsBuildAtOnce() {
    // Steps whose deadline has always passed read a few dozen tokens each: a step ends almost
    // anywhere, inside a group, a run, a table or a note.
    QFETCH(QByteArray, rtf);
    const auto atOnce = orvane::rtf::readRtf(rtf);
    QTextDocument stepped;
    orvane::rtf::DocumentBuild build(rtf, &stepped);
    int steps = 1;
    // The second argument alternates from step to step, so both of its values are used between
    // steps.
    while (!build.step(QDeadlineTimer(0), steps % 2 == 0)) {
        ++steps;
    }
    QVERIFY(build.finished());
    // More than one step is required, or the build would not have been tested in steps at all.
    QCOMPARE_GT(steps, 1);
    QCOMPARE(stepped.blockCount(), atOnce->blockCount());
    QCOMPARE(orvane::rtf::plainText(stepped), orvane::rtf::plainText(*atOnce));
    QCOMPARE(stepped.toHtml(), atOnce->toHtml());
    // Both documents must agree on whether undo and redo are enabled, compared as booleans.
    QVERIFY(!stepped.isUndoRedoEnabled() == !atOnce->isUndoRedoEnabled());
}

ORVANE_TEST_MAIN(RtfReaderTest)
#include "test_rtf_reader.moc"
