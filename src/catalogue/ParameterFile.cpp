// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/ParameterFile.h"

#include "catalogue/CodeTables.h"
#include "platform/Blanks.h"

namespace orvane {

namespace {

struct Tag {
    QStringView text;
    ParameterSection opens;  // None for the closing tags
};

constexpr Tag kTags[] = {
    {u"<PLANT>", ParameterSection::Plant},         {u"<FORMAT>", ParameterSection::Format},
    {u"<SUBFORMAT>", ParameterSection::Subformat}, {u"<LANGUAGE>", ParameterSection::Language},
    {u"</PLANT>", ParameterSection::None},         {u"</FORMAT>", ParameterSection::None},
    {u"</SUBFORMAT>", ParameterSection::None},     {u"</LANGUAGE>", ParameterSection::None},
};

}  // namespace

ParameterReader::ParameterReader(const QString& path) : lines_(path) {}

// Gives false only when the file has no more lines; otherwise fills `line` afresh. A line matching
// one of the tags exactly switches the section, and any of the four closing tags ends whatever
// section is open.
bool ParameterReader::next(ParameterLine& line) {
    if (!lines_.next(text_)) {
        return false;
    }
    ++lineNumber_;
    line = ParameterLine();
    for (const Tag& tag : kTags) {
        if (text_ != tag.text) {
            continue;
        }
        section_ = tag.opens;
        // Opening PLANT keeps the row number and the section line of the section before it.
        if (tag.opens != ParameterSection::None && tag.opens != ParameterSection::Plant) {
            rowNumber_ = 0;
            sectionLine_ = lineNumber_;
        }
        line.kind = ParameterLine::Kind::Tag;
        line.section = section_;
        return true;
    }
    line.section = section_;
    // Lines in no section or in PLANT keep the default kind, Outside, with no row.
    if (section_ == ParameterSection::None || section_ == ParameterSection::Plant) {
        return true;
    }
    line.row = rowNumber_;
    // An empty line splits into no parts at all, so it has no code either.
    if (text_.isEmpty()) {
        line.kind = ParameterLine::Kind::BadRow;
        line.fault = ParameterLine::Fault::EmptyLine;
        return true;
    }
    // This check runs before the code is split off, so a line past the last row keeps an empty
    // code.
    if (rowNumber_ >= CodeTable::RowCount) {
        line.kind = ParameterLine::Kind::BadRow;
        line.fault = ParameterLine::Fault::TooManyRows;
        return true;
    }
    const qsizetype bar = text_.indexOf(u'|');
    const QStringView codePart = bar < 0 ? QStringView(text_) : QStringView(text_).first(bar);
    line.code = trimSpaces(codePart).toString();
    if (bar < 0) {
        line.kind = ParameterLine::Kind::BadRow;
        line.fault = ParameterLine::Fault::NoBar;
        return true;
    }
    const QStringView rest = QStringView(text_).sliced(bar + 1);
    const qsizetype secondBar = rest.indexOf(u'|');
    line.description = trimSpaces(secondBar < 0 ? rest : rest.first(secondBar)).toString();
    // A LANGUAGE row may keep an empty description; the other sections copy the code into it.
    if (line.description.isEmpty() && section_ != ParameterSection::Language) {
        line.description = line.code;
    }
    line.kind = ParameterLine::Kind::Row;
    // Only whole rows advance the count, so the row after a bad one takes the same row number.
    ++rowNumber_;
    return true;
}

}  // namespace orvane
