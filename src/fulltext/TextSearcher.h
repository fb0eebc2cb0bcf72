// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "fulltext/DocumentSet.h"
#include "fulltext/Passage.h"
#include "fulltext/QueryParser.h"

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

    // Per document of the set: its weight for the query (see parseTextQuery), -1 when it does
    // not match. The weight is BM25's: the more of the query's rarer words a document holds,
    // in less text, the higher. A query without words matches every document, at weight 0;
    // one of exclusions only matches none.
    std::vector<float> weights(const QString& typed);
    // Per document of the set: whether it matches (its weight is not -1).
    std::vector<char> match(const QString& typed);

    // The passage of one document of the set for a parsed query (see bestPassage): from the
    // text the index keeps of a PDF, else read again from its file (documentPassage).
    std::vector<PassageSpan> passage(qint32 document, const QueryNode& query);

    // The typed text with each word that no document holds replaced by the nearest indexed
    // spelling, operators, quotes and numbers kept as typed, or "" when no word changed.
    QString suggestion(const QString& typed);

private:
    struct State;
    std::unique_ptr<State> d;
};

}  // namespace orvane::fulltext
