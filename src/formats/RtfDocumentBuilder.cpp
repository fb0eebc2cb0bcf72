// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfDocumentBuilder.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <span>

#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "formats/RtfDecorationMarks.h"
#include "formats/RtfUnits.h"

namespace orvane::rtf {

namespace {

// The text engine keeps the object a format belongs to (the frame a block ends, say) when the
// format is set again: formats compare without it, and a format set keeps the one it replaces.
bool sameFormat(const QTextFormat& wanted, const QTextFormat& held) {
    if (!held.hasProperty(QTextFormat::ObjectIndex)) {
        return wanted == held;
    }
    QTextFormat plain = held;
    plain.clearProperty(QTextFormat::ObjectIndex);
    return wanted == plain;
}

template <typename Format>
Format replacing(const Format& wanted, const Format& held) {
    Format set = wanted;
    if (held.hasProperty(QTextFormat::ObjectIndex)) {
        set.setProperty(QTextFormat::ObjectIndex, held.property(QTextFormat::ObjectIndex));
    }
    return set;
}

bool startsFrame(const QTextCursor& cursor) {
    return cursor.currentFrame() && cursor.position() == cursor.currentFrame()->firstPosition();
}

}  // namespace

struct DocumentBuilder::Table {
    struct Item {
        enum Kind { Text, Image, Break, Nested };
        Kind kind = Text;
        QString text;
        QTextFormat format;         // the run's char format, the image, or the ended block
        QTextCharFormat blockChar;  // for Break: the ended block's char format
        std::unique_ptr<Table> nested;

        Item() = default;
        Item(Item&&) noexcept = default;
        Item& operator=(Item&&) noexcept = default;
    };
    struct Cell {
        std::vector<Item> items;
        QTextBlockFormat lastBlock;
        bool ended = false;
        bool blank() const { return items.empty() && !ended; }

        Cell() = default;
        Cell(Cell&&) noexcept = default;
        Cell& operator=(Cell&&) noexcept = default;
    };
    struct Row {
        std::vector<Cell> cells = std::vector<Cell>(1);
        RowDefinition definition;
        bool ended = false;

        Row() = default;
        Row(Row&&) noexcept = default;
        Row& operator=(Row&&) noexcept = default;
    };

    std::vector<Row> rows = std::vector<Row>(1);
    // A long table in the body is written a row block at a time as soon as the block is
    // complete: the rows left in `rows` are those not written yet.
    bool borders = false;  // a row ended so far has borders
    bool started = false;  // blocks of it are written
    std::vector<QPointer<QTextTable>> written;

