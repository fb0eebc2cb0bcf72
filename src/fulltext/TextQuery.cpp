// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/TextQuery.h"

namespace orvane::fulltext {

namespace {

// A word: the word itself, or in a document of a language whose stemmer gives it a stem, a word
// with that stem.
Xapian::Query wordQuery(const std::string& word, const std::vector<std::string>& stemmers) {
    std::vector<Xapian::Query> alternatives{Xapian::Query(word)};
    bool digit = false;
    for (const char c : word) {
        digit = digit || (c >= '0' && c <= '9');
    }
    if (!digit && word.find('-') == std::string::npos) {
        for (const std::string& name : stemmers) {
            const Xapian::Stem stem(name);
            const std::string stemmed = stem(word);
            if (stemmed.empty()) {
                continue;
            }
            // A document of this language holds a word with this stem: another word, whose
            // stem is written, or the stem itself as a word when it is its own stem.
            alternatives.emplace_back(stemPrefix(name) + stemmed);
            if (stemmed != word && stem(stemmed) == stemmed) {
                alternatives.emplace_back(Xapian::Query::OP_AND, Xapian::Query(stemmed),
                                          Xapian::Query(languageTerm(name)));
            }
        }
    }
    return Xapian::Query(Xapian::Query::OP_OR, alternatives.begin(), alternatives.end());
}

}  // namespace

Xapian::Query textQuery(const std::vector<QueryPart>& parts,
                        const std::vector<std::string>& stemmers) {
    std::vector<Xapian::Query> all;
    for (const QueryPart& part : parts) {
        if (part.phrase) {
            std::vector<Xapian::Query> words;
            for (const std::string& word : part.words) {
                words.emplace_back(word);
            }
            all.emplace_back(Xapian::Query::OP_PHRASE, words.begin(), words.end(),
                             Xapian::termcount(words.size()));
        } else {
            all.push_back(wordQuery(part.words.front(), stemmers));
        }
    }
    return Xapian::Query(Xapian::Query::OP_AND, all.begin(), all.end());
}

}  // namespace orvane::fulltext
