// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/TextQuery.h"

#include <algorithm>
#include <utility>

#include "fulltext/Terms.h"

namespace orvane::fulltext {

namespace {

using Kind = QueryNode::Kind;

bool hasDigitOrHyphen(const std::string& term) {
    return term.find_first_of("0123456789-") != std::string::npos;
}

class Builder {
public:
    explicit Builder(const std::vector<std::string>& stemmers) {
        for (const std::string& name : stemmers) {
            stems_.emplace_back(name, Xapian::Stem(name));
        }
    }

    Xapian::Query build(const QueryNode& node) {
        if (findsNothing(node)) {
            return Xapian::Query::MatchNothing;
        }
        switch (node.kind) {
            case Kind::Word:
                return word(node.terms.front());
            case Kind::Prefix:
                return Xapian::Query(Xapian::Query::OP_WILDCARD, node.terms.front(), MaxPrefixWords,
                                     Xapian::Query::WILDCARD_LIMIT_MOST_FREQUENT);
            case Kind::Phrase:
                return phrase(node.terms);
            case Kind::And: {
                std::vector<Xapian::Query> wanted;
                std::vector<Xapian::Query> excluded;
                for (const QueryNode& child : node.children) {
                    if (!child.excluded) {
                        wanted.push_back(build(child));
                    } else if (!findsNothing(child)) {
                        excluded.push_back(build(child));
                    }
                }
                Xapian::Query all(Xapian::Query::OP_AND, wanted.begin(), wanted.end());
                if (excluded.empty()) {
                    return all;
                }
                return Xapian::Query(
                    Xapian::Query::OP_AND_NOT, all,
                    Xapian::Query(Xapian::Query::OP_OR, excluded.begin(), excluded.end()));
            }
            case Kind::Or: {
                std::vector<Xapian::Query> any;
                for (const QueryNode& child : node.children) {
                    if (!findsNothing(child)) {
                        any.push_back(build(child));
                    }
                }
                return Xapian::Query(Xapian::Query::OP_OR, any.begin(), any.end());
            }
        }
        return Xapian::Query::MatchNothing;
    }

    static Xapian::Query phrase(const std::vector<std::string>& words) {
        std::vector<Xapian::Query> terms(words.begin(), words.end());
        return Xapian::Query(Xapian::Query::OP_PHRASE, terms.begin(), terms.end(),
                             Xapian::termcount(terms.size()));
    }

    // A word, and its stem in each language: one term to the weighting, however it was found.
    Xapian::Query word(const std::string& term) {
        std::vector<Xapian::Query> alternatives{Xapian::Query(term)};
        if (!hasDigitOrHyphen(term)) {
            for (auto& [name, stem] : stems_) {
                const std::string stemmed = stem(term);
                if (stemmed.empty()) {
                    continue;
                }
                // A document of this language holds a word with this stem: another word, whose
                // stem is written, or the stem itself as a word when it is its own stem (the
                // index leaves such stems out; the language's term tells which documents).
                alternatives.emplace_back(stemPrefix(name) + stemmed);
                if (stemmed != term && stem(stemmed) == stemmed) {
                    alternatives.emplace_back(Xapian::Query::OP_FILTER, Xapian::Query(stemmed),
                                              Xapian::Query(languageTerm(name)));
                }
            }
        }
        if (alternatives.size() == 1) {
            return alternatives.front();
        }
        return Xapian::Query(Xapian::Query::OP_SYNONYM, alternatives.begin(), alternatives.end());
    }

private:
    std::vector<std::pair<std::string, Xapian::Stem>> stems_;
};

// Notes each match's weight by document.
class Weights : public Xapian::MatchSpy {
public:
    Weights(const std::vector<qint32>& docidToDocument, std::vector<float>& out)
        : docidToDocument_(docidToDocument), out_(out) {}

    void operator()(const Xapian::Document& document, double weight) override {
        const Xapian::docid docid = document.get_docid();
        if (docid < docidToDocument_.size() && docidToDocument_[docid] >= 0) {
            float& kept = out_[size_t(docidToDocument_[docid])];
            kept = std::max(kept, float(weight));
        }
    }

private:
    const std::vector<qint32>& docidToDocument_;
    std::vector<float>& out_;
};

}  // namespace

Xapian::Query textQuery(const QueryNode& node, const std::vector<std::string>& stemmers) {
    return Builder(stemmers).build(node);
}

std::vector<float> documentWeights(const Xapian::Database& db, const Xapian::Query& query,
                                   const std::vector<qint32>& docidToDocument, size_t documents) {
    std::vector<float> out(documents, -1.0f);
    Xapian::Enquire enquire(db);
    enquire.set_query(query);
    enquire.set_docid_order(Xapian::Enquire::ASCENDING);
    const Xapian::doccount all = db.get_doccount();
    if (db.size() == 1) {
        // No place asked for: every match is weighed and shown to the spy, none kept in order.
        Weights weights(docidToDocument, out);
        enquire.add_matchspy(&weights);
        (void)enquire.get_mset(0, 0, all);
        return out;
    }
    // Over several databases (an own index beside a shipped one) the spy is told each
    // database's own numbers, which do not tell the databases apart: the ordered match is.
    const Xapian::MSet matches = enquire.get_mset(0, all, all);
    for (Xapian::MSetIterator it = matches.begin(); it != matches.end(); ++it) {
        const Xapian::docid docid = *it;
        if (docid < docidToDocument.size() && docidToDocument[docid] >= 0) {
            float& kept = out[size_t(docidToDocument[docid])];
            kept = std::max(kept, float(it.get_weight()));
        }
    }
    return out;
}

}  // namespace orvane::fulltext
