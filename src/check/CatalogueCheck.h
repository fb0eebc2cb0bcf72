// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace orvane::check {

// Checks a catalogue the way the viewer reads it (the parameter file, the index file and the
// volume folders under one home folder) and lists every problem found, with its file and line.
// Unlike the viewer, which stops at the first bad line, the check reads on to the end.

inline constexpr char16_t ParameterFileName[] = u"norvaparams.txt";
inline constexpr char16_t IndexFileName[] = u"norvaviewer.txt";

enum class Severity { Error, Warning };

// One kind per problem type. The names kindName gives are part of the program's output, which
// publishers' scripts read: never rename one.
enum class Kind {
    BadVolume,         // a volume the viewer cannot convert (its load stops there)
    Overflow,          // a position past 32,767 in a line (its load stops there)
    MissingSeparator,  // a line with fewer than seven ";::;"
    PathUndecodable,   // a path with fewer than two dashes: no format or subformat
    PathOutside,       // an absolute path, or one whose ".." climbs out of its volume folder
    MissingDocument,   // no file where the index says
    CaseMismatch,      // the file is there only when names match without regard to case
    OsType,            // a type other than "PDF", "RTF" and "HTML": handed to the desktop
    EmptyRtf,          // an RTF file our reader loads as empty text
    NotHtml,           // an HTML document whose file holds no HTML
    UnknownCode,       // a language, format or subformat code no parameter row names
    UnusedCode,        // a parameter row whose choice finds no document
    SectionOverflow,   // a section of more than 51 rows (the viewer's load stops there)
    RowWithoutBar,     // a row without "|" (the viewer's load stops there)
    Duplicate,         // a record equal in all seven fields to an earlier one
    Encoding,          // a data file whose text cannot all be read as written
    NoText,            // a document that holds no text the text search could find (a scan)
};

QString kindName(Kind kind);
QString severityName(Severity severity);
Severity severityOf(Kind kind);

struct Problem {
    QString file;  // relative to the home folder: one of the two data files
    qint64 line = 0;
    Severity severity = Severity::Error;
    Kind kind = Kind::BadVolume;
    QString message;
};

struct Summary {
    QString home;
    qint64 records = 0;
    std::map<qint16, qint64> volumes;
    std::map<QString, qint64> types;
    std::map<QString, qint64> languages;
    // The encoding each data file was read in, by file name.
    std::map<QString, QString> encodings;
    bool documentsLookedUp = false;
    // Why a data file (or the home folder) could not be read at all.
    QStringList unreadable;
    qint64 errors = 0;
    qint64 warnings = 0;
};

struct Options {
    // Looking up the documents costs a file-system call or more per record.
    bool lookUpDocuments = true;
};

struct Result {
    // In file order: the parameter file's first, then the index file's, each by line.
    std::vector<Problem> problems;
    Summary summary;

    // 2 when part of the catalogue could not be read, else 1 when a problem was found, else 0.
    int exitCode() const;
};

Result checkCatalogue(const QString& home, const Options& options = {});

// The two output forms. Text: "norvaviewer.txt:12: error: <message> [bad-volume]". JSON: one
// object per line, {"file":…,"line":…,"severity":…,"kind":…,"message":…}, in that key order,
// and last {"summary":{…}}.
QString problemText(const Problem& problem);
QByteArray problemJson(const Problem& problem);
QString summaryText(const Summary& summary);
QByteArray summaryJson(const Summary& summary);

}  // namespace orvane::check
