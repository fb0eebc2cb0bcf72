// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QtGlobal>

#include <xapian.h>

#include <string>
#include <vector>

#include "fulltext/QueryParser.h"

// What the text search asks the database for: the one place a parsed query becomes a Xapian
// query. Inside the full-text library only: it names Xapian.

namespace orvane::fulltext {

// A prefix finds at most this many words, the most frequent ones: beyond them a search would
// spend its time on words that only a handful of documents hold.
inline constexpr Xapian::termcount MaxPrefixWords = 5000;

// The database query for a parsed text query over documents in the languages of `stemmers`:
// a word is found as it is, and by its stem in the documents of each of those languages.
Xapian::Query textQuery(const QueryNode& node, const std::vector<std::string>& stemmers);

// Each matching document's weight for the query (BM25: the more of the rarer words, the higher),
// at docidToDocument[docid] of the result; -1 for the others. The match is not put in order
// here: that costs as much again as the match, and the caller orders records anyway.
std::vector<float> documentWeights(const Xapian::Database& db, const Xapian::Query& query,
                                   const std::vector<qint32>& docidToDocument, size_t documents);

}  // namespace orvane::fulltext
