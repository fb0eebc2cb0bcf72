// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/QueryParser.h"

#include <optional>

#include "fulltext/Terms.h"

namespace orvane::fulltext {

namespace {

using Kind = QueryNode::Kind;

// Spaces and control characters, such as pasted tabs, separate pieces.
bool isBlank(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// Typographic quotes count as quotes: text pasted from a word processor has them.
bool isQuote(QChar c) {
    return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x201E);
}

// These characters end a piece even with no blank before them, as in "a|b" or "(a)". '-' and '*'
// are not among them, so "7732-18-5" and "acet*" stay whole pieces.
bool isSpecial(QChar c) {
    return isQuote(c) || c == u'(' || c == u')' || c == u'|';
}

bool allDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Counts characters by skipping UTF-8 continuation bytes (those of the form 10xxxxxx): "né" is
// three bytes and two characters. MinPrefixLength is therefore measured in characters, not bytes.
qsizetype characterCount(const std::string& utf8) {
    qsizetype count = 0;
    for (const char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

// The form of a piece shown for highlighting, with punctuation taken away at either end:
// "ethanol," shows as ethanol.
QString stripMarks(QStringView text) {
    while (!text.isEmpty() && !text.front().isLetterOrNumber()) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && !text.back().isLetterOrNumber()) {
        text.chop(1);
    }
    return text.toString();
}

QueryNode leaf(Kind kind, std::vector<std::string> terms) {
    QueryNode node;
    node.kind = kind;
    node.terms = std::move(terms);
    return node;
}

QueryNode word(std::string term) {
    return leaf(Kind::Word, {std::move(term)});
}

// A CAS or EC number typed in any of its forms, as the alternatives a document may hold: the
// digits alone and the number as it is written. Nothing when the digits are neither.
std::optional<QueryNode> registryNumber(const std::string& digits) {
    // Example: 7732185 passes the CAS check but not the EC one, so it gives (or 7732185
    // 7732-18-5). 2006617 passes the EC check only, so it gives (or 2006617 200-661-7). Seven
    // digits that pass both checks get three children.
    QueryNode node;
    node.kind = Kind::Or;
    node.children.push_back(word(digits));
    if (isCasNumber(digits)) {
        const size_t n = digits.size();
        node.children.push_back(word(digits.substr(0, n - 3) + '-' + digits.substr(n - 3, 2) + '-' +
                                     digits.substr(n - 1)));
    }
    if (isEcNumber(digits)) {
        node.children.push_back(
            word(digits.substr(0, 3) + '-' + digits.substr(3, 3) + '-' + digits.substr(6)));
    }
    // Neither check passed, and the caller keeps the digits as a plain word.
    if (node.children.size() == 1) {
        return std::nullopt;
    }
    // Only the written forms go into shown here; the text as typed is put before them by piece or
    // phrase.
    for (size_t k = 1; k < node.children.size(); ++k) {
        node.shown << QString::fromStdString(node.children[k].terms.front());
    }
    return node;
}

// A UN number: written "UN 1219", "UN1219" or "UN-1219" in documents, each found whichever is
// typed. "UN 1219" in a document is two words, which may also stand apart ("UN number: 1219").
QueryNode unNumber(const std::string& digits) {
    // Example for 1219: (or un1219 (and un 1219)). A document holding "UN1219" as one word is
    // found, and so is one holding UN and 1219 as two words anywhere.
    QueryNode both;
    both.kind = Kind::And;
    both.children = {word("un"), word(digits)};
    QueryNode node;
    node.kind = Kind::Or;
    node.children = {word("un" + digits), std::move(both)};
    node.shown << QStringLiteral("UN ") + QString::fromStdString(digits)
               << QStringLiteral("UN") + QString::fromStdString(digits);
    return node;
}

bool isUnDigits(std::string_view digits) {
    return digits.size() == 4 && allDigits(digits);
}

// The number, when a compound term ("7732-18-5", "un-1219") is one of those above.
std::optional<QueryNode> numberFromCompound(const std::string& term) {
    // "un-" followed by four digits is a UN number. Otherwise the term must split on '-' into
    // exactly three digit runs, of CAS shape (2 to 7 digits, then 2, then 1) or EC shape (3, 3,
    // 1). Example: 7732-18-5 gives 7732185, which registryNumber keeps only when its check digit
    // holds; a number that fails falls back to a plain word.
    if (term.size() == 7 && term.compare(0, 3, "un-") == 0 && isUnDigits(term.substr(3))) {
        return unNumber(term.substr(3));
    }
    std::vector<std::string> runs;
    size_t start = 0;
    for (size_t dash; (dash = term.find('-', start)) != std::string::npos; start = dash + 1) {
        runs.push_back(term.substr(start, dash - start));
    }
    runs.push_back(term.substr(start));
    if (runs.size() != 3 || !allDigits(runs[0]) || !allDigits(runs[1]) || !allDigits(runs[2])) {
        return std::nullopt;
    }
    const bool casShape =
        runs[0].size() >= 2 && runs[0].size() <= 7 && runs[1].size() == 2 && runs[2].size() == 1;
    const bool ecShape = runs[0].size() == 3 && runs[1].size() == 3 && runs[2].size() == 1;
    if (!casShape && !ecShape) {
        return std::nullopt;
    }
    return registryNumber(runs[0] + runs[1] + runs[2]);
}

std::optional<QueryNode> numberFromWord(const std::string& term) {
    // "un1219" written as one word is a UN number. Digits alone become a registry number only when
    // a check digit holds.
    if (term.size() == 6 && term.compare(0, 2, "un") == 0 && isUnDigits(term.substr(2))) {
        return unNumber(term.substr(2));
    }
    if (allDigits(term)) {
        return registryNumber(term);
    }
    return std::nullopt;
}

enum class Lex : unsigned char { Open, Close, Or, And, Not, Phrase, Piece };

struct Lexeme {
    Lex kind;
    qsizetype begin = 0;  // the piece without its '-' and '*', the phrase without its quotes
    qsizetype length = 0;
    bool excluded = false;  // a '-' before it
    bool star = false;      // a '*' after it
};

// Splits the typed text into lexemes without building anything. A quote opens a phrase that runs
// to the next quote of any kind, or to the end of the text when none closes it. Parentheses and
// '|' stand alone, and every other stretch up to a blank or a special character is one piece.
std::vector<Lexeme> lex(QStringView typed) {
    std::vector<Lexeme> out;
    const qsizetype n = typed.size();
    bool dashBefore = false;  // a '-' standing right before a quote or a parenthesis
    for (qsizetype i = 0; i < n;) {
        const QChar c = typed[i];
        if (isBlank(c)) {
            dashBefore = false;
            ++i;
            continue;
        }
        if (isQuote(c)) {
            qsizetype close = i + 1;
            while (close < n && !isQuote(typed[close])) {
                ++close;
            }
            out.push_back({Lex::Phrase, i + 1, close - i - 1, dashBefore, false});
            dashBefore = false;
            i = close + 1;
            continue;
        }
        if (c == u'(' || c == u')' || c == u'|') {
            out.push_back({c == u'('   ? Lex::Open
                           : c == u')' ? Lex::Close
                                       : Lex::Or,
                           i, 1, c == u'(' && dashBefore, false});
            dashBefore = false;
            ++i;
            continue;
        }
        qsizetype end = i;
        // A piece keeps any '-' and '*' inside it; only leading dashes mark it excluded, and only
        // trailing stars mark it a prefix. Example: "--acet**" is the excluded prefix piece acet.
        while (end < n && !isBlank(typed[end]) && !isSpecial(typed[end])) {
            ++end;
        }
        qsizetype begin = i;
        while (begin < end && typed[begin] == u'-') {
            ++begin;
        }
        qsizetype last = end;
        while (last > begin && typed[last - 1] == u'*') {
            --last;
        }
        const bool dashed = begin > i;
        i = end;
        dashBefore = false;
        if (begin == end) {
            // Dashes alone: they exclude what follows at once, a phrase or a group.
            dashBefore = dashed && end < n && (isQuote(typed[end]) || typed[end] == u'(');
            continue;
        }
        if (last == begin) {
            continue;  // stars alone
        }
        const QStringView text = typed.sliced(begin, last - begin);
        const bool star = last < end;
        // Operators count only in capitals and bare: "or", "-OR" and "OR*" are ordinary pieces.
        if (!dashed && !star && (text == u"OR" || text == u"AND" || text == u"NOT")) {
            out.push_back({text == u"OR"    ? Lex::Or
                           : text == u"AND" ? Lex::And
                                            : Lex::Not,
                           begin, last - begin, false, false});
            continue;
        }
        out.push_back({Lex::Piece, begin, last - begin, dashed, star});
    }
    return out;
}

class Parser {
public:
    Parser(QStringView typed, ParsedQuery& out) : typed_(typed), out_(out), lexemes_(lex(typed)) {}

    // Before parsing, every piece, and every blank-separated word inside a phrase, is recorded in
    // spans with the piece's star, excluded ones included; respellQuery works on these places in
    // the typed text.
    QueryNode parse() {
        for (const Lexeme& l : lexemes_) {
            if (l.kind == Lex::Piece) {
                out_.spans.push_back({l.begin, l.length, l.star});
            } else if (l.kind == Lex::Phrase) {
                const QStringView inside = typed_.sliced(l.begin, l.length);
                for (qsizetype i = 0; i < inside.size();) {
                    if (isBlank(inside[i])) {
                        ++i;
                        continue;
                    }
                    qsizetype end = i;
                    while (end < inside.size() && !isBlank(inside[end])) {
                        ++end;
                    }
                    out_.spans.push_back({l.begin + i, end - i, false});
                    i = end;
                }
            }
        }
        return simplified(sequence(0));
    }

private:
    QStringView typed_;
    ParsedQuery& out_;
    std::vector<Lexeme> lexemes_;
    // at_ is the next lexeme. words_ holds the terms spent against MaxQueryWords, and
    // ignoredOpens_ counts the parentheses past MaxQueryNesting whose closes are still to be
    // skipped.
    size_t at_ = 0;
    int words_ = 0;
    int ignoredOpens_ = 0;

    bool atKind(Lex kind) const { return at_ < lexemes_.size() && lexemes_[at_].kind == kind; }

    // A child of the group's own kind is flattened into it, so "a (b c)" becomes (and a b c). An
    // excluded child, or one with shown text, stays whole, since its flag or its highlights belong
    // to it as a unit.
    static void addTo(QueryNode& group, QueryNode child) {
        if (child.kind == group.kind && !child.excluded && child.shown.isEmpty()) {
            for (QueryNode& grandchild : child.children) {
                group.children.push_back(std::move(grandchild));
            }
        } else {
            group.children.push_back(std::move(child));
        }
    }

    // A group with one child, no shown text and, for an And, a wanted child is replaced by that
    // child, so "(a)" reads as a. An And whose one child is excluded stays a group, so that "-a"
    // on its own is a group that findsNothing reports as finding nothing.
    static QueryNode simplified(QueryNode node) {
        const bool single = node.children.size() == 1 && node.shown.isEmpty() &&
                            (node.kind == Kind::Or || !node.children.front().excluded);
        if ((node.kind == Kind::And || node.kind == Kind::Or) && single) {
            QueryNode only = std::move(node.children.front());
            only.excluded = only.excluded != node.excluded;
            return only;
        }
        return node;
    }

    // Words one after another: all of them.
    QueryNode sequence(int depth) {
        // Each pass takes at least one lexeme: a Close, And or Or is handled here, and any other
        // kind is taken by item, so the loop always ends. Words side by side and AND both give an
        // And. A leading OR or AND is dropped, and so is a ')' with no open group at the top
        // level.
        QueryNode node;
        node.kind = Kind::And;
        while (at_ < lexemes_.size()) {
            const Lex kind = lexemes_[at_].kind;
            if (kind == Lex::Close) {
                // The closes of ignored opens are used up first, wherever they stand.
                if (ignoredOpens_ > 0) {
                    --ignoredOpens_;
                    ++at_;
                    continue;
                }
                if (depth > 0) {
                    return node;  // the group's end; the caller takes it
                }
                ++at_;  // closed once too often
                continue;
            }
            if (kind == Lex::And || kind == Lex::Or) {
                ++at_;  // with nothing before it: nothing to join
                continue;
            }
            if (std::optional<QueryNode> child = item(depth)) {
                addTo(node, std::move(*child));
            }
        }
        return node;
    }

    // One unit, or several joined by OR.
    std::optional<QueryNode> item(int depth) {
        // OR binds tighter than the joins of sequence: "a AND b OR c" reads as (and a (or b c)).
        // Several operators in a row after an OR count as one, and an OR at the end or before ')'
        // is dropped.
        QueryNode any;
        any.kind = Kind::Or;
        auto add = [&](std::optional<QueryNode> unit) {
            if (!unit) {
                return;
            }
            if (unit->excluded) {
                // "a OR -b": a group of one exclusion, which finds nothing by itself.
                QueryNode group;
                group.kind = Kind::And;
                group.children.push_back(std::move(*unit));
                any.children.push_back(std::move(group));
            } else {
                addTo(any, std::move(*unit));
            }
        };
        add(unit(depth));
        while (atKind(Lex::Or)) {
            while (atKind(Lex::Or) || atKind(Lex::And)) {
                ++at_;
            }
            if (at_ >= lexemes_.size() || atKind(Lex::Close)) {
                break;
            }
            add(unit(depth));
        }
        if (any.children.empty()) {
            return std::nullopt;
        }
        return simplified(std::move(any));
    }

    // NOT or '-' before what follows.
    std::optional<QueryNode> unit(int depth) {
        // Each NOT flips the flag, so "NOT NOT a" is a, and a NOT meets the '-' of its atom the
        // same way, so "NOT -a" is a. A NOT with nothing after it gives nothing.
        bool negated = false;
        while (atKind(Lex::Not)) {
            negated = !negated;
            ++at_;
        }
        if (at_ >= lexemes_.size() || atKind(Lex::Close) || atKind(Lex::Or) || atKind(Lex::And)) {
            return std::nullopt;
        }
        std::optional<QueryNode> node = atom(depth);
        if (node && negated) {
            node->excluded = !node->excluded;
        }
        return node;
    }

    std::optional<QueryNode> atom(int depth) {
        const Lexeme l = lexemes_[at_++];
        std::optional<QueryNode> node;
        if (l.kind == Lex::Open) {
            // Past MaxQueryNesting an open parenthesis is dropped, and what it held is read at the
            // current depth; sequence skips its close later.
            if (depth >= MaxQueryNesting) {
                ++ignoredOpens_;  // read on as if it were not there
                return std::nullopt;
            }
            QueryNode inner = sequence(depth + 1);
            // A group left open at the end of the text is taken as closed: "(a b" reads as "(a
            // b)". An empty "()" gives nothing.
            if (atKind(Lex::Close)) {
                ++at_;
            }
            if (inner.children.empty()) {
                return std::nullopt;
            }
            node = simplified(std::move(inner));
        } else if (l.kind == Lex::Phrase) {
            node = phrase(l);
        } else {
            node = piece(l);
        }
        if (node && l.excluded) {
            node->excluded = !node->excluded;
        }
        return node;
    }

    // Terms are counted only when all of them fit. Once an item does not fit, truncated is set,
    // yet a later item that needs fewer terms may still fit.
    bool roomFor(size_t terms) {
        if (words_ + int(terms) > MaxQueryWords) {
            out_.truncated = true;
            return false;
        }
        words_ += int(terms);
        return true;
    }

    std::vector<Token> tokensOf(const Lexeme& l) const {
        return tokenize(typed_.sliced(l.begin, l.length));
    }

    // A plain piece of one word: what a number typed with spaces is made of.
    std::optional<std::string> plainWord(size_t index) const {
        // An index out of range, an excluded or starred piece, or a piece with any number of
        // tokens but one gives nothing.
        if (index >= lexemes_.size()) {
            return std::nullopt;
        }
        const Lexeme& l = lexemes_[index];
        if (l.kind != Lex::Piece || l.excluded || l.star) {
            return std::nullopt;
        }
        const std::vector<Token> tokens = tokensOf(l);
        if (tokens.size() != 1) {
            return std::nullopt;
        }
        return tokens.front().term;
    }

    // "UN 1219", "7732 18 5", "200 661 7": a number typed with spaces, as the pieces from
    // `first` on, or nothing.
    std::optional<QueryNode> spacedNumber(const Lexeme& first) {
        // Called after atom has taken `first`, so at_ - 1 is that piece and at_ the next. Example:
        // "7732 18 5" is three digit pieces, with b at most three digits and c one digit, of CAS
        // shape. 7732185 passes its check, so the two pieces after the first are consumed. With a
        // bad check digit none is consumed, and each piece is read alone.
        const std::optional<std::string> a = plainWord(at_ - 1);
        const std::optional<std::string> b = plainWord(at_);
        if (first.excluded || first.star || !a || !b) {
            return std::nullopt;
        }
        if (*a == "un" && isUnDigits(*b)) {
            ++at_;
            return unNumber(*b);
        }
        const std::optional<std::string> c = plainWord(at_ + 1);
        if (!c || !allDigits(*a) || !allDigits(*b) || !allDigits(*c) || b->size() > 3 ||
            c->size() != 1) {
            return std::nullopt;
        }
        const bool casShape = a->size() >= 2 && a->size() <= 7 && b->size() == 2;
        const bool ecShape = a->size() == 3 && b->size() == 3;
        if (!casShape && !ecShape) {
            return std::nullopt;
        }
        std::optional<QueryNode> number = registryNumber(*a + *b + *c);
        if (number) {
            at_ += 2;
        }
        return number;
    }

    std::optional<QueryNode> piece(const Lexeme& l) {
        const QStringView text = typed_.sliced(l.begin, l.length);
        if (std::optional<QueryNode> number = spacedNumber(l)) {
            // A spaced number counts as two terms against MaxQueryWords, whatever its form.
            if (!roomFor(2)) {
                return std::nullopt;
            }
            // The shown text runs from the first piece to the end of the last one consumed, with
            // its blanks as typed (e.g. "7732 18 5"), ahead of the written forms.
            const qsizetype end = lexemes_[at_ - 1].begin + lexemes_[at_ - 1].length;
            number->shown.prepend(typed_.sliced(l.begin, end - l.begin).toString());
            return number;
        }
        std::optional<QueryNode> node = fromTokens(tokensOf(l), l.star);
        if (node) {
            node->shown.prepend(stripMarks(text));
        }
        return node;
    }

    std::optional<QueryNode> phrase(const Lexeme& l) {
        // A phrase of a single chain reads as if it were typed without quotes, so a quoted number
        // still finds its other forms. A longer phrase leaves compound tokens out. An empty "" has
        // no terms and gives nothing.
        const std::vector<Token> tokens = tokensOf(l);
        // Within quotes a hyphenated number is its runs, one place each as in the index (its
        // whole term shares the first run's place, so the words after it would not follow).
        std::vector<std::string> terms;
        size_t chains = 0;
        unsigned lastChain = 0;
        for (const Token& token : tokens) {
            chains += token.chain != lastChain;
            lastChain = token.chain;
            if (token.kind != TokenKind::Compound) {
                terms.push_back(token.term);
            }
        }
        std::optional<QueryNode> node;
        if (chains == 1) {
            node = fromTokens(tokens, false);  // one word or number: as if typed bare
        } else if (!terms.empty() && roomFor(terms.size())) {
            node = leaf(Kind::Phrase, std::move(terms));
        }
        if (node) {
            // The phrase is highlighted as typed inside its quotes, with blanks trimmed from its
            // ends.
            node->shown.prepend(typed_.sliced(l.begin, l.length).trimmed().toString());
        }
        return node;
    }

    // The tokens of one piece: each hyphenated chain one node (a number as its whole term,
    // hyphenated words as a phrase), all of them wanted.
    std::optional<QueryNode> fromTokens(const std::vector<Token>& tokens, bool star) {
        // Tokens of one chain share a chain id and stand together. The star applies only to the
        // last chain, and only when its term has at least MinPrefixLength characters; a shorter
        // one is looked up as a whole word. A chain of parts counts each part against
        // MaxQueryWords and any other chain counts one term; once a chain does not fit, the chains
        // after it are dropped.
        QueryNode all;
        all.kind = Kind::And;
        for (size_t t = 0; t < tokens.size();) {
            size_t end = t;
            while (end < tokens.size() && tokens[end].chain == tokens[t].chain) {
                ++end;
            }
            const bool lastChain = end == tokens.size();
            const Token& first = tokens[t];
            std::optional<QueryNode> chain;
            if (first.kind == TokenKind::Compound) {
                if (lastChain && star && characterCount(first.term) >= MinPrefixLength) {
                    chain = leaf(Kind::Prefix, {first.term});
                } else {
                    chain = numberFromCompound(first.term);
                    if (!chain) {
                        chain = word(first.term);
                    }
                }
            } else if (first.kind == TokenKind::Part) {
                std::vector<std::string> parts;
                for (size_t k = t; k < end; ++k) {
                    parts.push_back(tokens[k].term);
                }
                if (lastChain && star && characterCount(parts.back()) >= MinPrefixLength) {
                    // "non-flamm*": the words before it, and a word that begins so.
                    QueryNode group;
                    group.kind = Kind::And;
                    for (size_t k = 0; k + 1 < parts.size(); ++k) {
                        group.children.push_back(word(parts[k]));
                    }
                    group.children.push_back(leaf(Kind::Prefix, {parts.back()}));
                    chain = std::move(group);
                } else {
                    // Hyphenated words must stand together and in order, as non then flammable.
                    chain = leaf(Kind::Phrase, std::move(parts));
                }
            } else if (lastChain && star && characterCount(first.term) >= MinPrefixLength) {
                chain = leaf(Kind::Prefix, {first.term});
            } else {
                chain = numberFromWord(first.term);
                if (!chain) {
                    chain = word(first.term);
                }
            }
            const size_t terms = first.kind == TokenKind::Part ? end - t : 1;
            if (!roomFor(terms)) {
                break;
            }
            addTo(all, std::move(*chain));
            t = end;
        }
        if (all.children.empty()) {
            return std::nullopt;
        }
        return simplified(std::move(all));
    }
};

bool hasLeaf(const QueryNode& node) {
    if (node.kind != Kind::And && node.kind != Kind::Or) {
        return true;
    }
    for (const QueryNode& child : node.children) {
        if (hasLeaf(child)) {
            return true;
        }
    }
    return false;
}

// Excluded subtrees give no highlights. A node with shown text gives those texts in order and
// hides its children, so a number shows as typed and in its written forms, not term by term.
void collectHighlights(const QueryNode& node, QStringList& out) {
    if (node.excluded) {
        return;
    }
    if (!node.shown.isEmpty()) {
        for (const QString& text : node.shown) {
            if (!text.isEmpty() && !out.contains(text)) {
                out << text;
            }
        }
        return;
    }
    for (const QueryNode& child : node.children) {
        collectHighlights(child, out);
    }
}

// Example: "a OR -b c" is described as (and (or a (and -b)) c).
void describeInto(const QueryNode& node, QString& out) {
    if (node.excluded) {
        out += u'-';
    }
    switch (node.kind) {
        case Kind::Word:
            out += QString::fromStdString(node.terms.front());
            return;
        case Kind::Prefix:
            out += QString::fromStdString(node.terms.front()) + u'*';
            return;
        case Kind::Phrase: {
            out += u'"';
            for (size_t k = 0; k < node.terms.size(); ++k) {
                out += (k > 0 ? u" " : u"") + QString::fromStdString(node.terms[k]);
            }
            out += u'"';
            return;
        }
        case Kind::And:
        case Kind::Or:
            out += node.kind == Kind::And ? u"(and" : u"(or";
            for (const QueryNode& child : node.children) {
                out += u' ';
                describeInto(child, out);
            }
            out += u')';
            return;
    }
}

}  // namespace

// Example 7732185: 8x1+1x2+2x3+3x4+7x5+7x6 = 105, and 105 mod 10 is 5, the last digit, so it
// passes.
bool isCasNumber(std::string_view digits) {
    if (digits.size() < 5 || digits.size() > 10 || !allDigits(digits)) {
        return false;
    }
    // The check digit: the others from the right, weighted 1, 2, 3 and on, summed, modulo 10.
    int sum = 0;
    const size_t n = digits.size() - 1;
    for (size_t k = 0; k < n; ++k) {
        sum += int(k + 1) * (digits[n - 1 - k] - '0');
    }
    return sum % 10 == digits[n] - '0';
}

// Example 2006617: 2x1+0x2+0x3+6x4+6x5+1x6 = 62, and 62 mod 11 is 7, the last digit. When the sum
// leaves a remainder of 10 no digit can match, so such digits never pass.
bool isEcNumber(std::string_view digits) {
    if (digits.size() != 7 || !allDigits(digits)) {
        return false;
    }
    // The check digit: the first six weighted 1 to 6 from the left, summed, modulo 11.
    int sum = 0;
    for (size_t k = 0; k < 6; ++k) {
        sum += int(k + 1) * (digits[k] - '0');
    }
    return sum % 11 == digits[6] - '0';
}

bool ParsedQuery::hasWords() const {
    return hasLeaf(root);
}

// "-ethanol" has a word yet finds nothing. An empty query has no word, so this is false for it.
bool ParsedQuery::onlyExclusions() const {
    return hasWords() && findsNothing(root);
}

// Highlights are gathered after the whole tree is built, so they follow its final shape.
ParsedQuery parseTextQuery(QStringView typed) {
    ParsedQuery query;
    query.root = Parser(typed, query).parse();
    collectHighlights(query.root, query.highlights);
    return query;
}

// An And finds nothing when any wanted child finds nothing, or when no child is wanted, so
// exclusions alone find nothing. An Or finds nothing only when every child does, an empty Or
// included. The node's own excluded flag is not looked at here.
bool findsNothing(const QueryNode& node) {
    switch (node.kind) {
        case Kind::Word:
        case Kind::Prefix:
        case Kind::Phrase:
            return false;
        case Kind::And: {
            bool wanted = false;
            for (const QueryNode& child : node.children) {
                if (!child.excluded) {
                    if (findsNothing(child)) {
                        return true;
                    }
                    wanted = true;
                }
            }
            return !wanted;
        }
        case Kind::Or:
            for (const QueryNode& child : node.children) {
                if (!findsNothing(child)) {
                    return false;
                }
            }
            return true;
    }
    return true;
}

QString describeQuery(const QueryNode& node) {
    QString out;
    describeInto(node, out);
    return out;
}

QString respellQuery(QStringView typed, const ParsedQuery& query,
                     const std::function<std::string(const std::string&)>& mend) {
    // Each recorded span is tokenized again and its words handed to mend, except words with a
    // digit and a starred last word. An empty answer from mend, or the same word, leaves a word as
    // it is. A span with a change is written anew from its terms, joined by '-' within a chain and
    // by a space between chains, and the text between spans is copied as typed. Example: with mend
    // turning ethnol into ethanol, "ethnol OR water" becomes "ethanol OR water". When nothing
    // changes the result is an empty string.
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    for (const TypedSpan& span : query.spans) {
        const std::vector<Token> tokens = tokenize(typed.sliced(span.begin, span.length));
        QString rebuilt;
        bool mended = false;
        unsigned lastChain = 0;
        for (size_t t = 0; t < tokens.size(); ++t) {
            const Token& token = tokens[t];
            if (token.kind == TokenKind::Compound) {
                continue;  // a number; its runs follow
            }
            const bool isPrefix = span.prefix && t + 1 == tokens.size();
            std::string better;
            if (!token.hasDigit && !isPrefix) {
                better = mend(token.term);
            }
            const bool replaced = !better.empty() && better != token.term;
            mended = mended || replaced;
            if (!rebuilt.isEmpty()) {
                rebuilt += token.chain == lastChain ? u'-' : u' ';
            }
            lastChain = token.chain;
            rebuilt += QString::fromStdString(replaced ? better : token.term);
        }
        if (!mended) {
            continue;
        }
        out += typed.sliced(copied, span.begin - copied);
        out += rebuilt;
        copied = span.begin + span.length;
        changed = true;
    }
    if (!changed) {
        return QString();
    }
    out += typed.sliced(copied);
    return out;
}

}  // namespace orvane::fulltext
