#include "display/rtf/RtfDocumentBuilder.h"

#include <algorithm>

#include <QTextDocument>
#include <QTextTable>

#include "display/rtf/RtfUnits.h"

namespace orvane::rtf {

namespace {

bool startsFrameOrCell(const QTextCursor& cursor) {
    if (QTextTable* table = cursor.currentTable()) {
        return cursor.position() == table->cellAt(cursor).firstPosition();
    }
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

// The grid: when every cell has its right edge (\cellx), the columns are cut at every edge of
// every row, and a cell spans the columns between its edges, so that rows of different cells
// line up as they do on paper. Otherwise each cell is one column.
Grid tableGrid(const Table& table);
// Horizontally merged cells (\clmgf, \clmrg) become one.
void mergeAcross(const Table& table, Grid& grid);
QTextTableFormat tableFormat(const Table& table, const Grid& grid);
void fillCells(const Table& table, const Grid& grid, QTextTable* written);
void mergeCells(const Table& table, const Grid& grid, QTextTable* written);
void writeCell(const Table::Cell& cell, QTextCursor& into);

// Writes a gathered table at the cursor, in one go, and leaves the cursor after it.
void writeTable(const Table& table, QTextCursor& cursor) {
    Grid grid = tableGrid(table);
    mergeAcross(table, grid);
    const QTextTableFormat format = tableFormat(table, grid);
    if (cursor.block().length() == 1 && startsFrameOrCell(cursor)) {
        QTextBlockFormat anchor = cursor.blockFormat();
        anchor.setProperty(TableAnchorProperty, true);
        cursor.setBlockFormat(anchor);
    }
    QTextTable* written =
        cursor.insertTable(static_cast<int>(table.rows.size()), grid.columns, format);
    fillCells(table, grid, written);
    // Merges last, once every cell has its content.
    mergeCells(table, grid, written);
    cursor = written->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

Grid tableGrid(const Table& table) {
    const int rows = static_cast<int>(table.rows.size());
    Grid grid;
    std::vector<int>& edges = grid.edges;
    for (const Table::Row& row : table.rows) {
        if (row.definition.cells.size() < row.cells.size()) {
            grid.byEdges = false;
            break;
        }
        edges.push_back(row.definition.left);
        for (const CellDefinition& cell : row.definition.cells) {
            edges.push_back(cell.right);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.size() < 2 || static_cast<int>(edges.size()) - 1 > DocumentBuilder::maxColumns) {
        grid.byEdges = false;
    }

    grid.placements.resize(rows);
    if (grid.byEdges) {
        const int columns = static_cast<int>(edges.size()) - 1;
        grid.columns = columns;
        const auto column = [&edges](int edge) {
            return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), edge) -
                                    edges.begin());
        };
        for (int r = 0; r < rows; ++r) {
            const Table::Row& row = table.rows[r];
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
        for (const Table::Row& row : table.rows) {
            grid.columns = qMax(grid.columns, static_cast<int>(row.cells.size()));
        }
        for (int r = 0; r < rows; ++r) {
            for (size_t c = 0; c < table.rows[r].cells.size(); ++c) {
                grid.placements[r].push_back(Placement{static_cast<int>(c), 1});
            }
        }
    }
    return grid;
}

void mergeAcross(const Table& table, Grid& grid) {
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto& definitions = table.rows[r].definition.cells;
        std::vector<Placement>& placements = grid.placements[r];
        for (size_t c = 1; c < placements.size() && c < definitions.size(); ++c) {
            Placement& placement = placements[c];
            Placement* first = nullptr;
            for (size_t before = c; before-- > 0;) {
                if (placements[before].column >= 0) {
                    first = &placements[before];
                    break;
                }
            }
            if (definitions[c].merged && first && placement.column >= 0) {
                first->span = placement.column + placement.span - first->column;
                placement.column = -1;
            }
        }
    }
}

// Borders, and the column widths from the cells' edges (from the first row that has as many
// cells as the table has columns when the columns are not cut at edges).
QTextTableFormat tableFormat(const Table& table, const Grid& grid) {
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setBorderCollapse(true);
    bool borders = false;
    for (const Table::Row& row : table.rows) {
        borders = borders || row.definition.borders;
    }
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
        for (const Table::Row& row : table.rows) {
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
    }
    if (!constraints.isEmpty()) {
        format.setColumnWidthConstraints(constraints);
    }
    if (tableLeft > 0) {
        format.setLeftMargin(twipsToDocumentPixels(tableLeft));
    }
    return format;
}

// Writes every cell's content, and its shading, into its place in the written table.
void fillCells(const Table& table, const Grid& grid, QTextTable* written) {
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const Table::Row& row = table.rows[r];
        const int writtenRow = static_cast<int>(r);
        int lastColumn = -1;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const Table::Cell& cell = row.cells[c];
            const Placement& placement = grid.placements[r][c];
            QTextCursor into;
            if (placement.column >= 0) {
                lastColumn = placement.column;
                QTextTableCell target = written->cellAt(writtenRow, placement.column);
                if (c < row.definition.cells.size() &&
                    row.definition.cells[c].background.isValid()) {
                    QTextTableCellFormat cellFormat = target.format().toTableCellFormat();
                    cellFormat.setBackground(row.definition.cells[c].background);
                    target.setFormat(cellFormat);
                }
                into = target.firstCursorPosition();
            } else if (lastColumn >= 0 && !cell.items.empty()) {
                into = written->cellAt(writtenRow, lastColumn).lastCursorPosition();
                into.insertBlock();
            } else {
                continue;
            }
            writeCell(cell, into);
        }
    }
}

