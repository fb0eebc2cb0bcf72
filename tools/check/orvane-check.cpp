// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// orvane-check: checks a catalogue (parameter file, index file, volume folders) with the
// viewer's own readers and rules, before it ships. See --help and orvane-check(1).

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "check/CatalogueCheck.h"

namespace {

// Printed to standard error with status 2 when an argument is unexpected or no HOME is given.
const char kUsage[] = "usage: orvane-check [--json] [--no-documents] HOME\n";

// Printed to standard output with status 0 for -h or --help; its list of kinds and statuses is
// plain text, so it changes only by hand.
const char kHelp[] = R"(usage: orvane-check [--json] [--no-documents] HOME

Checks a catalogue before it ships, with the viewer's own readers and rules. HOME is
the catalogue's home folder: it holds the parameter file norvaparams.txt, the index
file norvaviewer.txt and one folder per CD volume, named by the volume number (1, 2,
...). A document of volume V lies at HOME/V/ followed by its path from the index
(backslashes in the index stand for folder separators).

Unlike the viewer, which stops loading at the first bad line, the check reads every
line to the end and reports every problem it finds, each with its file (relative to
HOME) and line number:

  file:line: severity: message [kind]

Options:
  --json          one JSON object per problem, one per line:
                    {"file":...,"line":...,"severity":"error"|"warning",
                     "kind":...,"message":...}
                  and last a summary object {"summary":{...}}.
  --no-documents  skip the look-ups of the document files (and so the kinds
                  missing-document, case-mismatch, empty-rtf, not-html and no-text); the
                  look-ups cost a file-system call or more per line.
  -h, --help      this text.

Kinds (stable names; E = error, W = warning):
  norvaviewer.txt, per line:
    bad-volume         E  the volume (sixth field) is no whole number, or lies outside
                          -32,768..32,767: the viewer's load stops at this line
    overflow           E  a field begins or ends past character 32,767 of its line: the
                          viewer's load stops at this line
    missing-separator  E  fewer than seven ";::;" (every field, the last included, is
                          followed by one): the fields after the gap stay empty
    path-undecodable   E  the path has fewer than two dashes, or is empty: the format
                          and subformat are the two dash-separated segments before the
                          last dash ("SDS\AC1001-EN-SDS-GHS-01.rtf" is format SDS,
                          subformat GHS), so no format or subformat choice finds it
    path-outside       E  the path is absolute or climbs out of its volume folder with
                          "..": the viewer refuses it
    missing-document   E  no file at HOME/V/path
    case-mismatch      W  the file is there only when letter case is ignored
    os-type            W  the type is not exactly "PDF", "RTF" or "HTML" (letter case
                          counts): the viewer hands the file to the desktop's
                          application instead of showing it
    empty-rtf          E  an "RTF" document that the viewer's RTF reader loads as empty
                          text: the viewer reports it missing
    not-html           E  an "HTML" document whose file holds no HTML
    no-text            W  a document from which no text can be read (a scanned PDF, an
                          RTF, HTML or text file without a word, a file that breaks
                          the text reader): "Text in Document" never finds it
    unknown-code       E  a language code, or a format or subformat segment of a path,
                          that no row of the parameter file names (letter case aside);
                          reported once per code, at its first line, with its count
    duplicate          W  a line equal in all seven fields to an earlier one
  norvaparams.txt, per row:
    row-without-bar    E  a row (or an empty line) without "|" inside a <FORMAT>,
                          <SUBFORMAT> or <LANGUAGE> section: the viewer's load stops
                          there. Tags count only written exactly, in capitals, alone on
                          their line.
    section-overflow   E  a 52nd row in one section: a section holds at most 51 rows;
                          the viewer's load stops there
    unused-code        W  a row whose choice finds no document with the viewer's search
                          (a language row finds the documents whose language code
                          contains its code; a format or subformat row those whose
                          segment equals its code, letter case aside, or whose path holds
                          the code between two dashes), or a row with an empty code
  either file:
    encoding           W  part of the file cannot be read as written: a file read as
                          Windows-1252 because some of its lines are not UTF-8 while
                          others are (those show garbled), or a file with a UTF-8
                          byte-order mark holding bytes that are not UTF-8

Both data files are read as UTF-8 when they carry a UTF-8 byte-order mark or are valid
UTF-8 throughout, and as Windows-1252 otherwise; the summary tells which encoding
each was read in. A bad row or line is reported and then left out, and the check
goes on as if it were not there.

The summary tells the records per volume, type and language, the encodings, and the
number of errors and warnings.

Exit status:
  0  the catalogue is clean: no error and no warning
  1  problems were found
  2  the catalogue could not be read (HOME is no folder, or a data file is missing or
     unreadable; what could be read is still checked), or the command line is wrong
)";

// fwrite with an explicit size writes the bytes whole, zero bytes included, through stdout's
// buffer; a literal such as "\n" converts to QByteArray first.
void write(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

}  // namespace

// The check runs once and completely before anything is printed; this function itself decides only
// the statuses 0 for help and 2 for a bad command line.
int main(int argc, char* argv[]) {
    bool json = false;
    bool documents = true;
    const char* home = nullptr;
    // Options and HOME may come in any order and are compared exactly: "--json=1" or "-j" begins
    // with a dash and is refused.
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        if (std::strcmp(arg, "--json") == 0) {
            json = true;
        } else if (std::strcmp(arg, "--no-documents") == 0) {
            documents = false;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Help returns at once; later arguments go unexamined, while an earlier bad one has
            // already ended the run.
            std::fputs(kHelp, stdout);
            return 0;
        } else if (std::strcmp(arg, "--") == 0 && k + 1 == argc - 1 && home == nullptr) {
            home = argv[++k];
        } else if (arg[0] == '-' || home != nullptr) {
            std::fprintf(stderr, "orvane-check: unexpected argument '%s'\n%s", arg, kUsage);
            return 2;
        } else {
            home = arg;
        }
    }
    if (home == nullptr) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // The RTF reader's text documents need no GUI application, so no display either.
    QCoreApplication app(argc, argv);

    orvane::check::Options options;
    options.lookUpDocuments = documents;
    // HOME is decoded from the local 8-bit encoding it was passed in.
    const orvane::check::Result result =
        orvane::check::checkCatalogue(QString::fromLocal8Bit(home), options);

    // A static 64 KiB buffer makes stdout fully buffered even on a terminal, so many problem lines
    // leave in few writes; setvbuf must precede any output on the stream, and none has come on
    // this path.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    // One line per problem, in the result's order: a JSON object with --json, else the file:line
    // text form as UTF-8.
    for (const orvane::check::Problem& problem : result.problems) {
        write(json ? orvane::check::problemJson(problem)
                   : orvane::check::problemText(problem).toUtf8());
        write("\n");
    }
    // JSON puts the summary object straight after the problems as the last line; text separates it
    // by a blank line, and only when problems were printed.
    if (json) {
        write(orvane::check::summaryJson(result.summary));
    } else {
        if (!result.problems.empty()) {
            write("\n");
        }
        write(orvane::check::summaryText(result.summary).toUtf8());
    }
    write("\n");
    // Flushing first puts the whole report ahead of the stderr lines below when both go to one
    // terminal.
    std::fflush(stdout);
    // Each reason a file could not be read goes to standard error after the report rather than in
    // place of it, since what could be read was still checked.
    for (const QString& reason : result.summary.unreadable) {
        std::fprintf(stderr, "orvane-check: %s\n", reason.toLocal8Bit().constData());
    }
    // The status comes from the result, so the 0, 1 and 2 meanings beyond the command line are
    // decided by the check library.
    return result.exitCode();
}
