// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/ResultsExport.h"

#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

#include <algorithm>

#include "platform/Failure.h"
#include "search/ResultsGridModel.h"

namespace orvane {

namespace {

// Cells of one model row, in the order of list.columns; both resultsRows and rowsAsText use it, so
// every row lines up with resultsHeaders.
QStringList rowCells(const ResultsList& list, int row) {
    QStringList cells;
    for (const int column : list.columns) {
        cells.append(list.model.text(row, column));
    }
    return cells;
}

// Also true for an empty list, so when no columns are given every row counts as empty and is left
// out.
bool allEmpty(const QStringList& cells) {
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.isEmpty(); });
}

// Each tab, CR or LF becomes one space, so the length is kept: "a\r\nb" becomes "a  b" with two
// spaces.
QString flattened(QString cell) {
    for (QChar& c : cell) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    return cell;
}

}  // namespace

QStringList resultsHeaders(const ResultsList& list) {
    QStringList headers;
    for (const int column : list.columns) {
        headers.append(list.model.header(column));
    }
    return headers;
}

QList<QStringList> resultsRows(const ResultsList& list) {
    QList<QStringList> rows;
    // Rows go in the model's current order; the empty check applies to the given columns only.
    for (int row = 0; row < list.model.dataRows(); ++row) {
        QStringList cells = rowCells(list, row);
        if (!allEmpty(cells)) {
            rows.append(std::move(cells));
        }
    }
    return rows;
}

QString rowsAsText(const ResultsList& list, const QList<int>& rows) {
    QString text;
    // Rows are taken in the order given; a row listed twice is written twice.
    for (const int row : rows) {
        QStringList cells = rowCells(list, row);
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
        // An empty field is never quoted. The emptiness test must come first, because front() and
        // back() are only valid on a non-empty string. For example, say "hi" becomes "say ""hi""".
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

QByteArray resultsAsCsv(const ResultsList& list) {
    // The header record is always written, so a list with no rows still gives one CRLF-ended line.
    QString text = csvRecord(resultsHeaders(list)) + QStringLiteral("\r\n");
    for (const QStringList& row : resultsRows(list)) {
        text += csvRecord(row) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void saveResultsAsCsv(const ResultsList& list, const QString& path) {
    const QByteArray bytes = resultsAsCsv(list);
    QSaveFile file(path);
    // When the open fails, the containing folder is checked: an existing folder that is not
    // writable gives PermissionDenied, and anything else (such as a missing folder) gives
    // PathFileAccessError.
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        raise(folder.isDir() && !folder.isWritable() ? failures::PermissionDenied
                                                     : failures::PathFileAccessError);
    }
    // The short-circuit skips commit after a short write. QSaveFile then discards its temporary
    // file, and any existing file stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        raise(failures::PathFileAccessError);
    }
}

void printResults(const ResultsList& list, const QFont& font, QPrinter* printer) {
    const QStringList headers = resultsHeaders(list);
    const QList<QStringList> rows = resultsRows(list);
    QTextDocument document;
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextTableFormat format;
    // One header row, which the text engine repeats at the top of each printed page the table
    // spans.
    format.setHeaderRowCount(1);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // At least one column, so insertTable still gets a valid table when no columns are given. The
    // extra row is for the headers.
    const int columns = static_cast<int>(std::max<qsizetype>(1, headers.size()));
    QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()) + 1, columns, format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < headers.size(); ++c) {
        table->cellAt(0, c).firstCursorPosition().insertText(headers[c], bold);
    }
    for (int r = 0; r < rows.size(); ++r) {
        // The bound on columns keeps a row longer than the headers from addressing a cell outside
        // the table.
        for (int c = 0; c < rows[r].size() && c < columns; ++c) {
            table->cellAt(r + 1, c).firstCursorPosition().insertText(rows[r][c]);
        }
    }
    document.print(printer);
}

}  // namespace orvane
