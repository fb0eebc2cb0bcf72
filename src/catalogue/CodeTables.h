#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace orvane {

// One row of a code table: the code that the search matches and the text the list shows.
struct CodeRow {
    QString Code;
    QString Description;
};

// A fixed table of 51 rows, numbered 0 to 50. A row never filled reads as two empty texts.
class CodeTable {
public:
    static constexpr int RowCount = 51;

    // Raises 9 (subscript out of range) for a row outside 0..50.
    const CodeRow& row(int number) const;
    CodeRow& row(int number);

private:
    std::array<CodeRow, RowCount> rows_;
};

// The three tables the parameter file fills, owned by the main window for the whole run.
struct CodeTables {
    CodeTable LanguageTable;
    CodeTable FormatTable;
    CodeTable SubformatTable;
};

// The entries a parameter file adds to each of the three lists, in the order they are added.
struct ParameterLists {
    QStringList languages;
    QStringList formats;
    QStringList subformats;
};

// Reads the parameter file at `path` into the tables, and collects the entries of the lists:
// "<All>" first in each (once the file is open), then each row's description in file order.
// Raises the first failure (the file's own, or 9 for a bad row); whatever was stored and
// collected before it stays in `tables` and `lists`, and the rest of the file is not read.
void ReadParameterFile(const QString& path, CodeTables& tables, ParameterLists& lists);

// Start-up's loader: reads "norvaparams.txt" of the home folder into the tables and hands the
// entries of the three lists to `fillLists`, which appends them to the window's lists. Reports
// every failure itself ("in  LoadParameterFile ") and a missing file with its own message; never
// raises. After a failure the tables and lists keep what was loaded before it: `fillLists` gets
// what was read before the failure is reported (it is not called when the file is missing or
// the home folder fails).
void LoadParameterFile(CodeTables& tables,
                       const std::function<void(const ParameterLists&)>& fillLists);

// The code for a list's current text, "" when no row matches. The language list is looked up by
// description only; the format lists by code or description. Exact, case-sensitive comparisons
// over all 51 rows, the first equal row winning (an unfilled row equals the empty text).
QString GetLanguageCode(const QString& listText, const CodeTable& languageTable);
QString GetFormatCode(const QString& listText, const CodeTable& formatTable);
QString GetSubformatCode(const QString& listText, const CodeTable& subformatTable);

}  // namespace orvane
