// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

class QTextDocument;

namespace orvane::rtf {

// What the writer adds to a document's own markup.
struct HtmlOptions {
    // Ranges of document positions [start, end) to mark (<mark>), ascending, not overlapping:
    // the searched words.
    QList<std::pair<int, int>> marks;
    // The id a paragraph's element gets, by the paragraph's number: from 0, counting each
    // block's paragraphs (blockParagraphs) over the document's blocks in order, as the
    // section headings count them.
    QHash<qsizetype, QString> anchors;
};

// The document the RTF reader built, as HTML of our own: paragraphs with their alignment,
// indents, spacing, shading and borders (a box of bordered paragraphs as one), runs with their
// fonts, sizes, weights, slants, lines and colours, tables with their columns, merged cells,
// borders and shading, lists, and pictures as PNG data: addresses. Everything is written by
// this writer: every text escaped (platform/HtmlEscape.h), font names cleaned, no link and no
// address of anything outside the page. The markup is a fragment, to stand in an element
// whose style sheet keeps white space as it is (white-space: pre-wrap), as the sheet's blanks
// and tabs lay it out.
QString toHtml(const QTextDocument& document, const HtmlOptions& options = {});

}  // namespace orvane::rtf
