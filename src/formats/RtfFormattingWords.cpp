// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfInterpreter.h"

namespace orvane::rtf {

// Each word below switches on when it has no number or a nonzero one: \b turns bold on and \b0
// turns it off. A false return means the word is no character word.
bool Interpreter::characterWord(W id, bool has, int value) {
    CharState& c = state().chars;
    const bool on = !has || value != 0;
    switch (id) {
        case W::b:
            c.bold = on;
            break;
        case W::i:
            c.italic = on;
            break;
        case W::ul:
            c.underline = on;
            break;
        case W::ulnone:
            c.underline = false;
            break;
        case W::strike:
            c.strike = on;
            break;
        case W::super:
            c.vertical = on ? 1 : 0;
            break;
        case W::sub:
            c.vertical = on ? -1 : 0;
            break;
        case W::nosupersub:
            c.vertical = 0;
            break;
        // A \f with no number gives -1 rather than some font number.
        case W::f:
            c.font = has ? value : -1;
            break;
        // \fs with no number, zero or a negative number falls back to 24, and a large one is
        // capped: \fs5000 gives 3276.
        case W::fs:
            c.size = has && value > 0 ? qMin(value, 3276) : 24;
            break;
        // \cf and \highlight with no number go back to 0.
        case W::cf:
            c.foreground = has ? value : 0;
            break;
        case W::highlight:
            c.highlight = has ? value : 0;
            break;
        case W::chshdng:
            c.shading = value;
            break;
        case W::chcfpat:
            c.shadeFore = value;
            break;
        case W::chcbpat:
            c.shadeBack = value;
            break;
        case W::v:
            c.hidden = on;
            break;
        // \plain resets every character property to the defaults with the document's default font,
        // but keeps the link the run belongs to.
        case W::plain: {
            const int link = c.link;
            c = CharState();
            c.font = defaultFont_;
            c.link = link;
            break;
        }
        default:
            return false;
    }
    return true;
}

// Alignment values are 0 left, 1 right, 2 centre and 3 justified. A false return means the word is
// no paragraph word.
bool Interpreter::paragraphWord(W id, bool has, int value) {
    ParaState& p = state().para;
    switch (id) {
        case W::pard: {
            // A label's own \pard must not take its paragraph out of a table.
            const quint8 level = p.level;
            p = ParaState();
            if (state().label) {
                p.level = level;
            }
            break;
        }
        case W::ql:
            p.align = 0;
            break;
        case W::qr:
            p.align = 1;
            break;
        case W::qc:
            p.align = 2;
            break;
        case W::qj:
            p.align = 3;
            break;
        case W::li:
            p.left = value;
            break;
        case W::ri:
            p.right = value;
            break;
        case W::fi:
            p.first = value;
            break;
        case W::sb:
            p.before = value;
            break;
        case W::sa:
            p.after = value;
            break;
        case W::cbpat:
            p.background = value;
            break;
        case W::cfpat:
            p.pattern = value;
            break;
        case W::shading:
            p.shading = value;
            break;
        // \tx places a tab stop with the kind and leader named before it. A stop beyond maxTabs is
        // dropped, but the pending kind and leader are still reset so they cannot carry over to a
        // later \tx.
        case W::tx:
            if (p.tabCount < ParaState::maxTabs) {
                p.tabs[p.tabCount] = value;
                p.tabKinds[p.tabCount] = p.nextTabKind;
                p.tabLeaders[p.tabCount] = p.nextTabLeader;
                ++p.tabCount;
            }
            p.nextTabKind = QTextOption::LeftTab;
            p.nextTabLeader = LeaderNone;
            break;
        case W::tqr:
            p.nextTabKind = QTextOption::RightTab;
            break;
        case W::tqc:
            p.nextTabKind = QTextOption::CenterTab;
            break;
        case W::tqdec:
            p.nextTabKind = QTextOption::DelimiterTab;
            break;
        case W::sl:
            p.line = value;
            break;
        case W::slmult:
            p.lineMultiple = !has || value != 0;
            break;
        // \intbl only lifts a paragraph from level 0 to 1, so a deeper level already set by \itap
        // stays.
        case W::intbl:
            if (p.level == 0) {
                p.level = 1;
            }
            break;
        // The nesting level is clamped to 0..maxTableLevel, so \itap40 gives 16.
        case W::itap:
            p.level = static_cast<quint8>(qBound(0, value, DocumentBuilder::maxTableLevel));
            break;
        default:
            return false;
    }
    return true;
}

// Returns true only for the words it handles completely; border words that also concern a row's
// definition answer false.
bool Interpreter::borderWord(const WordInfo& word, int value) {
    ParaState& p = state().para;
    // The border words set the side named last: a paragraph's, or a cell's.
    const auto each = [&p, this](auto change) {
        // A box border changes all four of the paragraph's sides. A side number outside the array,
        // such as BorderIgnored, changes none of them. The side of a cell being defined changes as
        // well.
        if (p.borderSide == BorderBox) {
            for (ParaState::Border& border : p.borders) {
                change(border);
            }
        } else if (p.borderSide < p.borders.size()) {
            change(p.borders[p.borderSide]);
        }
        if (cellBorderSide_ >= 0) {
            change(cellBorders_[static_cast<size_t>(cellBorderSide_)]);
        }
    };
    switch (word.id) {
        // Naming a paragraph side ends any row or cell border definition, so the following width,
        // colour or style words apply only to the paragraph.
        case W::paraBorderSide:
            p.borderSide = static_cast<quint8>(word.character);
            inBorderDefinition_ = false;
            cellBorderSide_ = -1;
            return true;
        case W::cellBorderSide:
            p.borderSide = BorderIgnored;
            inBorderDefinition_ = false;
            // The cell side is clamped to 0..3 because it indexes the four cell borders.
            cellBorderSide_ = qBound(0, static_cast<int>(word.character), 3);
            return true;
        case W::borderSide:
            // A row's border: the words after it are not the paragraph's.
            p.borderSide = BorderIgnored;
            cellBorderSide_ = -1;
            return false;
        case W::borderOn:
        case W::borderOff: {
            const auto style = static_cast<quint8>(word.id == W::borderOn ? word.character : 0);
            each([style](ParaState::Border& border) { border.style = style; });
            return false;  // a cell's border too
        }
        // Widths and spacings are clamped to 0..1440 so they fit the qint16 fields.
        case W::brdrw:
            each([value](ParaState::Border& border) {
                border.width = static_cast<qint16>(qBound(0, value, 1440));
            });
            return true;
        case W::brsp:
            each([value](ParaState::Border& border) {
                border.space = static_cast<qint16>(qBound(0, value, 1440));
            });
            return true;
        case W::brdrcf:
            each([value](ParaState::Border& border) { border.color = value; });
            return true;
        case W::tabLeader:
            p.nextTabLeader = static_cast<quint8>(word.character);
            return true;
        default:
            return false;
    }
}

// Row words go to the definition of the paragraph's table level. The level is at least 1, so a
// \trowd read before any \intbl still defines the level-1 row.
bool Interpreter::tableWord(W id, int value) {
    const int level =
        qBound(1, static_cast<int>(state().para.level), DocumentBuilder::maxTableLevel);
    RowDefinition& row = rowDefinitions_[level];
    switch (id) {
        // \trowd starts a new row definition and discards everything pending for the next cell.
        case W::trowd:
            row = RowDefinition();
            cellDefinition_ = CellDefinition();
            cellShade_ = {};
            cellBorders_ = {};
            cellBorderSide_ = -1;
            break;
        // \cellx closes the pending cell at right edge `value`, taking the borders gathered for
        // it. Past maxColumns (256) cells the boundary is dropped. The pending cell state is still
        // cleared so the next cell starts fresh.
        case W::cellx:
            cellDefinition_.right = value;
            for (size_t side = 0; side < cellBorders_.size(); ++side) {
                cellDefinition_.borders[side] = cellBorder(cellBorders_[side]);
            }
            if (row.cells.size() < static_cast<size_t>(DocumentBuilder::maxColumns)) {
                row.cells.push_back(cellDefinition_);
                // The row has been added to, so its cells all count as columns again (see
                // RowDefinition::repeated).
                row.repeated = false;
            }
            cellDefinition_ = CellDefinition();
            cellShade_ = {};
            cellBorders_ = {};
            cellBorderSide_ = -1;
            inBorderDefinition_ = false;
            break;
        case W::trleft:
            row.left = value;
            break;
        case W::clmgf:
            cellDefinition_.mergeFirst = true;
            break;
        case W::clmrg:
            cellDefinition_.merged = true;
            break;
        case W::clvmgf:
            cellDefinition_.verticalFirst = true;
            break;
        case W::clvmrg:
            cellDefinition_.verticalMerged = true;
            break;
        case W::clcbpat:
        case W::clcfpat:
        // Each of the three words updates its own part and the colour is computed again from all
        // three, so the order in which they come does not matter.
        case W::clshdng:
            // The cell's shading: its colour, or a share of the pattern colour over it.
            (id == W::clcbpat   ? cellShade_.back
             : id == W::clcfpat ? cellShade_.fore
                                : cellShade_.amount) = value;
            cellDefinition_.background = shade(cellShade_.back, cellShade_.fore, cellShade_.amount);
            break;
        // This borderSide case is the row's border (the same word borderWord answered false for).
        // It marks the following \brdr style word as part of the row definition until \cellx or a
        // paragraph or cell side ends it.
        case W::borderSide:
            inBorderDefinition_ = true;
            break;
        case W::borderOn:
            // The row gets borders only from a style word that follows a row border side; a
            // paragraph's border style leaves this flag unchanged.
            row.borders = row.borders || inBorderDefinition_;
            break;
        case W::borderOff:
            break;
        case W::cell:
        case W::nestcell: {
            // The text gathered so far is flushed first so that it lands in the cell being ended,
            // not in the next one.
            flushRun();
            // \cell always ends a cell of the outermost table. \nestcell ends one at the
            // paragraph's level, at least 2.
            const int cellLevel = id == W::cell ? 1 : qMax(2, static_cast<int>(state().para.level));
            builder_.cellEnd(blockFormat(state().para), cellLevel);
            break;
        }
        case W::row:
        case W::nestrow: {
            flushRun();
            const int rowLevel = id == W::row ? 1 : qMax(2, static_cast<int>(state().para.level));
            RowDefinition& definition =
                rowDefinitions_[qMin(rowLevel, DocumentBuilder::maxTableLevel)];
            // After the row is ended, its definition is marked repeated: a following row that
            // reuses it without \trowd or a new \cellx does not let extra cells add columns.
            builder_.rowEnd(definition, rowLevel);
            definition.repeated = true;
            break;
        }
        default:
            return false;
    }
    return true;
}

}  // namespace orvane::rtf
