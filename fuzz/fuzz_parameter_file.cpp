// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The parameter file through ReadParameterFile, held to a plain line-by-line reading of its
// rules: tag lines switch sections, rows are cut at "|" and trimmed of spaces, 51 rows per
// section, and the first bad row stops the reading with failure 9.

#include "FuzzSupport.h"

#include "catalogue/CodeTables.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"

using namespace orvane;

namespace {

// None covers lines outside any section and after a closing tag; those lines are skipped.
enum class Section { None, Plant, Format, Subformat, Language };

// Only U+0020 is removed, unlike QString::trimmed: for example, " AB\t " gives "AB\t".
QString trimmedSpaces(QStringView text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ') {
        ++b;
    }
    while (e > b && text[e - 1] == u' ') {
        --e;
    }
    return text.sliced(b, e - b).toString();
}

// Fills row n of the table and appends to the list; n moves on only after a complete row. "AB |
// Widget " gives Code "AB" and Description "Widget"; with codeIfEmpty set, "X|" gives Description
// "X".
void readRow(const QString& line, CodeTable& table, QStringList& list, int& n, bool codeIfEmpty) {
    if (line.isEmpty()) {
        raise(failures::SubscriptOutOfRange);  // splitting nothing gives no code either
    }
    const QStringList parts = line.split(u'|');
    CodeRow& row = table.row(n);
    // Code is stored before the check below, so a row without "|" still leaves its code in row n
    // when failure 9 is raised, and the comparison sees that partial row.
    row.Code = trimmedSpaces(parts[0]);
    if (parts.size() < 2) {
        raise(failures::SubscriptOutOfRange);
    }
    QString description = trimmedSpaces(parts[1]);
    if (codeIfEmpty && description.isEmpty()) {
        description = row.Code;
    }
    row.Description = description;
    list.append(description);
    ++n;
}

void referenceRead(const QString& path, CodeTables& tables, ParameterLists& lists) {
    TextLines file(path);
    // Each list starts with "<All>" ahead of any row from the file.
    lists.languages.append(QStringLiteral("<All>"));
    lists.formats.append(QStringLiteral("<All>"));
    lists.subformats.append(QStringLiteral("<All>"));
    Section section = Section::None;
    int n = 0;
    QString line;
    while (file.next(line)) {
        // Tags must match the whole line exactly, with the same letter case and no spaces. A PLANT
        // section changes the section but keeps n, and its rows are never read.
        if (line == u"<PLANT>") {
            section = Section::Plant;
        } else if (line == u"<FORMAT>") {
            section = Section::Format;
            // Each opening tag restarts at row 0, so a repeated section overwrites rows from the
            // start.
            n = 0;
        } else if (line == u"<SUBFORMAT>") {
            section = Section::Subformat;
            n = 0;
        } else if (line == u"<LANGUAGE>") {
            section = Section::Language;
            n = 0;
        } else if (line == u"</PLANT>" || line == u"</FORMAT>" || line == u"</SUBFORMAT>" ||
                   line == u"</LANGUAGE>") {
            // Any closing tag ends any section; tags do not have to pair up.
            section = Section::None;
        } else if (section == Section::Language) {
            readRow(line, tables.LanguageTable, lists.languages, n, false);
        } else if (section == Section::Format) {
            readRow(line, tables.FormatTable, lists.formats, n, true);
        } else if (section == Section::Subformat) {
            readRow(line, tables.SubformatTable, lists.subformats, n, true);
        }
    }
}

// Gives the failure number, or 0 when reading finished; the tables keep whatever rows were read
// before the failure.
qint32 run(void (*reader)(const QString&, CodeTables&, ParameterLists&), const QString& path,
           CodeTables& tables, ParameterLists& lists) {
    try {
        reader(path, tables, lists);
    } catch (const Failure& f) {
        return f.number;
    }
    return 0;
}

bool sameTable(const CodeTable& a, const CodeTable& b) {
    // All RowCount rows are compared, including rows neither reader touched.
    for (int k = 0; k < CodeTable::RowCount; ++k) {
        if (a.row(k).Code != b.row(k).Code || a.row(k).Description != b.row(k).Description) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::scratchFolder() + u"/norvaparams.txt";
    // The file is rewritten for each input, so no earlier input's content remains.
    fuzz::writeBytes(path, fuzz::bytesOf(data, size));

    CodeTables tables;
    ParameterLists lists;
    const qint32 failure = run(&ReadParameterFile, path, tables, lists);
    CodeTables expectedTables;
    ParameterLists expectedLists;
    // Both readers get fresh tables and lists, so neither sees the other's rows.
    const qint32 expectedFailure = run(&referenceRead, path, expectedTables, expectedLists);

    if (failure != expectedFailure) {
        fuzz::broken(
            "failure",
            QStringLiteral("ReadParameterFile %1, expected %2").arg(failure).arg(expectedFailure));
    }
    if (!sameTable(tables.LanguageTable, expectedTables.LanguageTable) ||
        !sameTable(tables.FormatTable, expectedTables.FormatTable) ||
        !sameTable(tables.SubformatTable, expectedTables.SubformatTable)) {
        fuzz::broken("code tables differ", QString());
    }
    if (lists.languages != expectedLists.languages || lists.formats != expectedLists.formats ||
        lists.subformats != expectedLists.subformats) {
        // Only the formats lists are printed; a difference in languages or subformats shows up
        // under the same report.
        fuzz::broken("lists differ",
                     lists.formats.join(u'|') + u"\nexpected " + expectedLists.formats.join(u'|'));
    }
    return 0;
}
