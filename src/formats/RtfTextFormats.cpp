// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfInterpreter.h"

#include "formats/RtfUnits.h"

namespace orvane::rtf {

namespace {

// A line's width in twips: \brdrw (a hairline when not given); a thick line is twice it, a
// double line two of it with as much between.
int lineWidth(const ParaState::Border& border) {
    int width = border.width < 0 ? 15 : border.width;
    if (border.style == BorderThick) {
        width *= 2;
    } else if (border.style == BorderDouble) {
        width *= 3;
    }
    return width;
}

}  // namespace

QTextCharFormat Interpreter::charFormat(const CharState& chars) {
    if (formatValid_ && formatChars_ == chars) {
        return format_;
    }
    QTextCharFormat format;
    const int fontNumber = chars.font >= 0 ? chars.font : defaultFont_;
    auto font = fonts_.find(fontNumber);
    if (font != fonts_.end() && symbolFontPage(font->second.name) != 0) {
        // A symbol font's glyphs are read as the characters they draw (a bullet, a Greek
        // letter). Asked for by name, the desktop gives a font of the symbol encoding that
        // draws none of them: they are shown in the document's own font.
        font = fonts_.find(defaultFont_);
        if (font != fonts_.end() && symbolFontPage(font->second.name) != 0) {
            font = fonts_.end();
        }
    }
    if (font != fonts_.end() && !font->second.name.isEmpty()) {
        format.setFontFamilies(QStringList{font->second.name});
    }
    format.setFontPointSize(chars.size > 0 ? chars.size / 2.0 : 12.0);
    if (chars.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (chars.italic) {
        format.setFontItalic(true);
    }
    if (chars.underline) {
        format.setFontUnderline(true);
    }
    if (chars.strike) {
        format.setFontStrikeOut(true);
    }
    if (chars.vertical > 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (chars.vertical < 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    bool coloured = false;
    if (chars.foreground > 0 && chars.foreground < static_cast<int>(colors_.size()) &&
        colors_[chars.foreground].isValid()) {
        format.setForeground(colors_[chars.foreground]);
        coloured = true;
    }
    // A highlight shows over the shading.
    QColor background = colour(chars.highlight);
    if (!background.isValid()) {
        background = shade(chars.shadeBack, chars.shadeFore, chars.shading);
    }
    if (background.isValid()) {
        format.setBackground(background);
    }
    if (chars.link >= 0 && chars.link < static_cast<int>(fields_.size())) {
        format.setAnchor(true);
        format.setAnchorHref(fields_[chars.link].href);
        format.setFontUnderline(true);
        if (!coloured) {
            format.setForeground(QColor(0, 0, 238));
        }
    }
    quint64 key = 1;
    for (const qint64 value :
         {qint64(chars.font), qint64(fontNumber), qint64(chars.size), qint64(chars.foreground),
          // (the shading's four words as one value: they are seldom all there)
          qint64(chars.highlight) ^ (qint64(chars.shadeBack) << 16) ^
              (qint64(chars.shadeFore) << 32) ^ (qint64(chars.shading) << 48),
          qint64(chars.link), qint64(chars.bold), qint64(chars.italic), qint64(chars.underline),
          qint64(chars.strike), qint64(chars.vertical)}) {
        key = mixFormatKey(key, value);
    }
    setFormatKey(format, key);
    formatChars_ = chars;
    format_ = format;
    formatValid_ = true;
    return format;
}

QTextBlockFormat Interpreter::blockFormat(const ParaState& para) {
    if (!blockFormatValid_ || !(blockFormatPara_ == para) ||
        blockFormatColours_ != colors_.size()) {
        blockFormat_ = makeBlockFormat(para);
        blockFormatPara_ = para;
        blockFormatColours_ = colors_.size();
        blockFormatValid_ = true;
    }
    return blockFormat_;
}

QTextBlockFormat Interpreter::makeBlockFormat(const ParaState& para) const {
    QTextBlockFormat format;
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
    format.setAlignment(alignments[para.align & 3]);
    // Shading behind the paragraph: the coloured bars behind a sheet's section headings.
    const QColor background = shade(para.background, para.pattern, para.shading);
    if (background.isValid()) {
        format.setBackground(background);
    }
    if (para.left != 0) {
        format.setLeftMargin(qMax<qreal>(0, twipsToDocumentPixels(para.left)));
    }
    if (para.right != 0) {
        format.setRightMargin(qMax<qreal>(0, twipsToDocumentPixels(para.right)));
    }
    if (para.first != 0) {
        format.setTextIndent(twipsToDocumentPixels(para.first));
    }
    if (para.first < 0 && para.left > 0) {
        // A hanging indent is also a tab stop: a list label and its tab end where the
        // paragraph's other lines begin, as word processors lay them out.
        // (Negated in 64 bits: the indent may be the lowest 32-bit value.)
        const auto hang = int(qMin<qint64>(-qint64(para.first), para.left));
        format.setTabPositions(
            {QTextOption::Tab(twipsToDocumentPixels(hang), QTextOption::LeftTab)});
    }
    if (para.tabCount > 0) {
        // Stops are measured from the page's left margin; the text engine's from where the
        // paragraph's first line begins (tab stops serve one-line paragraphs mostly).
        // Each stop with its leader.
        std::vector<std::pair<QTextOption::Tab, int>> stops;
        stops.reserve(para.tabCount + 1u);
        for (const QTextOption::Tab& tab : format.tabPositions()) {
            stops.emplace_back(tab, LeaderNone);
        }
        bool leaders = false;
        const qint64 origin = qMax(0, para.left) + qint64(para.first);
        for (int t = 0; t < para.tabCount; ++t) {
            const qint64 position = qint64(para.tabs[t]) - origin;
            if (position > 0) {
                QTextOption::Tab tab(twipsToDocumentPixels(int(qMin<qint64>(position, 1 << 24))),
                                     QTextOption::TabType(para.tabKinds[t]));
                if (tab.type == QTextOption::DelimiterTab) {
                    tab.delimiter = u'.';
                }
                stops.emplace_back(tab, para.tabLeaders[t]);
                leaders = leaders || para.tabLeaders[t] != LeaderNone;
            }
        }
        std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) {
            return a.first.position < b.first.position;
        });
        QList<QTextOption::Tab> tabs;
        QList<int> tabLeaders;
        for (const auto& [tab, leader] : stops) {
            tabs.append(tab);
            tabLeaders.append(leader);
        }
        format.setTabPositions(tabs);
        if (leaders) {
            format.setProperty(TabLeadersProperty, QVariant::fromValue(tabLeaders));
        }
    }
    if (para.before > 0) {
        format.setTopMargin(twipsToDocumentPixels(para.before));
    }
    if (para.after > 0) {
        format.setBottomMargin(twipsToDocumentPixels(para.after));
    }
    if (para.line != 0) {
        if (para.lineMultiple) {
            if (para.line > 0) {
                format.setLineHeight(qMin(para.line, 240 * 10) * 100.0 / 240.0,
                                     QTextBlockFormat::ProportionalHeight);
            }
        } else if (para.line > 0) {
            format.setLineHeight(twipsToDocumentPixels(qMin(para.line, 20000)),
                                 QTextBlockFormat::MinimumHeight);
        } else {
            format.setLineHeight(
                twipsToDocumentPixels(qMin(-static_cast<qint64>(para.line), 20000LL)),
                QTextBlockFormat::FixedHeight);
        }
    }
    addBorders(format, para);
    quint64 key = 2;
    for (const qint64 value :
         {qint64(para.left), qint64(para.right), qint64(para.first), qint64(para.before),
          qint64(para.after), qint64(para.line), qint64(para.lineMultiple), qint64(para.align),
          qint64(para.background) ^ (qint64(para.pattern) << 24) ^ (qint64(para.shading) << 48),
          qint64(para.tabCount)}) {
        key = mixFormatKey(key, value);
    }
    for (int t = 0; t < para.tabCount; ++t) {
        key = mixFormatKey(key,
                           (qint64(para.tabs[t]) * 4 + para.tabKinds[t]) * 8 + para.tabLeaders[t]);
    }
    if (para.bordered()) {
        for (const ParaState::Border& border : para.borders) {
            for (const qint64 value : {qint64(border.style), qint64(border.width),
                                       qint64(border.space), qint64(border.color)}) {
                key = mixFormatKey(key, value);
            }
        }
    }
    setFormatKey(format, key);
    return format;
}

QColor Interpreter::colour(int index) const {
    return index > 0 && index < static_cast<int>(colors_.size()) ? colors_[index] : QColor();
}

QColor Interpreter::shade(int back, int fore, int amount) const {
    const QColor background = colour(back);
    amount = qBound(0, amount, 10000);
    if (amount == 0) {
        return background;
    }
    const QColor base = background.isValid() ? background : QColor(Qt::white);
    const QColor pattern = colour(fore).isValid() ? colour(fore) : QColor(Qt::black);
    const auto mix = [amount](int under, int over) {
        return (under * (10000 - amount) + over * amount + 5000) / 10000;
    };
    return QColor(mix(base.red(), pattern.red()), mix(base.green(), pattern.green()),
                  mix(base.blue(), pattern.blue()));
}

CellBorder Interpreter::cellBorder(const ParaState::Border& border) const {
    CellBorder line;
    if (border.style == BorderNone) {
        return line;
    }
    line.style = border.style;
    // A hairline (\brdrw1, as some writers give it) still shows: a pixel at the least.
    line.width = qMax(1.0, twipsToDocumentPixels(lineWidth(border)));
    line.colour = colour(border.color);
    if (!line.colour.isValid()) {
        line.colour = Qt::black;
    }
    return line;
}

void Interpreter::addBorders(QTextBlockFormat& format, const ParaState& para) const {
    if (!para.bordered()) {
        return;
    }
    QList<int> list;
    list.reserve(4 * BorderFields);
    std::array<qreal, 4> room{};  // the width and space of each side, in document pixels
    for (size_t side = 0; side < para.borders.size(); ++side) {
        const ParaState::Border& border = para.borders[side];
        if (border.style == BorderNone) {
            list << BorderNone << 0 << 0 << 0;
            continue;
        }
        const QColor colour = this->colour(border.color);
        const qreal widthPixels = twipsToDocumentPixels(lineWidth(border));
        const qreal spacePixels = twipsToDocumentPixels(border.space);
        list << border.style << qRound(widthPixels * 100) << qRound(spacePixels * 100)
             << static_cast<int>(colour.isValid() ? colour.rgb() : qRgb(0, 0, 0));
        room[side] = widthPixels + spacePixels;
    }
    format.setProperty(ParagraphBordersProperty, QVariant::fromValue(list));
    // The lines and their space to the text lie inside the paragraph's indents and spacing.
    format.setLeftMargin(format.leftMargin() + room[BorderLeft]);
    format.setRightMargin(format.rightMargin() + room[BorderRight]);
    format.setTopMargin(format.topMargin() + room[BorderTop]);
    format.setBottomMargin(format.bottomMargin() + room[BorderBottom]);
}

}  // namespace orvane::rtf
