// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QRectF>

#include "formats/RtfDecorationMarks.h"

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace orvane::rtf {

// What the text engine does not draw and a sheet does: borders around paragraphs (the rules
// and boxes of section headings) and tab leaders (the dots between an entry and its value).
// The reader marks them in the block formats (formats/RtfDecorationMarks.h); `drawDecorations`
// draws them over a drawn page from the laid-out document, so they follow the layout at any
// zoom and on paper.

// What is drawn under the text (the shading of a bordered paragraph, which fills its box up to
// the lines) and what over it (the lines and the leaders).
enum class DecorationLayer { Shading, Lines };

// Draws one layer of the borders and leaders of the laid-out blocks of `document` that meet
// `clip` (in the layout's coordinates) with `painter`. Blocks not laid out yet are passed over,
// and nothing is laid out for this.
void drawDecorations(QPainter* painter, const QTextDocument& document, const QRectF& clip,
                     DecorationLayer layer = DecorationLayer::Lines);

// True when some block of `document` has borders or leaders.
bool hasDecorations(const QTextDocument& document);

// Prints `document` as QTextDocument::print does (its pages, margins and page numbers), with
// its borders and leaders.
void printDocument(const QTextDocument& document, QPagedPaintDevice* printer);

}  // namespace orvane::rtf
