// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <functional>

#include "formats/ExtractionWorker.h"
#include "fulltext/DocumentSet.h"

// Building a catalogue's full-text index: its writer.

namespace orvane::fulltext {

struct BuildCounts {
    qint64 total = 0;     // documents of the catalogue that can be reached
    qint64 current = 0;   // already in an index, unchanged
    qint64 read = 0;      // read in this run
    qint64 withText = 0;  // of those read: words indexed
    qint64 noText = 0;
    qint64 failed = 0;
    qint64 leftOut = 0;
    qint64 dropped = 0;    // gone from the catalogue, dropped from the index
    bool rebuilt = false;  // a damaged database was found and built anew
};

enum class BuildState {
    Done,         // the index is complete
    Stopped,      // asked to stop part way; what was read is kept
    Busy,         // another process is writing this index
    Unavailable,  // the index folder cannot be written
};

struct BuildResult {
    BuildState state = BuildState::Done;
    QString message;  // why, for Busy and Unavailable
    BuildCounts counts;
};

struct BuildOptions {
    QString indexFolder;     // the database written
    QString prebuiltFolder;  // read only; may be "" or missing
    int jobs = 2;            // extraction threads, each with a text reader process
    // The text reader processes: which program, and the time a document may take.
    formats::WorkerSettings readers;
    // Called on the building thread after each batch: documents done (current ones included)
    // and the total.
    std::function<void(qint64 done, qint64 total)> progress;
    // Asks the extraction to hold back for a while, or to stop.
    const WorkControl* control = nullptr;
    // Failed and other documents, one call each, for tools that list them.
    std::function<void(const SourceDocument&, const Extraction&)> report;
};

// Brings the index up to date with the documents: reads what is new or changed (size or
// modification time), drops what is gone, and leaves the rest. Never raises.
BuildResult buildIndex(const DocumentSet& documents, const BuildOptions& options);

}  // namespace orvane::fulltext
