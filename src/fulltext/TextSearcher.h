// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "fulltext/DocumentSet.h"

namespace orvane::fulltext {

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