// Spans across, and \clvmgf down over the \clvmrg cells that start at the same column in the
// rows below.
void mergeCells(const Table& table, const Grid& grid, QTextTable* written) {
    const int rows = static_cast<int>(table.rows.size());
    for (int r = 0; r < rows; ++r) {
        const auto& definitions = table.rows[r].definition.cells;
        for (size_t c = 0; c < grid.placements[r].size(); ++c) {
            const Placement& placement = grid.placements[r][c];
            if (placement.column < 0) {
                continue;
            }
            int down = 1;
            if (c < definitions.size() && definitions[c].verticalFirst) {
                while (r + down < rows) {
                    const Table::Row& below = table.rows[r + down];
                    bool continues = false;
                    const std::vector<Placement>& belowPlacements = grid.placements[r + down];
                    for (size_t b = 0; b < belowPlacements.size(); ++b) {
                        if (belowPlacements[b].column == placement.column) {
                            continues = b < below.definition.cells.size() &&
                                        below.definition.cells[b].verticalMerged;
                            break;
                        }
                    }
                    if (!continues) {
                        break;
                    }
                    ++down;
                }
            }
            if (placement.span > 1 || down > 1) {
                written->mergeCells(r, placement.column, down, placement.span);
            }
        }
    }
}

// A cell's runs, pictures, paragraph ends and nested tables, written at `into`.
void writeCell(const Table::Cell& cell, QTextCursor& into) {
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
                writeTable(*item.nested, into);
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

void DocumentBuilder::text(const QString& text, const QTextCharFormat& format, int level) {
    enterLevel(level);
    if (open_.empty()) {
        cursor_.insertText(text, format);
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
        cursor_.insertImage(format);
        blockHasContent_ = true;
        paragraphEnded_ = false;
        return;
    }
    Table::Item item;
    item.kind = Table::Item::Image;
    item.format = format;
    open_.back()->cell().items.push_back(std::move(item));
}

void DocumentBuilder::paragraphEnd(const QTextBlockFormat& block, const QTextCharFormat& format,
                                   int level) {
    enterLevel(level);
    if (open_.empty()) {
        cursor_.setBlockFormat(block);
        cursor_.setBlockCharFormat(format);
        cursor_.insertBlock();
        blockHasContent_ = false;
        paragraphEnded_ = true;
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
    table.rows.emplace_back();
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
    if (table->rows.empty()) {
        return;
    }
    if (!open_.empty()) {
        Table::Item item;
        item.kind = Table::Item::Nested;
        item.nested = std::move(table);
        open_.back()->cell().items.push_back(std::move(item));
        return;
    }
    if (!blockHasContent_ && paragraphEnded_) {
        // A table goes after the paragraph before it; the empty one the paragraph mark opened
        // would show as a blank line above the table.
        cursor_.deletePreviousChar();
    }
    writeTable(*table, cursor_);
    blockHasContent_ = false;
    paragraphEnded_ = false;
}

void DocumentBuilder::finish(const QTextBlockFormat& block) {
    enterLevel(0);
    if (blockHasContent_) {
        cursor_.setBlockFormat(block);
    }
}

}  // namespace orvane::rtf