    Cell& cell() { return rows.back().cells.back(); }
};

namespace {

using Table = DocumentBuilder::Table;

// Where one cell of the gathered table goes in the written one.
struct Placement {
    int column = -1;  // -1: no room of its own; its content joins the cell before it
    int span = 1;
};

// The columns of a table and the place of every cell in them.
struct Grid {
    bool byEdges = true;     // columns cut at the cells' right edges (else one per cell)
    std::vector<int> edges;  // when byEdges: every edge of every row, sorted, once each
    int columns = 1;
    std::vector<std::vector<Placement>> placements;  // per row, per cell
};

using Rows = std::span<const Table::Row>;

// The grid: when every cell has its right edge (\cellx), the columns are cut at every edge of
// the cells of every row, and a cell spans the columns between its edges, so that rows of
// different cells line up as they do on paper. Otherwise each cell is one column.
Grid tableGrid(Rows rows);
// Horizontally merged cells (\clmgf, \clmrg) become one.
void mergeAcross(Rows rows, Grid& grid);
QTextTableFormat tableFormat(Rows rows, const Grid& grid, bool borders);
void fillCells(Rows rows, const Grid& grid, QTextTable* written);
void mergeCells(Rows rows, const Grid& grid, QTextTable* written);
// `cellStart`: the position where the cell begins, when `into` stands in a cell of its own
// (else -1).
void writeCell(const Table::Cell& cell, QTextCursor& into, int cellStart);

// The edges a row's cells stand between: its left edge and the right edge of each cell its
// definition names (only of the cells it holds when the definition is one repeated from an
// earlier row, so that a long run of short rows under one wide definition stays small).
template <typename Add>
void rowEdges(const Table::Row& row, Add add) {
    add(row.definition.left);
    const size_t cells = row.definition.repeated
                             ? std::min(row.definition.cells.size(), row.cells.size())
                             : row.definition.cells.size();
    for (size_t c = 0; c < cells; ++c) {
        add(row.definition.cells[c].right);
    }
}

// Cuts a table's rows into the blocks that are written as tables of their own, one under the
// other. The text engine lays a table out all at once, in time that grows faster than its
// rows, and cannot show a screen of it before; and a table's grid holds a cell for every row
// and column, so a few wide rows would give every narrow row as many empty cells. A block
// ends after `rowsPerBlock` rows (at a row that does not continue a cell merged down from
// the row above, when there is one soon), or before a row that would make its grid hold many
// more cells than its rows do.
std::vector<Rows> rowBlocks(Rows rows) {
    std::vector<Rows> blocks;
    size_t start = 0;
    std::set<int> edges;
    bool byEdges = true;
    size_t maxCells = 0;
    size_t cells = 0;
    const auto cutBefore = [&](size_t r) {
        blocks.push_back(rows.subspan(start, r - start));
        start = r;
        edges.clear();
        byEdges = true;
        maxCells = 0;
        cells = 0;
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        const Table::Row& row = rows[r];
        const size_t inBlock = r - start;
        if (inBlock > 0) {
            bool continuesMerge = false;
            for (const CellDefinition& cell : row.definition.cells) {
                continuesMerge = continuesMerge || cell.verticalMerged;
            }
            const size_t limit = DocumentBuilder::rowsPerBlock;
            if (inBlock >= limit + limit / 4 || (inBlock >= limit && !continuesMerge)) {
                cutBefore(r);
            }
        }
        // The block's grid with this row, and the cells it really holds.
        const bool rowByEdges = row.definition.cells.size() >= row.cells.size();
        std::vector<int> added;
        rowEdges(row, [&](int edge) {
            if (edges.insert(edge).second) {
                added.push_back(edge);
            }
        });
        const size_t columns = byEdges && rowByEdges && edges.size() >= 2
                                   ? edges.size() - 1
                                   : std::max(maxCells, row.cells.size());
        const size_t area = (r - start + 1) * columns;
        if (r > start && area > 4 * (cells + row.cells.size()) + 2 * DocumentBuilder::maxColumns) {
            for (int edge : added) {
                edges.erase(edge);
            }
            cutBefore(r);
            rowEdges(row, [&](int edge) { edges.insert(edge); });
        }
        byEdges = byEdges && rowByEdges;
        maxCells = std::max(maxCells, row.cells.size());
        cells += row.cells.size();
    }
    if (start < rows.size()) {
        blocks.push_back(rows.subspan(start));
    }
    return blocks;
}

// Writes row blocks at the cursor, each a table of its own, and leaves the cursor after them.
// `first`: the first block of its table, and then `atFrameStart`: the cursor stands at the
// start of the document or of a cell. `more`: blocks of the table follow in a later call.
// `written` gathers the tables written.
void writeBlocks(const std::vector<Rows>& blocks, bool borders, QTextCursor& cursor, bool first,
                 bool atFrameStart, bool more,
                 std::vector<QPointer<QTextTable>>* written = nullptr) {
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Rows rows = blocks[b];
        if (first && cursor.block().length() == 1 && atFrameStart) {
            QTextBlockFormat anchor = cursor.blockFormat();
            anchor.setProperty(TableAnchorProperty, true);
            cursor.setBlockFormat(anchor);
        }
        first = false;
        Grid grid = tableGrid(rows);
        mergeAcross(rows, grid);
        QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()), grid.columns,
                                               tableFormat(rows, grid, borders));
        fillCells(rows, grid, table);
        // Merges last, once every cell has its content.
        mergeCells(rows, grid, table);
        if (written) {
            written->emplace_back(table);
        }
        cursor = table->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
        if (b + 1 < blocks.size() || more) {
            // The empty block the text engine keeps between two tables: no paragraph, and no
            // height, so that the blocks read as one table. (Set at once: the format of the
            // block after a table belongs to the table's end, and a later change to it would
            // lay the table out again.)
            QTextBlockFormat joint;
            joint.setProperty(TableAnchorProperty, true);
            joint.setLineHeight(0, QTextBlockFormat::FixedHeight);
            cursor.setBlockFormat(joint);
            QTextCharFormat tiny;
            tiny.setFontPointSize(1);
            cursor.setBlockCharFormat(tiny);
        }
    }
}

// Writes a gathered table at the cursor, in one go, and leaves the cursor after it.
// `atFrameStart`: the cursor stands at the start of the document or of a cell.
void writeTable(const Table& table, QTextCursor& cursor, bool atFrameStart) {
    bool borders = false;
    for (const Table::Row& row : table.rows) {
        borders = borders || row.definition.borders;
    }
    writeBlocks(rowBlocks(table.rows), borders, cursor, true, atFrameStart, false);
}

Grid tableGrid(Rows rows) {
    Grid grid;
    std::vector<int>& edges = grid.edges;
    for (const Table::Row& row : rows) {
        if (row.definition.cells.size() < row.cells.size()) {
            grid.byEdges = false;
            break;
        }
        rowEdges(row, [&edges](int edge) { edges.push_back(edge); });
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.size() < 2 || static_cast<int>(edges.size()) - 1 > DocumentBuilder::maxColumns) {
        grid.byEdges = false;
    }

    grid.placements.resize(rows.size());
    if (grid.byEdges) {
        const int columns = static_cast<int>(edges.size()) - 1;
        grid.columns = columns;
        const auto column = [&edges](int edge) {
            return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), edge) -
                                    edges.begin());
        };
        for (size_t r = 0; r < rows.size(); ++r) {
            const Table::Row& row = rows[r];
            int next = 0;
            int left = row.definition.left;
            for (size_t c = 0; c < row.cells.size(); ++c) {
                const CellDefinition& definition = row.definition.cells[c];
                Placement placement;
                const int start = qMax(next, column(left));
                if (start < columns) {
                    const int end = qBound(start + 1, column(definition.right), columns);
                    placement = Placement{start, end - start};
                    next = end;
                }
                grid.placements[r].push_back(placement);
                left = qMax(left, definition.right);
            }
        }
    } else {
        for (const Table::Row& row : rows) {
            grid.columns = qMax(grid.columns, static_cast<int>(row.cells.size()));
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].cells.size(); ++c) {
                grid.placements[r].push_back(Placement{static_cast<int>(c), 1});
            }
        }
    }
    return grid;
}

