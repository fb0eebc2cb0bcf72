// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

namespace orvane {

class ResultsGrid;

// The results grid taken out of the program: copied, saved as CSV, printed. All of them take the
// grid's visible columns (product code, SKU, name, language) in the grid's current order, under
// the grid's own headers; data rows whose visible cells are all empty (the placeholder row of a
// search that found nothing) are left out.

// The visible columns' headers.
QStringList resultsHeaders(const ResultsGrid& grid);
// Every data row's visible cells, in the grid's current order.
QList<QStringList> resultsRows(const ResultsGrid& grid);

// The selected rows as tab-separated text, one line per row ("\n" after each); tabs and line
// breaks inside a cell become spaces, since the text has no way to keep them.
QString selectedRowsAsText(const ResultsGrid& grid);

// One CSV record (RFC 4180): fields separated by commas; a field holding a quote, a comma, a
// semicolon, a tab, a line break or leading or trailing spaces is put in quotes, its quotes
// doubled. No line end.
QString csvRecord(const QStringList& fields);
// The header row and every row, each record ended by CR LF, as UTF-8 after a byte-order mark
// (which spreadsheet programs need to read the names right).
QByteArray resultsAsCsv(const ResultsGrid& grid);
// Writes the CSV to the file, replacing it whole or not at all; raises 75 (70 when permission is
// denied) when it cannot be written.
void saveResultsAsCsv(const ResultsGrid& grid, const QString& path);

// Prints the headers and rows as a table on a printer that has been set up.
void printResults(const ResultsGrid& grid, QPrinter* printer);

}  // namespace orvane
