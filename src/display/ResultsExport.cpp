// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/ResultsExport.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

#include <algorithm>

#include "platform/Failure.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {

QList<int> visibleColumns(const ResultsGrid& grid) {
    QList<int> columns;
    for (int column = 1; column < grid.Cols(); ++column) {
        if (grid.ColWidth(column) > 0) {
            columns.append(column);
        }
    }
    return columns;
}

QStringList rowCells(const ResultsGrid& grid, int row, const QList<int>& columns) {
    QStringList cells;
    for (const int column : columns) {
        cells.append(grid.TextMatrix(row, column));
    }
    return cells;
}

bool allEmpty(const QStringList& cells) {
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.isEmpty(); });
}

QString flattened(QString cell) {
    for (QChar& c : cell) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    return cell;
}

}  // namespace

QStringList resultsHeaders(const ResultsGrid& grid) {
    return rowCells(grid, 0, visibleColumns(grid));
}

QList<QStringList> resultsRows(const ResultsGrid& grid) {
    const QList<int> columns = visibleColumns(grid);
    QList<QStringList> rows;
    for (int row = 1; row < grid.Rows(); ++row) {
        QStringList cells = rowCells(grid, row, columns);
        if (!allEmpty(cells)) {
            rows.append(std::move(cells));
        }
    }
    return rows;
}

QString selectedRowsAsText(const ResultsGrid& grid) {
    const QList<int> columns = visibleColumns(grid);
    QList<int> rows;
    if (const QItemSelectionModel* selection = grid.selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows()) {
            rows.append(index.row() + 1);
        }
    }
    if (rows.isEmpty() && grid.currentIndex().isValid()) {
        rows.append(grid.Row());
    }
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const int row : rows) {
        QStringList cells = rowCells(grid, row, columns);
        if (allEmpty(cells)) {
            continue;
        }
        for (QString& cell : cells) {
            cell = flattened(cell);
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

QString csvRecord(const QStringList& fields) {
    QStringList out;
    for (const QString& field : fields) {
        const bool quote = !field.isEmpty() &&
                           (field.contains(u'"') || field.contains(u',') || field.contains(u';') ||
                            field.contains(u'\t') || field.contains(u'\n') ||
                            field.contains(u'\r') || field.front() == u' ' || field.back() == u' ');
        if (quote) {
            QString doubled = field;
            doubled.replace(u'"', QStringLiteral("\"\""));
            out.append(u'"' + doubled + u'"');
        } else {
            out.append(field);
        }
    }
    return out.join(u',');
}

QByteArray resultsAsCsv(const ResultsGrid& grid) {
    QString text = csvRecord(resultsHeaders(grid)) + QStringLiteral("\r\n");
    for (const QStringList& row : resultsRows(grid)) {
        text += csvRecord(row) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void saveResultsAsCsv(const ResultsGrid& grid, const QString& path) {
    const QByteArray bytes = resultsAsCsv(grid);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        raise(folder.isDir() && !folder.isWritable() ? failures::PermissionDenied
                                                     : failures::PathFileAccessError);
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        raise(failures::PathFileAccessError);
    }
}

void printResults(const ResultsGrid& grid, QPrinter* printer) {
    const QStringList headers = resultsHeaders(grid);
    const QList<QStringList> rows = resultsRows(grid);
    QTextDocument document;
    document.setDefaultFont(grid.font());
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    const int columns = static_cast<int>(std::max<qsizetype>(1, headers.size()));
    QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()) + 1, columns, format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < headers.size(); ++c) {
        table->cellAt(0, c).firstCursorPosition().insertText(headers[c], bold);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < columns; ++c) {
            table->cellAt(r + 1, c).firstCursorPosition().insertText(rows[r][c]);
        }
    }
    document.print(printer);
}

}  // namespace orvane