void mergeAcross(Rows rows, Grid& grid) {
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& definitions = rows[r].definition.cells;
        std::vector<Placement>& placements = grid.placements[r];
        Placement* first =
            placements.empty() || placements[0].column < 0 ? nullptr : &placements[0];
        for (size_t c = 1; c < placements.size() && c < definitions.size(); ++c) {
            Placement& placement = placements[c];
            if (placement.column < 0) {
                continue;
            }
            if (definitions[c].merged && first) {
                first->span = placement.column + placement.span - first->column;
                placement.column = -1;
            } else {
                first = &placement;
            }
        }
    }
}

// Borders, and the column widths from the cells' edges (from the first row that has as many
// cells as the table has columns when the columns are not cut at edges).
QTextTableFormat tableFormat(Rows rows, const Grid& grid, bool borders) {
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setBorderCollapse(true);
    format.setBorder(borders ? 1 : 0);
    format.setBorderBrush(QBrush(Qt::black));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    QList<QTextLength> constraints;
    int tableLeft = 0;
    if (grid.byEdges) {
        const std::vector<int>& edges = grid.edges;
        for (size_t e = 1; e < edges.size(); ++e) {
            constraints.append(QTextLength(QTextLength::FixedLength,
                                           twipsToDocumentPixels(edges[e] - edges[e - 1])));
        }
        tableLeft = edges.front();
    } else {
        for (const Table::Row& row : rows) {
            if (static_cast<int>(row.definition.cells.size()) != grid.columns) {
                continue;
            }
            int left = row.definition.left;
            for (const CellDefinition& cell : row.definition.cells) {
                constraints.append(QTextLength(QTextLength::FixedLength,
                                               twipsToDocumentPixels(qMax(cell.right - left, 1))));
                left = qMax(left, cell.right);
            }
            tableLeft = row.definition.left;
            break;
        }
        // No row defines as many cells as the table has columns (cells past a row's
        // definition): the columns share the widest definition's width evenly, rather than
        // each shrinking to its text.
        const Table::Row* widest = nullptr;
        for (const Table::Row& row : constraints.isEmpty() ? rows : Rows()) {
            if (!row.definition.cells.empty() &&
                (widest == nullptr ||
                 row.definition.cells.back().right - row.definition.left >
                     widest->definition.cells.back().right - widest->definition.left)) {
                widest = &row;
            }
        }
        if (widest != nullptr && grid.columns > 0) {
            const int width = widest->definition.cells.back().right - widest->definition.left;
            for (int c = 0; c < grid.columns; ++c) {
                constraints.append(
                    QTextLength(QTextLength::FixedLength,
                                twipsToDocumentPixels(qMax(width / grid.columns, 1))));
            }
            tableLeft = widest->definition.left;
        }
    }
    if (!constraints.isEmpty()) {
        format.setColumnWidthConstraints(constraints);
    }
    if (tableLeft > 0) {
        format.setLeftMargin(twipsToDocumentPixels(tableLeft));
    }
    quint64 key = 3;
    for (const QTextLength& width : std::as_const(constraints)) {
        key = mixFormatKey(key, qRound64(width.rawValue() * 64));
    }
    setFormatKey(format, mixFormatKey(key, tableLeft));
    return format;
}

QTextFrameFormat::BorderStyle lineStyle(quint8 style) {
    switch (style) {
        case BorderDouble:
            return QTextFrameFormat::BorderStyle_Double;
        case BorderDotted:
            return QTextFrameFormat::BorderStyle_Dotted;
        case BorderDashed:
            return QTextFrameFormat::BorderStyle_Dashed;
        default:
            return QTextFrameFormat::BorderStyle_Solid;
    }
}

