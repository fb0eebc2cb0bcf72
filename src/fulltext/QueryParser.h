// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <string>
#include <vector>

namespace orvane::fulltext {

// What a person types into "Text in Document", parsed into a small tree.
//
//   words            every one must be found (AND between them is the default; AND may be
//                    typed too)
//   a OR b, a | b    either; OR binds closer than the words around it: `a b OR c` is
//                    a AND (b OR c)
//   -word, NOT word  leave out the documents that hold it (a phrase or a group likewise)
//   ( ... )          a group
//   "a b c"          a phrase: these words in this order
//   quorval*         any word that begins so (at least MinPrefixLength characters before the *)
//
// Only OR, AND and NOT in capitals are operators; "or" and "not" are words. A quote left open
// runs to the end, a parenthesis left open closes at the end, one closed too often is left
// out. CAS, EC and UN numbers find the documents that write them as the number is usually
// written, whether typed with dashes, without them or with spaces (7732-18-5, 7732185,
// 7732 18 5; UN 1219, UN1219).
struct QueryNode {
    enum class Kind : unsigned char {
        Word,    // terms[0]
        Prefix,  // terms[0] is the beginning of the words it finds
        Phrase,  // the terms, in this order, one after another
        And,     // every child that is not excluded, and none that is
        Or,      // any child
    };
    Kind kind = Kind::And;
    bool excluded = false;  // only as a child of an And
    std::vector<std::string> terms;
    std::vector<QueryNode> children;
    // What an opened document marks for this node, as typed (and a number's written forms);
    // set on the node made of one typed piece or phrase, whose children have none.
    QStringList shown;
};

// A stretch of the typed text that holds words (one blank-separated piece, its leading '-'
// and trailing '*' left out), for mending their spelling in place.
struct TypedSpan {
    qsizetype begin = 0;
    qsizetype length = 0;
    bool prefix = false;  // its last word is the beginning of a word
};

struct ParsedQuery {
    QueryNode root;
    std::vector<TypedSpan> spans;
    QStringList highlights;  // what an opened document marks: the wanted words as typed
    bool truncated = false;  // words past MaxQueryWords were left out

    // True when any word was typed, excluded ones included.
    bool hasWords() const;
    // True when words were typed but nothing is left to find: only exclusions, which find
    // nothing rather than the whole catalogue.
    bool onlyExclusions() const;
};

inline constexpr int MinPrefixLength = 3;
// A query is a person's: past this many words the rest are left out, so a pasted page cannot
// make one search that runs for minutes.
inline constexpr int MaxQueryWords = 100;
// Groups nested deeper than this are read as if their parentheses were not there.
inline constexpr int MaxQueryNesting = 16;

ParsedQuery parseTextQuery(QStringView typed);

// True when the node can match no document: a group of exclusions only, or an AND one of
// whose wanted parts matches nothing.
bool findsNothing(const QueryNode& node);

// The tree in a short written form: words as they are, `prefix*`, "a phrase", (and ...),
// (or ...), and -node for an excluded one; (and) when there is nothing.
QString describeQuery(const QueryNode& node);

// The typed text with each word that `mend` offers another spelling for replaced by it, and
// everything else (operators, quotes, numbers, blanks) as typed; "" when no word changed.
// `mend` is asked for plain words only (no digits, no prefix) and answers "" to keep one.
QString respellQuery(QStringView typed, const ParsedQuery& query,
                     const std::function<std::string(const std::string&)>& mend);

// CAS Registry Numbers carry a check digit: `digits` (5 to 10 digits, the last the check)
// is one when the check holds. EC numbers likewise, 7 digits.
bool isCasNumber(std::string_view digits);
bool isEcNumber(std::string_view digits);

}  // namespace orvane::fulltext
