// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QTextFormat>

namespace orvane::rtf {

// What the text engine does not draw and a sheet does, as the reader marks it in the block
// formats: borders around paragraphs (the rules and boxes of section headings) and tab leaders
// (the dots between an entry and its value). The viewer draws them over its layout.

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

}  // namespace orvane::rtf