// A cell's shading and lines, on its format. A side without a line of its own keeps the table's
// grid, if the table has one.
void formatCell(QTextTableCell& target, const CellDefinition& definition) {
    const bool lined = std::any_of(definition.borders.begin(), definition.borders.end(),
                                   [](const CellBorder& line) { return line.style != 0; });
    if (!definition.background.isValid() && !lined) {
        return;
    }
    QTextTableCellFormat format = target.format().toTableCellFormat();
    quint64 key = 5;
    if (definition.background.isValid()) {
        format.setBackground(definition.background);
        key = mixFormatKey(key, definition.background.rgba());
    }
    if (lined) {
        using Setter = void (QTextTableCellFormat::*)(qreal);
        using BrushSetter = void (QTextTableCellFormat::*)(const QBrush&);
        using StyleSetter = void (QTextTableCellFormat::*)(QTextFrameFormat::BorderStyle);
        struct Side {
            Setter width;
            BrushSetter brush;
            StyleSetter style;
        };
        // In the order of BorderSide.
        static constexpr std::array<Side, 4> sides = {{
            {&QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderBrush,
             &QTextTableCellFormat::setTopBorderStyle},
            {&QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderBrush,
             &QTextTableCellFormat::setLeftBorderStyle},
            {&QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderBrush,
             &QTextTableCellFormat::setBottomBorderStyle},
            {&QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderBrush,
             &QTextTableCellFormat::setRightBorderStyle},
        }};
        for (size_t side = 0; side < sides.size(); ++side) {
            const CellBorder& line = definition.borders[side];
            if (line.style != 0) {
                (format.*sides[side].width)(line.width);
                (format.*sides[side].brush)(QBrush(line.colour));
                (format.*sides[side].style)(lineStyle(line.style));
            }
            key = mixFormatKey(key, line.style);
            key = mixFormatKey(key, qRound64(line.width * 64));
            key = mixFormatKey(key, line.colour.rgba());
        }
    }
    setFormatKey(format, key);
    target.setFormat(format);
}

// Writes every cell's content, and its shading and lines, into its place in the written table.
void fillCells(Rows rows, const Grid& grid, QTextTable* written) {
    for (size_t r = 0; r < rows.size(); ++r) {
        const Table::Row& row = rows[r];
        const int writtenRow = static_cast<int>(r);
        int lastColumn = -1;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const Table::Cell& cell = row.cells[c];
            const Placement& placement = grid.placements[r][c];
            QTextCursor into;
            int cellStart = -1;
            if (placement.column >= 0) {
                lastColumn = placement.column;
                QTextTableCell target = written->cellAt(writtenRow, placement.column);
                if (c < row.definition.cells.size()) {
                    formatCell(target, row.definition.cells[c]);
                }
                into = target.firstCursorPosition();
                cellStart = into.position();
            } else if (lastColumn >= 0 && !cell.items.empty()) {
                into = written->cellAt(writtenRow, lastColumn).lastCursorPosition();
                into.insertBlock();
            } else {
                continue;
            }
            writeCell(cell, into, cellStart);
        }
    }
}

// Spans across, and \clvmgf down over the \clvmrg cells that start at the same column in the
// rows below.
void mergeCells(Rows rows, const Grid& grid, QTextTable* written) {
    const int count = static_cast<int>(rows.size());
    const auto columns = static_cast<size_t>(grid.columns);
    // How many rows each cell spans down, found from the bottom up: below[column] counts the
    // rows in a row, from the one below the current row down, whose cell at that column
    // continues a merge from above.
    std::vector<std::vector<int>> down(rows.size());
    std::vector<int> below(columns, 0);
    std::vector<int> continuing(columns, 0);
    for (int r = count - 1; r >= 0; --r) {
        const auto& definitions = rows[r].definition.cells;
        const std::vector<Placement>& placements = grid.placements[r];
        down[r].assign(placements.size(), 1);
        std::fill(continuing.begin(), continuing.end(), 0);
        for (size_t c = 0; c < placements.size(); ++c) {
            const int column = placements[c].column;
            if (column < 0 || c >= definitions.size()) {
                continue;
            }
            if (definitions[c].verticalFirst) {
                down[r][c] = 1 + below[column];
            }
            if (definitions[c].verticalMerged) {
                continuing[column] = 1 + below[column];
            }
        }
        below.swap(continuing);
    }
    // Merged from the top down, the first of two overlapping merges wins.
    for (int r = 0; r < count; ++r) {
        for (size_t c = 0; c < grid.placements[r].size(); ++c) {
            const Placement& placement = grid.placements[r][c];
            if (placement.column >= 0 && (placement.span > 1 || down[r][c] > 1)) {
                written->mergeCells(r, placement.column, down[r][c], placement.span);
            }
        }
    }
}

// A cell's runs, pictures, paragraph ends and nested tables, written at `into`.
void writeCell(const Table::Cell& cell, QTextCursor& into, int cellStart) {
    bool afterBreak = false;
    for (const Table::Item& item : cell.items) {
        switch (item.kind) {
            case Table::Item::Text:
                into.insertText(item.text, item.format.toCharFormat());
                break;
            case Table::Item::Image:
                into.insertImage(item.format.toImageFormat());
                break;
            case Table::Item::Break:
                into.setBlockFormat(item.format.toBlockFormat());
                into.setBlockCharFormat(item.blockChar);
                into.insertBlock();
                break;
            case Table::Item::Nested:
                if (afterBreak) {
                    into.deletePreviousChar();  // as for a table in the body
                }
                writeTable(*item.nested, into, into.position() == cellStart);
                break;
        }
        afterBreak = item.kind == Table::Item::Break;
    }
    if (cell.ended) {
        into.setBlockFormat(cell.lastBlock);
    }
}

}  // namespace

