// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QtGlobal>

#include <string>
#include <unordered_map>
#include <vector>

namespace orvane::fulltext {

class DocumentSet;

// A document as an index holds it: the version it was read at and its number there.
struct IndexedEntry {
    std::string version;
    quint32 docid = 0;
};
// An index's documents by key.
using IndexEntries = std::unordered_map<std::string, IndexedEntry>;

// What a build does with the documents, worked out before anything is written.
struct BuildPlan {
    // A document to read: new, or changed since the own index took it.
    struct Read {
        qint32 document = 0;   // in the set
        quint32 replaces = 0;  // the own index's document of its old version; 0 for none
    };
    // A document of the own index that is no longer wanted there.
    struct Drop {
        std::string key;
        bool shipped = false;  // the prebuilt index holds it (else it is gone from the catalogue)
    };
    std::vector<Read> toRead;
    std::vector<Drop> toDrop;
    qint64 current = 0;  // documents that either index holds at their current version
};

// A document that the prebuilt index holds at its current version is left to that index (and
// dropped from the own one); one that the own index holds at its current version is kept; any
// other is read, in the place of its old version if the own index has one. What the own index
// holds of documents that the catalogue no longer has is dropped.
BuildPlan planBuild(const DocumentSet& set, const IndexEntries& own, const IndexEntries& prebuilt);

}  // namespace orvane::fulltext
