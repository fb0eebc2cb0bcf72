// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

#include "catalogue/DocumentIndex.h"
#include "check/CatalogueCheck.h"
#include "platform/TextFile.h"

// The pieces of the check, each over one file.

namespace orvane::check {

Problem makeProblem(const QString& file, qint64 line, Kind kind, const QString& message);

// Warns about text that the encoding a data file is read in turns into something else: a file
// read in the Western code page because some of its lines are not UTF-8 although others are
// (those show garbled), and a UTF-8 file whose byte-order mark promises more than it holds.
void checkEncoding(const QString& file, QByteArrayView bytes, std::vector<Problem>& problems);

enum class TableKind { Language, Format, Subformat };
inline constexpr int TableKindCount = 3;
QString sectionTag(TableKind kind);

struct ParameterRow {
    QString code;
    QString description;
    qint64 line = 0;
};

struct ParameterScan {
    TextEncoding encoding = TextEncoding::Windows1252;
    // The rows as the viewer's tables hold them once the whole file is read, row k at k: a
    // section that comes again overwrites the rows of the one before.
    std::array<std::vector<ParameterRow>, TableKindCount> tables;
};

// Reads the parameter file at `path`, adding a problem for every row the viewer's load would
// stop at and reading on past it. Raises the failure of reading the file itself.
void scanParameterFile(const QString& path, ParameterScan& scan, std::vector<Problem>& problems);

struct IndexScan {
    TextEncoding encoding = TextEncoding::Windows1252;
    // One record per line, line n being record n, exactly as the viewer loads it; a line the
    // viewer's load stops at keeps the fields set before the failure.
    DocumentIndex index;
    // Per line: its number of ";::;" separators (up to 7), and LoadFailed. For a line the
    // viewer's load stops at, the count is that of the fields the record kept.
    std::vector<quint8> lines;
};
inline constexpr quint8 SeparatorCountMask = 0x0F;
inline constexpr quint8 LoadFailed = 0x10;
inline constexpr int FullSeparatorCount = 7;

// Reads the index file at `path`, adding a problem for every line the viewer's load would stop
// at (reading on past it) and for every line missing separators. Raises the failure of reading
// the file itself.
void scanIndexFile(const QString& path, IndexScan& scan, std::vector<Problem>& problems);

}  // namespace orvane::check