DocumentBuilder::DocumentBuilder(QTextDocument* document) : cursor_(document) {
    cursor_.movePosition(QTextCursor::End);
}

DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::enterLevel(int level) {
    level = qBound(0, level, maxTableLevel);
    while (static_cast<int>(open_.size()) > level) {
        closeTable();
    }
    while (static_cast<int>(open_.size()) < level) {
        open_.push_back(std::make_unique<Table>());
    }
}

namespace {

// A character that the text engine takes as the end of a block or a frame. In the text of a
// sheet (an escaped \'0d, say) it stays inside its paragraph: a line break, or nothing for the
// frame marks, so paragraphs end only where the builder ends them.
bool endsBlockOrFrame(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
           c == QChar(0xFDD1);
}

// True when the text may stand in a block of joined paragraphs: it holds no line break of its
// own and nothing that reads right to left or embeds a direction (the text engine orders a
// block's text as one paragraph, and takes the direction of a block without one from its first
// letters).
bool joinableText(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x0590) {
            continue;
        }
        if (c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter) {
            return false;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        switch (QChar::direction(code)) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
            case QChar::DirNSM:
            case QChar::DirBN:
            case QChar::DirS:
            case QChar::DirWS:
            case QChar::DirON:
                break;
            default:
                return false;
        }
    }
    return true;
}

std::atomic<bool> joining{true};

QString withinParagraph(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), endsBlockOrFrame)) {
        return text;
    }
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            kept.append(QChar::LineSeparator);
        } else if (!endsBlockOrFrame(c)) {
            kept.append(c);
        }
    }
    return kept;
}

}  // namespace

void setJoiningParagraphs(bool on) {
    joining = on;
}

bool joiningParagraphs() {
    return joining;
}

void DocumentBuilder::text(const QString& rawText, const QTextCharFormat& format, int level) {
    enterLevel(level);
    const QString text = withinParagraph(rawText);
    if (open_.empty()) {
        insertBody(text, format);
        blockHasContent_ = true;
        paragraphEnded_ = false;
        return;
    }
    Table::Item item;
    item.kind = Table::Item::Text;
    item.text = text;
    item.format = format;
    open_.back()->cell().items.push_back(std::move(item));
}

void DocumentBuilder::image(const QTextImageFormat& format, int level) {
    enterLevel(level);
    if (open_.empty()) {
        settleJoin(false);
        flushGathered();
        track();
        paragraphJoinable_ = false;
        cursor_.insertImage(format);
        cursorCharFormat_ = format;
        blockEmpty_ = false;
        ++blockLength_;
        ++paragraphLength_;
        blockHasContent_ = true;
        paragraphEnded_ = false;
        return;
    }
    Table::Item item;
    item.kind = Table::Item::Image;
    item.format = format;
    open_.back()->cell().items.push_back(std::move(item));
}

void DocumentBuilder::beginParagraph(const QTextCharFormat& charFormat, bool joined) {
    blockCharFormat_ = charFormat;
    cursorCharFormat_ = charFormat;
    blockEmpty_ = true;
    if (joined) {
        ++blockLength_;  // the line separator
    } else {
        ownCharFormat_ = charFormat;
        blockLength_ = 0;
        blockRuns_ = 0;
        blockParagraphs_ = 1;
    }
    paragraphLength_ = 0;
    paragraphRuns_ = 0;
    paragraphJoinable_ = true;
    blockHasContent_ = false;
    paragraphEnded_ = true;
}

void DocumentBuilder::settleJoin(bool join) {
    if (pendingJoin_ < 0) {
        return;
    }
    if (join) {
        if (blockParagraphs_ == 1) {
            gatheredMarks_.push_back(pendingJoin_);
        }
        ++blockParagraphs_;
    } else {
        gathered_[pendingJoin_] = QChar::ParagraphSeparator;
        ownCharFormat_ = blockCharFormat_;
        blockLength_ = paragraphLength_;
        blockRuns_ = paragraphRuns_;
        blockParagraphs_ = 1;
    }
    pendingJoin_ = -1;
}

