#include "display/rtf/RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextTable>

namespace orvane::rtf {

namespace {

// Twips to pixels at 96 dots per inch, the resolution QTextDocument lays out for.
qreal twipsToPixels(int twips) {
    return twips / 15.0;
}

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

DocumentBuilder::DocumentBuilder(QTextDocument* document) : document_(document), cursor_(document) {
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

void DocumentBuilder::writeTable(const Table& table, QTextCursor& cursor) {
    const int rows = static_cast<int>(table.rows.size());
    int columns = 1;
    for (const Table::Row& row : table.rows) {
        columns = qMax(columns, static_cast<int>(row.cells.size()));
    }
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setBorderCollapse(true);
    bool borders = false;
    const RowDefinition* widths = nullptr;
    for (const Table::Row& row : table.rows) {
        borders = borders || row.definition.borders;
        if (!widths && static_cast<int>(row.definition.cells.size()) == columns) {
            widths = &row.definition;
        }
    }
    format.setBorder(borders ? 1 : 0);
    format.setBorderBrush(QBrush(Qt::black));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    if (widths) {
        QList<QTextLength> constraints;
        int left = widths->left;
        for (const CellDefinition& cell : widths->cells) {
            const int width = qMax(cell.right - left, 1);
            constraints.append(QTextLength(QTextLength::FixedLength, twipsToPixels(width)));
            left = qMax(left, cell.right);
        }
        format.setColumnWidthConstraints(constraints);
        if (widths->left > 0) {
            format.setLeftMargin(twipsToPixels(widths->left));
        }
    }
    if (cursor.block().length() == 1 && startsFrameOrCell(cursor)) {
        QTextBlockFormat anchor = cursor.blockFormat();
        anchor.setProperty(TableAnchorProperty, true);
        cursor.setBlockFormat(anchor);
    }
    QTextTable* written = cursor.insertTable(rows, columns, format);

    for (int r = 0; r < rows; ++r) {
        const Table::Row& row = table.rows[r];
        for (int c = 0; c < static_cast<int>(row.cells.size()) && c < columns; ++c) {
            const Table::Cell& cell = row.cells[c];
            QTextTableCell target = written->cellAt(r, c);
            if (c < static_cast<int>(row.definition.cells.size()) &&
                row.definition.cells[c].background.isValid()) {
                QTextTableCellFormat cellFormat = target.format().toTableCellFormat();
                cellFormat.setBackground(row.definition.cells[c].background);
                target.setFormat(cellFormat);
            }
            QTextCursor into = target.firstCursorPosition();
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
    }

    // Merges last, once every cell has its content.
    for (int r = 0; r < rows; ++r) {
        const std::vector<CellDefinition>& cells = table.rows[r].definition.cells;
        for (int c = 0; c < static_cast<int>(cells.size()) && c < columns; ++c) {
            int across = 1;
            if (cells[c].mergeFirst) {
                while (c + across < static_cast<int>(cells.size()) && c + across < columns &&
                       cells[c + across].merged) {
                    ++across;
                }
            }
            int down = 1;
            if (cells[c].verticalFirst) {
                while (r + down < rows) {
                    const auto& below = table.rows[r + down].definition.cells;
                    if (c >= static_cast<int>(below.size()) || !below[c].verticalMerged) {
                        break;
                    }
                    ++down;
                }
            }
            if (across > 1 || down > 1) {
                written->mergeCells(r, c, down, across);
            }
        }
    }

    cursor = written->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

void DocumentBuilder::finish(const QTextBlockFormat& block) {
    enterLevel(0);
    if (blockHasContent_) {
        cursor_.setBlockFormat(block);
    }
}

}  // namespace orvane::rtf
