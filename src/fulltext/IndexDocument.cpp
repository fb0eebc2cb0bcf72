// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/IndexDocument.h"

#include <utility>

#include "fulltext/IndexDatabase.h"
#include "fulltext/Terms.h"

namespace orvane::fulltext {

namespace {

char outcomeCode(Outcome outcome) {
    switch (outcome) {
        case Outcome::Text:
            return 't';
        case Outcome::NoText:
            return 'n';
        case Outcome::LeftOut:
            return 'l';
        case Outcome::Failed:
            break;
    }
    return 'f';
}

}  // namespace

PreparedDocument prepareDocument(size_t position, const SourceDocument& source,
                                 Extraction&& extraction, Stemmers& stemmers) {
    PreparedDocument out;
    out.position = position;
    out.extraction = std::move(extraction);
    Xapian::Document& doc = out.document;
    const std::string key = utf8(source.key);
    doc.add_value(KeySlot, key);
    doc.add_value(VersionSlot, utf8(source.version()));
    doc.add_value(OutcomeSlot, std::string(1, outcomeCode(out.extraction.outcome)));
    doc.add_boolean_term(uniqueTerm(key));
    if (out.extraction.outcome != Outcome::Text) {
        return out;
    }
    Stemmer* stem = nullptr;
    std::string prefix;
    if (!source.stemmer.empty()) {
        auto found = stemmers.find(source.stemmer);
        if (found == stemmers.end()) {
            found =
                stemmers.emplace(source.stemmer, Stemmer{Xapian::Stem(source.stemmer), {}}).first;
        }
        stem = &found->second;
        prefix = stemPrefix(source.stemmer);
        doc.add_boolean_term(languageTerm(source.stemmer));
    }
    // Each word at its place. (A term for each two neighbouring words made phrases of common
    // words fast, but tripled the build's time and doubled the database: phrases look at the
    // places of their words instead.)
    for (const Token& token : tokenize(out.extraction.text)) {
        doc.add_posting(token.term, token.position);
    }
    // The words of a sheet repeat: each distinct word is stemmed and kept for the spelling
    // data once, and its stem goes in once with its count. The document has them counted
    // already: its terms without a digit or a hyphen, as the search takes them (the terms
    // above start with a capital). A stem that is the word itself is not written: the word is
    // there, and the language's term tells the search which stemmer it belongs to (see
    // wordQuery). That leaves out three stems in five of the generated sheets.
    std::vector<std::pair<std::string, Xapian::termcount>> words;
    for (Xapian::TermIterator term = doc.termlist_begin(); term != doc.termlist_end(); ++term) {
        std::string word = *term;
        const bool prefixed = !word.empty() && word.front() >= 'A' && word.front() <= 'Z';
        if (!prefixed && word.find_first_of("0123456789-") == std::string::npos) {
            words.emplace_back(std::move(word), term.get_wdf());
        }
    }
    out.spellings.reserve(words.size());
    for (auto& [word, count] : words) {
        if (stem != nullptr) {
            const std::string& stemmed = (*stem)(word);
            if (!stemmed.empty() && stemmed != word) {
                doc.add_term(prefix + stemmed, count);
            }
        }
        if (word.size() > 2) {
            out.spellings.push_back(std::move(word));
        }
    }
    // A PDF's text is kept for its passages: reading it again would take its layout apart
    // again, several times what reading any other format costs. (The table compresses it.)
    if (source.format == DocumentFormat::Pdf) {
        doc.set_data(utf8(out.extraction.text));
    }
    out.extraction.text.clear();  // the words are in the document now
    return out;
}

}  // namespace orvane::fulltext
