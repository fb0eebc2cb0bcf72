// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QRectF>
#include <QTextFormat>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace orvane::rtf {

// What the text engine does not draw and a sheet does: borders around paragraphs (the rules
// and boxes of section headings) and tab leaders (the dots between an entry and its value).
// The reader marks them in the block formats; `drawDecorations` draws them over a drawn page
// from the laid-out document, so they follow the layout at any zoom and on paper.

enum BorderStyle : quint8 {
    BorderNone,
    BorderSingle,
    BorderThick,
    BorderDouble,
    BorderDotted,
    BorderDashed
};
// The sides in the order a borders list holds them; Box and Ignored name words, not sides.
enum BorderSide : quint8 {
    BorderTop,
    BorderLeft,
    BorderBottom,
    BorderRight,
    BorderBox,
    BorderIgnored
};
enum TabLeader : quint8 {
    LeaderNone,
    LeaderDots,
    LeaderHyphens,
    LeaderUnderline,
    LeaderThickLine,
    LeaderEquals
};

// A paragraph's borders: a QList<int> of four sides (top, left, bottom, right), each as
// style, line width and space to the text (both in hundredths of a document pixel), and
// colour (QRgb). The space and width of each side are also in the block's margins.
constexpr int ParagraphBordersProperty = QTextFormat::UserProperty + 4;
constexpr int BorderFields = 4;
// The leaders of a block's tab stops: a QList<int> holding a TabLeader for each of the block
// format's tab positions, in their order.
constexpr int TabLeadersProperty = QTextFormat::UserProperty + 5;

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
