// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>

#include <functional>

#include "catalogue/DocumentIndex.h"

namespace orvane {

// How LoadIndexFile shares a file's lines between two threads: a file of `twoThreadsFrom`
// bytes or more is cut at the first LF at or after `cutFrom` (-1: 45% into the file), the lines
// before the cut read on this thread and the rest on another at the same time, into a store of
// its own that this thread then appends (which is why the other thread gets the larger part). Files
// without such a LF, smaller files, and a machine with one processor are read on one thread.
struct IndexLoadSplit {
    qint64 twoThreadsFrom = qint64(4) << 20;
    qint64 cutFrom = -1;
};

// Reads the index file at `path` into `index` (emptied first) as AddIndexLines reads its whole
// bytes, but a block of `blockSize` bytes at a time, so the file is never held whole beside its
// records. `note` is told 220 before the file is opened, 250 before each block is read and 260
// before its lines are. Raises the failures of reading the file (the records read before it kept)
// and of the first failing line (the records before it, and its own, kept). A large file's two
// halves are read on two threads (see IndexLoadSplit), with the same outcome: the same records,
// stored alike, and the same failure, after the same notes. When the second thread cannot be had,
// or something other than a line fails in either half (running out of memory, reading), the file is
// read again on one thread.
void LoadIndexFile(DocumentIndex& index, const QString& path, qsizetype blockSize,
                   const std::function<void(int)>& note = {}, const IndexLoadSplit& split = {});
inline constexpr qsizetype kIndexBlockSize = qsizetype(1) << 20;

}  // namespace orvane
