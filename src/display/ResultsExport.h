// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QPrinter;

namespace orvane {

class ResultsGridModel;

// The results list taken out of the program: copied, saved as CSV, printed. All of them take the
// model's rows in their current order and the columns given, under the model's own headers; rows
// whose given cells are all empty (the placeholder row of a search that found nothing) are left
// out.
struct ResultsList {
    const ResultsGridModel& model;
    QList<int> columns;  // the grid's visible columns (product code, SKU, name, language)
};

// The columns' headers.
QStringList resultsHeaders(const ResultsList& list);
// Every row's cells of the columns, in the current order.
QList<QStringList> resultsRows(const ResultsList& list);

// The rows (model rows) as tab-separated text, one line per row ("\n" after each); tabs and line
// breaks inside a cell become spaces, since the text has no way to keep them.
QString rowsAsText(const ResultsList& list, const QList<int>& rows);

// One CSV record (RFC 4180): fields separated by commas; a field holding a quote, a comma, a
// semicolon, a tab, a line break or leading or trailing spaces is put in quotes, its quotes
// doubled. No line end.
QString csvRecord(const QStringList& fields);
// The header row and every row, each record ended by CR LF, as UTF-8 after a byte-order mark
// (which spreadsheet programs need to read the names right).
QByteArray resultsAsCsv(const ResultsList& list);
// Writes the CSV to the file, replacing it whole or not at all; raises 75 (70 when permission is
// denied) when it cannot be written.
void saveResultsAsCsv(const ResultsList& list, const QString& path);

// Prints the headers and rows as a table in the font on a printer that has been set up.
void printResults(const ResultsList& list, const QFont& font, QPrinter* printer);

}  // namespace orvane