bool DocumentBuilder::joinableFormat(const QTextBlockFormat& format) {
    if (checked_ && format == checkedFormat_) {
        return checkedJoinable_;
    }
    // Only what applies to every line alike: alignment to the left (or justified, which
    // leaves a paragraph's last line as it leaves a line ended by a line separator), indents
    // on both sides, tab stops and line spacing. A centred or right-aligned line ended by a
    // line separator stands aside by the separator's width; space above or below, a first-line
    // indent, shading, borders, leaders, page breaks, lists and anything else set make a
    // paragraph a block of its own too.
    const QMap<int, QVariant> properties = format.properties();
    bool joinable = true;
    for (auto it = properties.cbegin(); it != properties.cend() && joinable; ++it) {
        switch (it.key()) {
            case QTextFormat::BlockAlignment: {
                const Qt::Alignment horizontal =
                    format.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
                joinable = horizontal == Qt::AlignLeft || horizontal == Qt::AlignJustify ||
                           horizontal == Qt::AlignLeading;
                break;
            }
            case QTextFormat::BlockLeftMargin:
            case QTextFormat::BlockRightMargin:
            case QTextFormat::TabPositions:
            case QTextFormat::LineHeight:
            case QTextFormat::LineHeightType:
            case FormatKeyProperty:
                break;
            default:
                joinable = false;
        }
    }
    checkedFormat_ = format;
    checkedJoinable_ = joinable;
    checked_ = true;
    return joinable;
}

void DocumentBuilder::gather(QStringView text, const QTextCharFormat& format) {
    if (gatheredRuns_.empty() || !(gatheredRuns_.back().second == format)) {
        gatheredRuns_.emplace_back(gathered_.size(), format);
    }
    gathered_.append(text);
}

void DocumentBuilder::paragraphEnd(const QTextBlockFormat& block, const QTextCharFormat& format,
                                   int level) {
    enterLevel(level);
    if (open_.empty()) {
        ++paragraphsEnded_;
    }
    if (open_.empty() && pieces_.empty()) {
        // A paragraph that keeps the formats of the one before and gives them to the next is
        // ended in the gathered text (as the insertion below would end it).
        track();
        QTextCharFormat nextChar = cursorCharFormat_;
        nextChar.clearProperty(QTextFormat::ObjectType);
        nextChar.clearProperty(QTextFormat::ObjectIndex);
        if (block.pageBreakPolicy() == QTextFormat::PageBreak_Auto && block == blockFormat_ &&
            format == blockCharFormat_ && !blockFormat_.hasProperty(QTextFormat::ObjectIndex)) {
            // The paragraph may share a block with the one before and the one after when
            // both drawn in one block come out as they would in blocks of their own: with a
            // format drawn line by line alike, and a line separator of the char format of
            // the paragraph's last character, which adds nothing to its line's height. (An
            // empty line ending a block is as high as the block's own char format makes it,
            // so an empty paragraph joins only a block of its char format.)
            const bool joinable =
                paragraphJoinable_ && joinableFormat(blockFormat_) &&
                (paragraphLength_ > 0 || pendingJoin_ < 0 || blockCharFormat_ == ownCharFormat_);
            settleJoin(joinable);
            const bool join = joinable && joining && blockParagraphs_ < maxJoinedParagraphs &&
                              blockLength_ < maxBlockCharacters;
            if (join) {
                pendingJoin_ = gathered_.size();
            }
            const QChar separator(join ? QChar::LineSeparator : QChar::ParagraphSeparator);
            gather(QStringView(&separator, 1), nextChar);
            flushGatheredWhenLong();
            beginParagraph(nextChar, join);
            return;
        }
    }
    if (open_.empty()) {
        settleJoin(false);
        flushGathered();
        formatParagraph(block);
        track();
        if (!sameFormat(format, blockCharFormat_)) {
            cursor_.setBlockCharFormat(format);
            blockCharFormat_ = replacing(format, blockCharFormat_);
            ownCharFormat_ = blockCharFormat_;
            if (blockEmpty_) {
                cursorCharFormat_ = format;
            }
        }
        // The new block takes the ended one's format until its own end, but not its page
        // break, and the cursor's char format as its own (an image's, as a character).
        QTextBlockFormat next = blockFormat_;
        if (block.pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
            next.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        }
        QTextCharFormat nextChar = cursorCharFormat_;
        nextChar.clearProperty(QTextFormat::ObjectType);
        nextChar.clearProperty(QTextFormat::ObjectIndex);
        Q_ASSERT(blockFormat_ == cursor_.blockFormat());
        Q_ASSERT(blockCharFormat_ == cursor_.blockCharFormat());
        Q_ASSERT(nextChar == [this] {
            QTextCharFormat asked = cursor_.charFormat();
            asked.clearProperty(QTextFormat::ObjectType);
            return asked;
        }());
        cursor_.insertBlock(next, nextChar);
        blockFormat_ = next;
        beginParagraph(nextChar, false);
        return;
    }
    Table::Item item;
    item.kind = Table::Item::Break;
    item.format = block;
    item.blockChar = format;
    open_.back()->cell().items.push_back(std::move(item));
}

void DocumentBuilder::cellEnd(const QTextBlockFormat& block, int level) {
    enterLevel(qMax(level, 1));
    Table::Row& row = open_.back()->rows.back();
    Table::Cell& cell = row.cells.back();
    cell.lastBlock = block;
    cell.ended = true;
    // Columns are bounded; the content of cells past the bound joins the last one.
    if (static_cast<int>(row.cells.size()) < maxColumns) {
        row.cells.emplace_back();
    }
}

