// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "fulltext/DocumentSet.h"

namespace orvane::fulltext {

// Where the index of a catalogue lives: $XDG_CACHE_HOME/orvane/<last folder name>-<hash of the
// whole path>, one database per catalogue folder.
QString defaultIndexFolder(const QString& home);
// A prebuilt index shipped with the catalogue, beside its data files.
QString prebuiltIndexFolder(const QString& home);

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
    int jobs = 2;            // extraction threads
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

// The text search over a catalogue's index (its own and a prebuilt one), on one thread.
class TextSearcher {
public:
    TextSearcher(QString indexFolder, QString prebuiltFolder);
    ~TextSearcher();
    TextSearcher(const TextSearcher&) = delete;
    TextSearcher& operator=(const TextSearcher&) = delete;

    // Takes the documents to search among, and what has been committed since the last call.
    void refresh(std::shared_ptr<const DocumentSet> documents);

    // The documents indexed at their current version so far.
    qint64 indexedCount() const;
    qint64 totalCount() const;
    bool isOpen() const;

    // Per document of the set: whether it holds every word of the query (see parseQuery). A
    // query without words matches every document.
    std::vector<char> match(const QString& typed);

    // The query with each word that no document holds replaced by the nearest indexed
    // spelling, or "" when there is no such spelling.
    QString suggestion(const QString& typed);

private:
    struct State;
    std::unique_ptr<State> d;
};

}  // namespace orvane::fulltext
