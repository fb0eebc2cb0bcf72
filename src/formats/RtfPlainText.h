// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>

class QTextBlock;
class QTextDocument;

namespace orvane::rtf {

// The document's plain text: one line per paragraph, a table row per line with its cells
// separated by tabs (the paragraphs of one cell, and a table nested in it, joined by blanks).
// A picture stands as U+FFFC, as in QTextDocument::toPlainText.
QString plainText(const QTextDocument& document);

// A paragraph of a document: a block, or one of the paragraphs a block joins
// (JoinedParagraphsState).
struct BlockParagraph {
    int position = 0;  // of its first character in the document
    QString text;      // without the separator that ends it
};

// The paragraphs of `block`, in order: the block itself, unless it joins several.
QList<BlockParagraph> blockParagraphs(const QTextBlock& block);

// Writes every paragraph of `document` as a block of its own (for a copy handed to another
// program, which would take joined paragraphs for lines of one).
void splitJoinedParagraphs(QTextDocument& document);

}  // namespace orvane::rtf
