// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

#include "catalogue/DocumentIndex.h"
#include "catalogue/IndexLine.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"

// Index lines into records: one record per line, by the rules of catalogue/IndexLine.h.

namespace orvane {

// Appends a record for one index line (without its line end) and fills it from the line.
// Raises 13 or 6 for a bad volume and 6 for a position beyond 32,767; the record stays in the
// store with the fields set before the failure.
void AddIndexLine(DocumentIndex& index, const QString& line);

// Appends a record for each line of a data file's bytes (after any byte-order mark), exactly as
// AddIndexLine would for each decoded line, but straight from the bytes. `encoding` is what
// detectEncoding gives for the bytes. Stops at the first failure, raising it, with the failing
// line's record kept.
void AddIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding);

// A line that failed, as the line reader saw it.
struct IndexLineFailure {
    qint64 line = 0;          // from 1
    Failure failure;          // its number and description
    bool atPosition = false;  // a position past 32,767 (else the volume did not convert)
    qsizetype length = 0;     // the decoded line's length in characters (UTF-16 code units)
    QString volume;           // the volume field as the line holds it
};

// What reading on past failing lines tells, line by line.
struct IndexLinesReport {
    // Per line: its number of ";::;" separators (up to 7).
    std::vector<quint8> separators;
    std::vector<IndexLineFailure> failures;
};

// As AddIndexLines, but reading on to the end: every line becomes its record (line n record n),
// a failing line keeping the fields read before its failure, and every line's outcome goes to
// `report`. Raises only what is no line's fault (running out of memory).
void ReadIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding,
                    IndexLinesReport& report);

// Reads lines into a store, one record per line: short lines straight from the file's bytes,
// when each byte decodes on its own (`cutBytes`), and all others decoded first. What the
// functions above do for each line, for readers that take a file's lines block by block.
class IndexLineReader {
public:
    IndexLineReader(DocumentIndex& index, TextEncoding encoding, bool cutBytes);

    // Lines from now on are read in this encoding, their bytes cut directly or not.
    void setMode(TextEncoding encoding, bool cutBytes);

    // Appends the record of one line; true when the line failed.
    bool read(QByteArrayView line);

    // Of the last line read.
    int separators() const { return direct_ ? bytes_.separators : text_.separators; }
    qint32 failureNumber() const { return direct_ ? bytes_.failure : text_.failure; }
    IndexLineFailure failure(qint64 number) const;

private:
    struct Western;

    DocumentIndex& index_;
    TextEncoding encoding_;
    bool western_;
    bool cutBytes_;
    const Western& table_;
    std::vector<char> converted_;
    QString decoded_;
    QByteArrayView line_;
    bool direct_ = false;
    IndexLine<QByteArrayView> bytes_;
    IndexLine<QStringView> text_;
};

}  // namespace orvane
