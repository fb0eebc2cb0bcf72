// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <xapian.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/TextExtraction.h"
#include "fulltext/DocumentSet.h"

// One document's text as the index takes it: its words, their stems and its spellings, in a
// Xapian document. Inside the full-text library only: it names Xapian.

namespace orvane::fulltext {

// The words of one document, ready for the database.
struct PreparedDocument {
    size_t position = 0;    // in the list of documents read
    Extraction extraction;  // what reading it came to (its text dropped: the words are below)
    Xapian::Document document;
    std::vector<std::string> spellings;
};

// A stemmer with the stems it has worked out so far: the words of data sheets repeat from
// sheet to sheet.
struct Stemmer {
    Xapian::Stem stem;
    std::unordered_map<std::string, std::string> known;

    const std::string& operator()(const std::string& word) {
        auto found = known.find(word);
        if (found == known.end()) {
            if (known.size() > 500000) {
                known.clear();
            }
            found = known.emplace(word, stem(word)).first;
        }
        return found->second;
    }
};
// One thread's stemmers, by name.
using Stemmers = std::map<std::string, Stemmer>;

// The database's document for what reading `source` came to. Each thread that prepares
// documents keeps stemmers of its own.
PreparedDocument prepareDocument(size_t position, const SourceDocument& source,
                                 Extraction&& extraction, Stemmers& stemmers);

}  // namespace orvane::fulltext
