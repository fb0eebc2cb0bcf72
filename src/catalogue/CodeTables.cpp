/*
 * Fills three fixed code tables (language, format, subformat) and their list entries from the
 * parameter file in the home folder, and maps a list's shown text back to a row's code.
 * LoadParameterFile runs ReadParameterFile inside a Guard that reports any failure, then hands the
 * collected entries to the caller's fillLists. ReadParameterFile sends each row line to a table
 * and list chosen by its section. The three Get...Code functions all scan a table through lookUp.
 */
#include "catalogue/CodeTables.h"

#include "catalogue/HomeFolder.h"
#include "catalogue/ParameterFile.h"
#include "platform/Failure.h"
#include "platform/Reports.h"

namespace orvane {

namespace {

// Scans rows 0 to 50 in order and returns the code of the first row whose description equals the
// text, or, with matchCode, whose code does. An empty listText matches the first row with an empty
// description, and unfilled rows have one.
QString lookUp(const QString& listText, const CodeTable& table, bool matchCode) {
    for (int k = 0; k < CodeTable::RowCount; ++k) {
        const CodeRow& row = table.row(k);
        if ((matchCode && listText == row.Code) || listText == row.Description) {
            return row.Code;
        }
    }
    return {};
}

}  // namespace

// Both overloads check the range before indexing, so rows_ is never read out of bounds.
const CodeRow& CodeTable::row(int number) const {
    if (number < 0 || number >= RowCount) {
        raise(failures::SubscriptOutOfRange);
    }
    return rows_[size_t(number)];
}

CodeRow& CodeTable::row(int number) {
    if (number < 0 || number >= RowCount) {
        raise(failures::SubscriptOutOfRange);
    }
    return rows_[size_t(number)];
}

void ReadParameterFile(const QString& path, CodeTables& tables, ParameterLists& lists) {
    ParameterReader reader(path);
    // "<All>" goes in before any row, so each list begins with it ahead of every description.
    const QString all = QStringLiteral("<All>");
    lists.languages.append(all);
    lists.formats.append(all);
    lists.subformats.append(all);

    ParameterLine line;
    while (reader.next(line)) {
        // Only row lines, good or bad, touch the tables; lines of any other kind are skipped.
        if (line.kind != ParameterLine::Kind::Row && line.kind != ParameterLine::Kind::BadRow) {
            continue;
        }
        // Any section other than Language or Format falls to the subformat table and list.
        CodeTable& table = line.section == ParameterSection::Language ? tables.LanguageTable
                           : line.section == ParameterSection::Format ? tables.FormatTable
                                                                      : tables.SubformatTable;
        QStringList& list = line.section == ParameterSection::Language ? lists.languages
                            : line.section == ParameterSection::Format ? lists.formats
                                                                       : lists.subformats;
        // Store the code, then the description, then add it to the list, so a failure part way
        // leaves what was done before it: a row without "|" keeps its code.
        if (line.fault == ParameterLine::Fault::NoBar) {
            table.row(line.row).Code = line.code;
        }
        // A bad row stops the read here, so its description never reaches the table or list, and
        // later lines are not read.
        if (line.kind == ParameterLine::Kind::BadRow) {
            raise(failures::SubscriptOutOfRange);
        }
        CodeRow& row = table.row(line.row);
        row.Code = line.code;
        row.Description = line.description;
        list.append(line.description);
    }
}

void LoadParameterFile(CodeTables& tables,
                       const std::function<void(const ParameterLists&)>& fillLists) {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  LoadParameterFile "));
    guard.attempt([&] {
        guard.at(120);
        const QString folder = GetHomeFolder();
        guard.at(124);
        const QString path = folder + u"/norvaparams.txt";
        guard.at(128);
        // When the file is missing, the tables stay untouched and fillLists is never called.
        if (!FileExists(path)) {
            guard.at(130);
            showMessage(u"Parameter file (norvaparams.txt) not found. Looking for it in " + folder +
                        u". The Application is not properly installed. Please locate the file "
                        u"now.");
            guard.at(134);
            return;
        }
        guard.at(136);
        // The lists get what was read even when the file fails part way, before the report.
        ParameterLists lists;
        try {
            ReadParameterFile(path, tables, lists);
        } catch (...) {
            fillLists(lists);
            // The failure goes on to the Guard, which reports it once fillLists has the partial
            // lists.
            throw;
        }
        fillLists(lists);
    });
}

QString GetLanguageCode(const QString& listText, const CodeTable& languageTable) {
    // Passing false means a language is found by its description alone, never by its code.
    return lookUp(listText, languageTable, false);
}

QString GetFormatCode(const QString& listText, const CodeTable& formatTable) {
    return lookUp(listText, formatTable, true);
}

QString GetSubformatCode(const QString& listText, const CodeTable& subformatTable) {
    return lookUp(listText, subformatTable, true);
}

}  // namespace orvane
