// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/RtfPlainText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "formats/RtfDocumentBuilder.h"

namespace orvane::rtf {

namespace {

// Plain text of a frame's children, appended to `out`; inside a table cell, paragraphs are
// joined by `separator`.
void appendFrameText(QString& out, QTextFrame* frame, QChar separator);

// A block of length 1 holds nothing but its own end; one flagged with TableAnchorProperty only
// marks where a table stands and gives no line of text.
bool isTableAnchor(const QTextBlock& block) {
    return block.length() == 1 && block.blockFormat().boolProperty(TableAnchorProperty);
}

// Line separators become real line ends and no-break spaces plain spaces, so the text carries only
// ordinary characters.
QString blockText(const QTextBlock& block) {
    QString text = block.text();
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

// Each row becomes one line. The tab goes in before the row-span check, so a cell covered from
// above still counts as a field.
void appendTableText(QString& out, QTextTable* table) {
    for (int r = 0; r < table->rows(); ++r) {
        bool first = true;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the spanning cell for every column it covers, so a cell over columns
            // 1 and 2 writes one field, and column 2 adds no tab.
            if (cell.column() != c) {
                continue;  // the rest of a cell that spans columns
            }
            if (!first) {
                out += u'\t';
            }
            first = false;
            if (cell.row() != r) {
                continue;  // under a cell that spans rows: an empty field keeps the columns
            }
            QString text;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                // simplified() turns the nested table's tabs and line ends into single blanks, so
                // its rows stay inside this one cell field.
                if (QTextTable* nested = qobject_cast<QTextTable*>(it.currentFrame())) {
                    QString inner;
                    appendTableText(inner, nested);
                    text += inner.simplified() + u' ';
                } else if (it.currentFrame()) {
                    appendFrameText(text, it.currentFrame(), u' ');
                } else if (!isTableAnchor(it.currentBlock())) {
                    QString line = blockText(it.currentBlock());
                    line.replace(u'\n', u' ');
                    text += line + u' ';
                }
            }
            // Each paragraph of the cell leaves a trailing blank, so paragraphs "a" and "b" come
            // out as "a b" with no blank at the end.
            while (!text.isEmpty() && text.back().isSpace()) {
                text.chop(1);
            }
            out += text;
        }
        out += u'\n';
    }
}

// A separator follows every block. A continuation block that comes next takes back the separator
// before it.
void appendFrameText(QString& out, QTextFrame* frame, QChar separator) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextTable* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            appendTableText(out, table);
        } else if (it.currentFrame()) {
            appendFrameText(out, it.currentFrame(), separator);
        } else if (!isTableAnchor(it.currentBlock())) {
            // A block that goes on with the paragraph before it joins that paragraph's line.
            const QVariant piece = it.currentBlock().blockFormat().property(ContinuationProperty);
            // With separator ' ', "one " followed by a ContinuesAfterLineBreak piece "two" gives
            // "one\ntwo"; any other piece gives "onetwo".
            if (piece.isValid() && out.endsWith(separator)) {
                out.chop(1);
                if (piece.toInt() == ContinuesAfterLineBreak) {
                    out += u'\n';
                }
            }
            out += blockText(it.currentBlock());
            out += separator;
        }
    }
}

}  // namespace

// Positions are the block's start plus the offset in its text. "ab", U+2028, "c" at position 10
// gives {10, "ab"} and {13, "c"}. A trailing separator yields a last, empty paragraph.
QList<BlockParagraph> blockParagraphs(const QTextBlock& block) {
    QList<BlockParagraph> paragraphs;
    const QString text = block.text();
    if (!joinsParagraphs(block)) {
        paragraphs.append(BlockParagraph{block.position(), text});
        return paragraphs;
    }
    qsizetype from = 0;
    while (true) {
        const qsizetype end = text.indexOf(QChar::LineSeparator, from);
        paragraphs.append(BlockParagraph{block.position() + static_cast<int>(from),
                                         text.mid(from, end < 0 ? -1 : end - from)});
        if (end < 0) {
            return paragraphs;
        }
        from = end + 1;
    }
}

void splitJoinedParagraphs(QTextDocument& document) {
    QTextCursor cursor(&document);
    // One edit block holds all the splits of the whole document.
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!joinsParagraphs(block)) {
            continue;
        }
        block.setUserState(-1);
        const QString text = block.text();
        const QTextBlockFormat format = block.blockFormat();
        // From the last separator back, so that the places of those before stay.
        for (qsizetype i = text.size(); i-- > 0;) {
            if (text[i] != QChar::LineSeparator) {
                continue;
            }
            cursor.setPosition(block.position() + static_cast<int>(i));
            cursor.setPosition(cursor.position() + 1, QTextCursor::KeepAnchor);
            // The separator's char format is read before it is removed, then carried by the new
            // block. The new block also repeats the joined block's block format.
            const QTextCharFormat separator = cursor.charFormat();
            cursor.removeSelectedText();
            cursor.insertBlock(format, separator);
        }
    }
    cursor.endEditBlock();
}

QString plainText(const QTextDocument& document) {
    QString out;
    // With '\n' as separator, every paragraph outside tables ends with a line end.
    appendFrameText(out, document.rootFrame(), u'\n');
    // The root frame always ends with a block; its line end is no paragraph of the document.
    if (out.endsWith(u'\n')) {
        out.chop(1);
    }
    return out;
}

}  // namespace orvane::rtf