void DocumentBuilder::rowEnd(const RowDefinition& definition, int level) {
    enterLevel(qMax(level, 1));
    Table& table = *open_.back();
    Table::Row& row = table.rows.back();
    if (row.cells.size() > 1 && row.cells.back().blank()) {
        row.cells.pop_back();
    }
    row.definition = definition;
    row.ended = true;
    table.borders = table.borders || definition.borders;
    table.rows.emplace_back();
    if (open_.size() == 1) {
        writeCompleteBlocks();
    }
}

void DocumentBuilder::writeCompleteBlocks() {
    Table& table = *open_.front();
    // The row begun after the last \row is not complete. A block is complete once the rows
    // after it have begun another: blocks are cut from the first row of the table on, each
    // where the rows since the last cut say, whatever comes later.
    const size_t ended = table.rows.size() - 1;
    if (ended < 2 * static_cast<size_t>(rowsPerBlock)) {
        return;
    }
    std::vector<Rows> blocks = rowBlocks(Rows(table.rows.data(), ended));
    blocks.pop_back();
    if (blocks.empty()) {
        return;
    }
    size_t rows = 0;
    for (const Rows block : blocks) {
        rows += block.size();
    }
    settleJoin(false);
    flushGathered();
    if (!table.started) {
        startBodyTable();
    }
    writeBlocks(blocks, table.borders, cursor_, !table.started, startsFrame(cursor_), true,
                &table.written);
    table.started = true;
    tableBlocksWritten_ += static_cast<qint64>(blocks.size());
    table.rows.erase(table.rows.begin(), table.rows.begin() + static_cast<qsizetype>(rows));
}

void DocumentBuilder::startBodyTable() {
    settleJoin(false);
    flushGathered();
    if (!blockHasContent_ && paragraphEnded_) {
        // A table goes after the paragraph before it; the empty one the paragraph mark opened
        // would show as a blank line above the table. (The block that remains keeps the
        // mark of the paragraphs it joins.)
        const int joined = cursor_.block().previous().userState();
        cursor_.deletePreviousChar();
        cursor_.block().setUserState(joined);
    }
}

void DocumentBuilder::closeTable() {
    std::unique_ptr<Table> table = std::move(open_.back());
    open_.pop_back();
    // The row begun after the last \row stays only if something was written into it (a row
    // without its \row still shows).
    Table::Row& last = table->rows.back();
    if (last.cells.size() > 1 && last.cells.back().blank()) {
        last.cells.pop_back();
    }
    if (!last.ended && last.cells.size() == 1 && last.cells.front().blank()) {
        table->rows.pop_back();
    }
    if (table->rows.empty() && !table->started) {
        return;
    }
    if (!open_.empty()) {
        Table::Item item;
        item.kind = Table::Item::Nested;
        item.nested = std::move(table);
        open_.back()->cell().items.push_back(std::move(item));
        return;
    }
    settleJoin(false);
    flushGathered();
    if (!table->started) {
        startBodyTable();
        writeTable(*table, cursor_, startsFrame(cursor_));
    } else {
        // The rest of a table written in blocks as it came; a row with borders late in the
        // table gives the blocks before it borders too, as when the table is written at once.
        writeBlocks(rowBlocks(table->rows), table->borders, cursor_, false, false, false);
        for (const QPointer<QTextTable>& written : table->written) {
            if (written && written->format().border() != (table->borders ? 1 : 0)) {
                QTextTableFormat format = written->format();
                format.setBorder(table->borders ? 1 : 0);
                written->setFormat(format);
            }
        }
    }
    tracked_ = false;
    blockLength_ = 0;
    blockRuns_ = 0;
    blockParagraphs_ = 1;
    pieces_.clear();
    blockHasContent_ = false;
    paragraphEnded_ = false;
}

void DocumentBuilder::finish(const QTextBlockFormat& block) {
    enterLevel(0);
    settleJoin(false);
    if (blockHasContent_) {
        formatParagraph(block);
    }
    flushGathered();
}

void DocumentBuilder::track() {
    if (tracked_) {
        return;
    }
    settleJoin(false);
    flushGathered();
    blockFormat_ = cursor_.blockFormat();
    blockCharFormat_ = cursor_.blockCharFormat();
    ownCharFormat_ = blockCharFormat_;
    cursorCharFormat_ = cursor_.charFormat();
    blockEmpty_ = cursor_.block().length() <= 1;
    tracked_ = true;
}

