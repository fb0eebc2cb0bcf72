#include "catalogue/CodeTables.h"

#include "catalogue/HomeFolder.h"
#include "platform/Blanks.h"
#include "platform/Failure.h"
#include "platform/Reports.h"
#include "platform/TextFile.h"

namespace orvane {

namespace {

enum class Section { None, Plant, Format, Subformat, Language };

// Tags are whole lines, matched exactly: "<format>" or "<FORMAT> " are no tags.
bool readTag(const QString& line, Section& section, int& rowNumber) {
    struct Tag {
        QStringView text;
        Section opens;  // None for the closing tags
        bool closes;
    };
    static constexpr Tag tags[] = {
        {u"<PLANT>", Section::Plant, false},         {u"<FORMAT>", Section::Format, false},
        {u"<SUBFORMAT>", Section::Subformat, false}, {u"<LANGUAGE>", Section::Language, false},
        {u"</PLANT>", Section::None, true},          {u"</FORMAT>", Section::None, true},
        {u"</SUBFORMAT>", Section::None, true},      {u"</LANGUAGE>", Section::None, true},
    };
    for (const Tag& tag : tags) {
        if (line != tag.text) {
            continue;
        }
        if (tag.closes) {
            section = Section::None;
        } else {
            section = tag.opens;
            // PLANT rows are not counted, so opening it leaves the row number alone.
            if (tag.opens != Section::Plant) {
                rowNumber = 0;
            }
        }
        return true;
    }
    return false;
}

// One row of a section: split, store the code, read and store the description, add it to the
// list, count the row, in that order, so a failure part way leaves what was done before it.
void readRow(const QString& line, CodeTable& table, QStringList& list, int& rowNumber,
             bool codeForEmptyDescription) {
    // An empty line splits into no parts at all, so it has no code either.
    if (line.isEmpty()) {
        raise(failures::SubscriptOutOfRange);
    }
    const qsizetype bar = line.indexOf(u'|');
    const QStringView codePart = bar < 0 ? QStringView(line) : QStringView(line).first(bar);
    CodeRow& row = table.row(rowNumber);  // a 52nd row fails here, before anything is stored
    row.Code = trimSpaces(codePart).toString();
    if (bar < 0) {
        raise(failures::SubscriptOutOfRange);
    }
    const QStringView rest = QStringView(line).sliced(bar + 1);
    const qsizetype secondBar = rest.indexOf(u'|');
    QString description = trimSpaces(secondBar < 0 ? rest : rest.first(secondBar)).toString();
    if (description.isEmpty() && codeForEmptyDescription) {
        description = row.Code;
    }
    row.Description = description;
    list.append(description);
    ++rowNumber;
}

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
    TextLines file(path);
    const QString all = QStringLiteral("<All>");
    lists.languages.append(all);
    lists.formats.append(all);
    lists.subformats.append(all);

    Section section = Section::None;
    int rowNumber = 0;
    QString line;
    while (file.next(line)) {
        if (readTag(line, section, rowNumber)) {
            continue;
        }
        switch (section) {
            case Section::Language:
                readRow(line, tables.LanguageTable, lists.languages, rowNumber, false);
                break;
            case Section::Format:
                readRow(line, tables.FormatTable, lists.formats, rowNumber, true);
                break;
            case Section::Subformat:
                readRow(line, tables.SubformatTable, lists.subformats, rowNumber, true);
                break;
            case Section::None:
            case Section::Plant:
                break;
        }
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
            throw;
        }
        fillLists(lists);
    });
}

QString GetLanguageCode(const QString& listText, const CodeTable& languageTable) {
    return lookUp(listText, languageTable, false);
}

QString GetFormatCode(const QString& listText, const CodeTable& formatTable) {
    return lookUp(listText, formatTable, true);
}

QString GetSubformatCode(const QString& listText, const CodeTable& subformatTable) {
    return lookUp(listText, subformatTable, true);
}

}  // namespace orvane
