// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/TextFile.h"

// How the parameter file is read: the one reader of its tags and rows. A tag is one of eight
// whole lines, matched exactly ("<format>" or "<FORMAT> " are no tags): "<PLANT>",
// "<FORMAT>", "<SUBFORMAT>", "<LANGUAGE>" open a section, "</PLANT>" and the others close
// it. Inside a FORMAT, SUBFORMAT or LANGUAGE section every other line is a row: the code
// before the first "|" and the description up to the second, both trimmed of spaces; a
// format's or subformat's empty description stands in for its code. Opening one of those
// sections restarts its table at row 0 (PLANT rows are not counted, so opening it leaves the
// row number alone). A section holds rows 0 to 50.

namespace orvane {

enum class ParameterSection { None, Plant, Format, Subformat, Language };

struct ParameterLine {
    enum class Kind {
        Tag,      // opens or closes a section
        Outside,  // a line outside any section with rows: ignored
        Row,      // a row read whole
        BadRow,   // a row the viewer's load stops at (failure 9)
    };
    enum class Fault {
        None,
        EmptyLine,    // no code at all
        TooManyRows,  // past the 51st row of its section
        NoBar,        // no "|" after the code (the code is read all the same)
    };
    Kind kind = Kind::Outside;
    Fault fault = Fault::None;
    // The section the line lies in (after a tag: the one it opens, None when it closes one).
    ParameterSection section = ParameterSection::None;
    int row = 0;  // the table row a row takes (or would take)
    QString code;
    QString description;
};

// Reads the file line by line. A bad row is reported and does not count as a row, so a caller
// that reads on goes on as if the line were not there.
class ParameterReader {
public:
    // Raises the failures of reading the file.
    explicit ParameterReader(const QString& path);

    bool next(ParameterLine& line);
    // The number of the last line read, from 1.
    qint64 lineNumber() const { return lineNumber_; }
    // The line where the section the last line lies in was opened.
    qint64 sectionLine() const { return sectionLine_; }
    // The text of the last line read.
    const QString& text() const { return text_; }
    TextEncoding encoding() const { return lines_.encoding(); }

private:
    TextLines lines_;
    QString text_;
    qint64 lineNumber_ = 0;
    qint64 sectionLine_ = 0;
    ParameterSection section_ = ParameterSection::None;
    int rowNumber_ = 0;
};

}  // namespace orvane
