/*
 * Reads the parameter file line by line through ParameterReader and keeps in scan.tables the rows
 * that the viewer's tables would end up with. checkEncoding first runs over the raw bytes. After
 * that, each line's fault decides which problem is reported, and tag lines and lines outside any
 * section are passed over. A faulty row is reported and skipped, so the rows after it are still
 * read. A good row is stored at its row index, so a section that comes again overwrites the
 * earlier rows in place. sectionTag and looksLikeTag only shape the message text.
 */
#include "catalogue/CodeTables.h"
#include "catalogue/ParameterFile.h"
#include "check/CheckParts.h"

// The parameter file read with the viewer's own reader (ParameterReader), reading on where the
// viewer's load stops: a bad row is reported and then left out, as if the line were not there.

namespace orvane::check {

using namespace Qt::StringLiterals;

// Gives the opening tag used to name a section in messages.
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

// The eight tags, for telling a line that nearly is one.
constexpr QStringView kTags[] = {u"<PLANT>",  u"<FORMAT>",  u"<SUBFORMAT>",  u"<LANGUAGE>",
                                 u"</PLANT>", u"</FORMAT>", u"</SUBFORMAT>", u"</LANGUAGE>"};

// A line that would be a tag but for letter case or blanks around it.
bool looksLikeTag(QStringView line) {
    const QStringView trimmed = line.trimmed();
    for (const QStringView tag : kTags) {
        if (trimmed.compare(tag, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Every section other than Language and Subformat is filed under the Format table.
TableKind tableOf(ParameterSection section) {
    switch (section) {
        case ParameterSection::Language:
            return TableKind::Language;
        case ParameterSection::Subformat:
            return TableKind::Subformat;
        default:
            return TableKind::Format;
    }
}

// Appended to each problem that would stop the viewer's load, since the viewer drops that row and
// all the rows after it.
const QString kStops = u"; the viewer's load stops here, leaving this and every later row out"_s;

}  // namespace

void scanParameterFile(const QString& path, ParameterScan& scan, std::vector<Problem>& problems) {
    const QString file = QString::fromUtf16(ParameterFileName);
    const QByteArray bytes = readFileBytes(path);
    scan.encoding = detectEncoding(bytes);
    checkEncoding(file, bytes, problems);

    ParameterReader reader(path);
    // Holds the opening line of the section whose overflow was last reported, 0 meaning none yet.
    // This keeps it to one problem per section although every row past the 51st faults. A 55-row
    // section is reported once, as row 52.
    qint64 overflowSection = 0;  // the section whose overflow was reported
    ParameterLine line;
    while (reader.next(line)) {
        if (line.kind == ParameterLine::Kind::Tag || line.kind == ParameterLine::Kind::Outside) {
            continue;
        }
        const qint64 lineNumber = reader.lineNumber();
        const TableKind table = tableOf(line.section);
        // The section is named by its table's tag, so a section filed under Format is named
        // "<FORMAT>" here.
        const QString where = u" in the " + sectionTag(table) + u" section opened at line " +
                              QString::number(reader.sectionLine());
        switch (line.fault) {
            case ParameterLine::Fault::EmptyLine:
                problems.push_back(
                    makeProblem(file, lineNumber, Kind::RowWithoutBar,
                                u"empty line" + where +
                                    u": a row needs a code, \"|\" and a description" + kStops));
                continue;
            case ParameterLine::Fault::TooManyRows:
                if (overflowSection != reader.sectionLine()) {
                    problems.push_back(makeProblem(file, lineNumber, Kind::SectionOverflow,
                                                   u"row " + QString::number(line.row + 1) + where +
                                                       u": a section holds at most 51 rows" +
                                                       kStops));
                    overflowSection = reader.sectionLine();
                }
                continue;
            case ParameterLine::Fault::NoBar: {
                QString message = u"row \"" + reader.text() + u"\"" + where +
                                  u" has no \"|\" between its code and its description";
                // Catches rows such as "<format>" or " <FORMAT> " that the reader did not take as
                // a tag and so read as a row without a bar.
                if (looksLikeTag(reader.text())) {
                    message += u" (a tag must be written exactly, in capitals and without blanks)";
                }
                problems.push_back(
                    makeProblem(file, lineNumber, Kind::RowWithoutBar, message + kStops));
                continue;
            }
            case ParameterLine::Fault::None:
                break;
        }
        auto& rows = scan.tables[size_t(table)];
        if (rows.size() <= size_t(line.row)) {
            rows.resize(size_t(line.row) + 1);
        }
        rows[size_t(line.row)] = ParameterRow{line.code, line.description, lineNumber};
    }
}

}  // namespace orvane::check
