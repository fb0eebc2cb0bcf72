#include "catalogue/CodeTables.h"
#include "check/CheckParts.h"
#include "platform/Blanks.h"
#include "platform/Failure.h"

// The parameter file read with the viewer's rules, reading on where the viewer's load stops.
//
// The viewer's reader (ReadParameterFile) stops at the first bad row, and its tag and row rules
// are its own, so this scan keeps a minimal copy of them: a tag is one of the eight tag lines,
// matched exactly; inside a FORMAT, SUBFORMAT or LANGUAGE section every other line is a row, the
// code before the first "|" and the description up to the second, both trimmed of spaces, a
// format's or subformat's empty description standing in for its code; an opening tag restarts
// its table at row 0. A bad row is reported and then left out, as if the line were not there.
// When the file has no bad row, the viewer's own reader fills the rows the check goes on with
// (the tests hold the two to the same tables).

namespace orvane::check {

using namespace Qt::StringLiterals;

QString sectionTag(TableKind kind) {
    switch (kind) {
        case TableKind::Language:
            return u"<LANGUAGE>"_s;
        case TableKind::Format:
            return u"<FORMAT>"_s;
        case TableKind::Subformat:
            return u"<SUBFORMAT>"_s;
    }
    return {};
}

namespace {

enum class Section { None, Plant, Format, Subformat, Language };

struct Tag {
    QStringView text;
    Section opens;
    bool closes;
};

constexpr Tag kTags[] = {
    {u"<PLANT>", Section::Plant, false},         {u"<FORMAT>", Section::Format, false},
    {u"<SUBFORMAT>", Section::Subformat, false}, {u"<LANGUAGE>", Section::Language, false},
    {u"</PLANT>", Section::None, true},          {u"</FORMAT>", Section::None, true},
    {u"</SUBFORMAT>", Section::None, true},      {u"</LANGUAGE>", Section::None, true},
};

const Tag* findTag(QStringView line) {
    for (const Tag& tag : kTags) {
        if (line == tag.text) {
            return &tag;
        }
    }
    return nullptr;
}

// A line that would be a tag but for letter case or blanks around it.
bool looksLikeTag(QStringView line) {
    const QStringView trimmed = line.trimmed();
    for (const Tag& tag : kTags) {
        if (trimmed.compare(tag.text, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

TableKind tableOf(Section section) {
    switch (section) {
        case Section::Language:
            return TableKind::Language;
        case Section::Subformat:
            return TableKind::Subformat;
        default:
            return TableKind::Format;
    }
}

const CodeTable& viewerTable(const CodeTables& tables, TableKind kind) {
    switch (kind) {
        case TableKind::Language:
            return tables.LanguageTable;
        case TableKind::Format:
            return tables.FormatTable;
        case TableKind::Subformat:
            return tables.SubformatTable;
    }
    return tables.FormatTable;
}

const QString kStops = u"; the viewer's load stops here, leaving this and every later row out"_s;

}  // namespace

void scanParameterFile(const QString& path, ParameterScan& scan, std::vector<Problem>& problems) {
    const QString file = QString::fromUtf16(ParameterFileName);
    const QByteArray bytes = readFileBytes(path);
    scan.encoding = detectEncoding(bytes);
    checkEncoding(file, bytes, problems);

    TextLines lines(path);
    Section section = Section::None;
    int rowNumber = 0;
    qint64 sectionLine = 0;
    bool overflowReported = false;
    bool badRow = false;
    QString line;
    for (qint64 lineNumber = 1; lines.next(line); ++lineNumber) {
        if (const Tag* tag = findTag(line)) {
            if (tag->closes) {
                section = Section::None;
            } else {
                section = tag->opens;
                // PLANT rows are not counted, so opening it leaves the row number alone.
                if (section != Section::Plant) {
                    rowNumber = 0;
                    sectionLine = lineNumber;
                    overflowReported = false;
                }
            }
            continue;
        }
        if (section == Section::None || section == Section::Plant) {
            continue;
        }
        const TableKind table = tableOf(section);
        const QString where = u" in the " + sectionTag(table) + u" section opened at line " +
                              QString::number(sectionLine);
        if (line.isEmpty()) {
            problems.push_back(makeProblem(
                file, lineNumber, Kind::RowWithoutBar,
                u"empty line" + where + u": a row needs a code, \"|\" and a description" + kStops));
            badRow = true;
            continue;
        }
        if (rowNumber >= CodeTable::RowCount) {
            if (!overflowReported) {
                problems.push_back(makeProblem(file, lineNumber, Kind::SectionOverflow,
                                               u"row " + QString::number(rowNumber + 1) + where +
                                                   u": a section holds at most 51 rows" + kStops));
                overflowReported = true;
            }
            badRow = true;
            ++rowNumber;
            continue;
        }
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0) {
            QString message = u"row \"" + line + u"\"" + where +
                              u" has no \"|\" between its code and its description";
            if (looksLikeTag(line)) {
                message += u" (a tag must be written exactly, in capitals and without blanks)";
            }
            problems.push_back(
                makeProblem(file, lineNumber, Kind::RowWithoutBar, message + kStops));
            badRow = true;
            continue;
        }
        ParameterRow row;
        row.code = trimSpaces(QStringView(line).first(bar)).toString();
        const QStringView rest = QStringView(line).sliced(bar + 1);
        const qsizetype secondBar = rest.indexOf(u'|');
        row.description = trimSpaces(secondBar < 0 ? rest : rest.first(secondBar)).toString();
        if (row.description.isEmpty() && table != TableKind::Language) {
            row.description = row.code;
        }
        row.line = lineNumber;
        auto& rows = scan.tables[size_t(table)];
        if (rows.size() <= size_t(rowNumber)) {
            rows.resize(size_t(rowNumber) + 1);
        }
        rows[size_t(rowNumber)] = row;
        ++rowNumber;
    }

    if (badRow) {
        return;
    }
    // A sound file: the rows are taken as the viewer's own reader stores them.
    CodeTables tables;
    ParameterLists lists;
    ReadParameterFile(path, tables, lists);
    for (int k = 0; k < TableKindCount; ++k) {
        auto& rows = scan.tables[size_t(k)];
        const CodeTable& viewer = viewerTable(tables, TableKind(k));
        for (size_t n = 0; n < rows.size(); ++n) {
            rows[n].code = viewer.row(int(n)).Code;
            rows[n].description = viewer.row(int(n)).Description;
        }
    }
}

}  // namespace orvane::check