void DocumentBuilder::flushGathered() {
    const qsizetype end = pendingJoin_ >= 0 ? pendingJoin_ : gathered_.size();
    if (end == 0) {
        return;
    }
    const int start = cursor_.position();
    size_t run = 0;
    for (; run < gatheredRuns_.size() && gatheredRuns_[run].first < end; ++run) {
        const qsizetype from = gatheredRuns_[run].first;
        const qsizetype to =
            run + 1 < gatheredRuns_.size() ? qMin(gatheredRuns_[run + 1].first, end) : end;
        cursor_.insertText(
            from == 0 && to == gathered_.size() ? gathered_ : gathered_.sliced(from, to - from),
            gatheredRuns_[run].second);
    }
    for (const qsizetype mark : gatheredMarks_) {
        cursor_.document()
            ->findBlock(start + static_cast<int>(mark))
            .setUserState(JoinedParagraphsState);
    }
    gatheredMarks_.clear();  // (marks lie before any pending join)
    if (end == gathered_.size()) {
        gathered_.clear();
        gatheredRuns_.clear();
        return;
    }
    // The pending join and what follows stay; the run it lies in begins with it.
    gathered_.remove(0, end);
    const size_t within =
        run < gatheredRuns_.size() && gatheredRuns_[run].first == end ? run : run - 1;
    gatheredRuns_.erase(gatheredRuns_.begin(),
                        gatheredRuns_.begin() + static_cast<qsizetype>(within));
    for (auto& [from, format] : gatheredRuns_) {
        from = qMax<qsizetype>(0, from - end);
    }
    pendingJoin_ = 0;
}

void DocumentBuilder::insertText(const QString& text, const QTextCharFormat& format) {
    cursor_.insertText(text, format);
    if (!text.isEmpty()) {
        cursorCharFormat_ = format;
        blockEmpty_ = false;
    }
}

void DocumentBuilder::insertBody(QStringView text, const QTextCharFormat& format) {
    track();
    if (pendingJoin_ >= 0 &&
        (blockRuns_ >= maxBlockRuns || blockLength_ + text.size() > maxBlockCharacters)) {
        settleJoin(false);  // the paragraph would make the joined block too long
    }
    if (blockRuns_ < maxBlockRuns && blockLength_ + text.size() <= maxBlockCharacters) {
        // Gathered with the runs before it.
        ++blockRuns_;
        ++paragraphRuns_;
        if (text.isEmpty()) {
            return;
        }
        paragraphJoinable_ = paragraphJoinable_ && joinableText(text);
        gather(text, format);
        flushGatheredWhenLong();
        cursorCharFormat_ = format;
        blockEmpty_ = false;
        blockLength_ += text.size();
        paragraphLength_ += text.size();
        return;
    }
    paragraphJoinable_ = false;
    flushGathered();
    if (blockRuns_ >= maxBlockRuns) {
        tracked_ = false;
        cursor_.insertBlock();
        pieces_.push_back(ContinuesOnTheLine);
        blockLength_ = 0;
        blockRuns_ = 0;
    }
    ++blockRuns_;
    while (blockLength_ + text.size() > maxBlockCharacters) {
        // A cut at the last line break or blank in the second half of the room left, else at
        // the room's end (so that every cut fills half a block at least).
        qsizetype room = maxBlockCharacters - blockLength_;
        qsizetype cut = -1;
        for (qsizetype i = room - 1; i >= room / 2 && cut < 0; --i) {
            if (text[i] == QChar::LineSeparator || text[i] == u' ') {
                cut = i;
            }
        }
        Continuation piece = ContinuesOnTheLine;
        if (cut >= 0) {
            const bool lineBreak = text[cut] == QChar::LineSeparator;
            insertText(text.first(lineBreak ? cut : cut + 1).toString(), format);
            text = text.sliced(cut + 1);
            piece = lineBreak ? ContinuesAfterLineBreak : ContinuesOnTheLine;
        } else {
            if (room > 0 && text[room - 1].isHighSurrogate()) {
                --room;  // a character is not cut in two
            }
            insertText(text.first(room).toString(), format);
            text = text.sliced(room);
        }
        tracked_ = false;
        cursor_.insertBlock();
        pieces_.push_back(piece);
        blockLength_ = 0;
        blockRuns_ = 1;
    }
    if (!text.isEmpty()) {
        insertText(text.toString(), format);
        blockLength_ += text.size();
    }
}

void DocumentBuilder::formatParagraph(const QTextBlockFormat& block) {
    if (pieces_.empty()) {
        track();
        if (!sameFormat(block, blockFormat_)) {
            flushGathered();
            cursor_.setBlockFormat(block);
            blockFormat_ = replacing(block, blockFormat_);
        }
        return;
    }
    flushGathered();
    tracked_ = false;
    // The paragraph's blocks, last first: only its first has the first-line indent and the
    // space above, only its last the space below.
    QTextBlock piece = cursor_.block();
    for (size_t i = pieces_.size() + 1; i-- > 0 && piece.isValid(); piece = piece.previous()) {
        QTextBlockFormat format = block;
        if (i > 0) {
            format.setTextIndent(0);
            format.setTopMargin(0);
            format.setProperty(ContinuationProperty, int(pieces_[i - 1]));
            format.setPageBreakPolicy(format.pageBreakPolicy() &
                                      ~QTextFormat::PageBreak_AlwaysBefore);
        }
        if (i < pieces_.size()) {
            format.setBottomMargin(0);
            format.setPageBreakPolicy(format.pageBreakPolicy() &
                                      ~QTextFormat::PageBreak_AlwaysAfter);
        }
        QTextCursor(piece).setBlockFormat(format);
    }
    pieces_.clear();
}

}  // namespace orvane::rtf
