// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/Passage.h"

#include <xapian.h>

#include <algorithm>
#include <unordered_map>

#include "formats/TextExtraction.h"
#include "fulltext/Terms.h"

namespace orvane::fulltext {

namespace {

using Kind = QueryNode::Kind;

// Past this many found words the rest of a text is not looked at: the best passage of a
// sheet is among its first hundreds.
constexpr size_t MaxFound = 2000;

// Letters, digits and the three kinds of combining mark make words, so a letter written as a base
// plus a combining accent stays inside one run; apostrophes, underscores and other punctuation
// split words.
bool isWordChar(QChar c) {
    const QChar::Category category = c.category();
    return c.isLetterOrNumber() || category == QChar::Mark_NonSpacing ||
           category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
}

// Only these three characters join words into a hyphenated chain: the ASCII hyphen-minus, U+2010
// and the non-breaking U+2011. Any other dash is not a word character and ends the word.
bool isHyphen(QChar c) {
    return c == u'-' || c == QChar(0x2010) || c == QChar(0x2011);
}

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A word of the text where it stands, folded as the index folds it.
struct Run {
    qsizetype begin;
    qsizetype end;
    std::string term;
    unsigned position;
    // A hyphenated chain with a digit is also one word; its first run carries it.
    std::string compound;
    // Where the whole chain ends; it is used as the end of a found word when the compound matches.
    // It stays 0, with compound empty, on every run but the chain's first.
    qsizetype compoundEnd = 0;
};

// Runs are numbered from 1 in text order, and each part of a chain takes its own place. Example:
// "CAS 7732-18-5 water" gives five runs at places 1 to 5, and the run of 7732 also carries the
// compound 7732-18-5, whose end is the end of 5. "non-flammable" gives two runs and no compound,
// since it has no digit.
std::vector<Run> runsOf(QStringView text) {
    std::vector<Run> runs;
    const qsizetype n = text.size();
    unsigned position = 0;
    for (qsizetype i = 0; i < n;) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        const size_t chainStart = runs.size();
        bool digit = false;
        for (;;) {
            const qsizetype begin = i;
            while (i < n && isWordChar(text[i])) {
                digit = digit || text[i].isDigit();
                ++i;
            }
            runs.push_back({begin, i, utf8(foldText(text.sliced(begin, i - begin))), ++position,
                            std::string(), 0});
            // A hyphen joins only when a word character follows it at once. A hyphen at the end of
            // the text or before a blank, as in "well- known", ends the chain and is then skipped
            // as a non-word character.
            if (i + 1 < n && isHyphen(text[i]) && isWordChar(text[i + 1])) {
                ++i;
                continue;
            }
            break;
        }
        // One digit anywhere in the chain is enough, so "abc-1" gets the compound abc-1. A single
        // run never gets one, even "1219".
        if (digit && runs.size() - chainStart > 1) {
            std::string whole;
            for (size_t k = chainStart; k < runs.size(); ++k) {
                whole += (k > chainStart ? "-" : "") + runs[k].term;
            }
            runs[chainStart].compound = std::move(whole);
            runs[chainStart].compoundEnd = runs.back().end;
        }
    }
    return runs;
}

// What the query wants, each item counted once in a passage.
struct Wanted {
    // Items are numbered words first, then prefixes, then phrases: word k is item k, prefix k is
    // item words.size()+k, and phrase k is item words.size()+prefixes.size()+k. Found::item and
    // the window in bestPassage use these numbers.
    std::vector<std::string> words;  // item k
    std::vector<std::string> stems;  // the stem of words[k] in the text's language, or ""
    std::vector<std::string> prefixes;
    std::vector<std::vector<std::string>> phrases;

    // An excluded node is left out with everything under it, so no word of a "-word" or of a NOT
    // group is ever marked. A word wanted twice becomes two items.
    void collect(const QueryNode& node) {
        if (node.excluded) {
            return;
        }
        switch (node.kind) {
            case Kind::Word:
                words.push_back(node.terms.front());
                return;
            case Kind::Prefix:
                prefixes.push_back(node.terms.front());
                return;
            case Kind::Phrase:
                phrases.push_back(node.terms);
                return;
            case Kind::And:
            case Kind::Or:
                for (const QueryNode& child : node.children) {
                    collect(child);
                }
                return;
        }
    }
};

struct Found {
    qsizetype begin;
    qsizetype end;
    size_t item;
};

class Finder {
public:
    // A stemmer name Xapian does not know throws. The error is caught and stemming stays off, so
    // only exact terms, compounds, prefixes and phrases are found.
    Finder(const QueryNode& query, const std::string& stemmer) {
        wanted_.collect(query);
        if (!stemmer.empty()) {
            try {
                stem_ = Xapian::Stem(stemmer);
                stemming_ = true;
            } catch (const Xapian::Error&) {
            }
        }
        for (const std::string& word : wanted_.words) {
            // A word with a digit or a hyphen gets an empty stem, which sameStem never matches, so
            // numbers are found only as they are written.
            const bool plain = word.find_first_of("0123456789-") == std::string::npos;
            wanted_.stems.push_back(stemming_ && plain ? stem_(word) : std::string());
        }
    }

    // Each run is tested against every item, so the cost grows with runs times items. The limit is
    // checked once per run, so the list may end a few entries past MaxFound.
    std::vector<Found> find(const std::vector<Run>& runs) {
        std::vector<Found> found;
        const size_t words = wanted_.words.size();
        const size_t prefixes = wanted_.prefixes.size();
        for (size_t r = 0; r < runs.size() && found.size() < MaxFound; ++r) {
            const Run& run = runs[r];
            for (size_t k = 0; k < words; ++k) {
                const std::string& word = wanted_.words[k];
                // The compound is tried first: the query word 7732-18-5 marks from the start of
                // 7732 to the end of 5, not just the first run.
                if (!run.compound.empty() && run.compound == word) {
                    found.push_back({run.begin, run.compoundEnd, k});
                } else if (run.term == word || sameStem(run.term, wanted_.stems[k])) {
                    found.push_back({run.begin, run.end, k});
                }
            }
            for (size_t k = 0; k < prefixes; ++k) {
                const std::string& prefix = wanted_.prefixes[k];
                if (run.term.compare(0, prefix.size(), prefix) == 0) {
                    found.push_back({run.begin, run.end, words + k});
                } else if (run.compound.compare(0, prefix.size(), prefix) == 0) {
                    found.push_back({run.begin, run.compoundEnd, words + k});
                }
            }
            for (size_t k = 0; k < wanted_.phrases.size(); ++k) {
                // A phrase found at a run always ends past that run's start, so 0 is free to mean
                // no match.
                if (const qsizetype end = phraseEnd(runs, r, wanted_.phrases[k]); end > 0) {
                    found.push_back({run.begin, end, words + prefixes + k});
                }
            }
        }
        return found;
    }

private:
    Wanted wanted_;
    Xapian::Stem stem_;
    bool stemming_ = false;
    std::unordered_map<std::string, std::string> stems_;

    bool sameStem(const std::string& term, const std::string& stem) {
        // Stems begin as their words do, nearly always: only a word that begins so is stemmed.
        if (stem.empty() || term.size() < 2 || term.compare(0, 2, stem, 0, 2) != 0) {
            return false;
        }
        auto known = stems_.find(term);
        if (known == stems_.end()) {
            known = stems_.emplace(term, stem_(term)).first;
        }
        return known->second == stem;
    }

    // Where the phrase that starts at run `r` ends in the text, or 0. A number with hyphens
    // stands where its first run does, as in the index.
    static qsizetype phraseEnd(const std::vector<Run>& runs, size_t r,
                               const std::vector<std::string>& phrase) {
        // Each phrase term must match the run at r+k, by its term or by its compound, with no gap
        // between them; running off the end of the runs fails. The end kept is the largest
        // reached, since a compound's end lies past its own run.
        qsizetype end = 0;
        for (size_t k = 0; k < phrase.size(); ++k) {
            if (r + k >= runs.size()) {
                return 0;
            }
            const Run& run = runs[r + k];
            if (run.term == phrase[k]) {
                end = std::max(end, run.end);
            } else if (!run.compound.empty() && run.compound == phrase[k]) {
                end = std::max(end, run.compoundEnd);
            } else {
                return 0;
            }
        }
        return end;
    }
};

// Tabs, line ends and the other control characters that extracted text may hold all count as
// blanks.
bool isBlank(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// The text between two places with its blanks made single spaces.
QString flattened(QStringView text) {
    // Example: "a\n\n  b\t" becomes "a b ". Each stretch of blanks, even one at either end, gives
    // one space; bestPassage trims the ends later.
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank) {
            out += u' ';
        }
        blank = false;
        out += c;
    }
    if (blank) {
        out += u' ';
    }
    return out;
}

// Neighbouring pieces with the same marking merge into one span, so two found words with nothing
// between them show as one marked stretch. Empty text adds nothing.
void append(std::vector<PassageSpan>& spans, QString text, bool marked) {
    if (text.isEmpty()) {
        return;
    }
    if (!spans.empty() && spans.back().marked == marked) {
        spans.back().text += text;
    } else {
        spans.push_back({std::move(text), marked});
    }
}

}  // namespace

std::vector<PassageSpan> bestPassage(QStringView text, const QueryNode& query,
                                     const std::string& stemmer) {
    Finder finder(query, stemmer);
    std::vector<Found> found = finder.find(runsOf(text));
    if (found.empty()) {
        return {};
    }
    // Ordered by start, and at one start the longest first. A compound match therefore comes
    // before the plain run at its place, so the compound is marked and the shorter match is then
    // skipped as already covered.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
    });

    // The window of found words that holds the most different items, then the most words.
    size_t bestFirst = 0;
    size_t bestLast = 0;
    size_t bestItems = 0;
    size_t bestCount = 0;
    std::vector<char> seen;
    // Every found word is tried as the window's first, and the window takes each following one
    // whose end lies within PassageLength of that start. Ties keep the earlier window, because
    // only a strict gain replaces it. Example: a at 0, a at 50 and b at 300 give windows of one
    // item each; the first, with two words, wins.
    for (size_t first = 0; first < found.size(); ++first) {
        seen.assign(seen.size(), 0);
        size_t items = 0;
        size_t last = first;
        for (size_t j = first; j < found.size(); ++j) {
            if (found[j].end - found[first].begin > PassageLength) {
                break;
            }
            if (found[j].item >= seen.size()) {
                seen.resize(found[j].item + 1, 0);
            }
            if (!seen[found[j].item]) {
                seen[found[j].item] = 1;
                ++items;
            }
            last = j;
        }
        const size_t count = last - first + 1;
        if (items > bestItems || (items == bestItems && count > bestCount)) {
            bestFirst = first;
            bestLast = last;
            bestItems = items;
            bestCount = count;
        }
    }

    // Some text before the first word for its setting, the rest after; cut at blanks.
    qsizetype matchBegin = found[bestFirst].begin;
    qsizetype matchEnd = matchBegin;
    for (size_t j = bestFirst; j <= bestLast; ++j) {
        matchEnd = std::max(matchEnd, found[j].end);
    }
    // The room left around the match goes one third before it and the rest after. Example: a match
    // of 40 characters at 500 leaves room 120, so the passage runs from 460 to 620. Near the end
    // of the text the start is pulled back, so that the passage still spans PassageLength where
    // the text allows.
    const qsizetype room = std::max<qsizetype>(0, PassageLength - (matchEnd - matchBegin));
    qsizetype begin = std::max<qsizetype>(0, matchBegin - room / 3);
    qsizetype end = std::min(text.size(), std::max(matchEnd, begin + PassageLength));
    if (end == text.size()) {
        begin = std::max<qsizetype>(0, std::min(begin, end - PassageLength));
    }
    // The start moves forward to just after a blank, so the passage never opens inside a word, but
    // it never moves past the first found word. text[at - 1] exists because at stays above 0 here.
    if (begin > 0) {
        qsizetype at = begin;
        while (at < matchBegin && !isBlank(text[at - 1])) {
            ++at;
        }
        begin = at;
    }
    // Likewise the end moves back onto a blank, but never before the last found word ends.
    if (end < text.size()) {
        qsizetype at = end;
        while (at > matchEnd && !isBlank(text[at])) {
            --at;
        }
        end = at;
    }

    std::vector<PassageSpan> spans;
    if (begin > 0) {
        append(spans, QStringLiteral("…"), false);
    }
    qsizetype at = begin;
    // Found words are visited in order. One already covered is skipped, one overlapping the
    // previous mark has only its remainder marked, and those outside the passage are left out.
    for (const Found& f : found) {
        if (f.end <= at || f.begin >= end) {
            continue;
        }
        const qsizetype from = std::max(f.begin, at);
        const qsizetype to = std::min(f.end, end);
        append(spans, flattened(text.sliced(at, from - at)), false);
        append(spans, flattened(text.sliced(from, to - from)), true);
        at = to;
    }
    append(spans, flattened(text.sliced(at, end - at)), false);
    if (end < text.size()) {
        append(spans, QStringLiteral("…"), false);
    }
    // No blank at either end of the passage.
    if (!spans.empty() && !spans.front().marked) {
        while (spans.front().text.startsWith(u' ')) {
            spans.front().text.remove(0, 1);
        }
    }
    if (!spans.empty() && !spans.back().marked) {
        while (spans.back().text.endsWith(u' ')) {
            spans.back().text.chop(1);
        }
    }
    spans.erase(std::remove_if(spans.begin(), spans.end(),
                               [](const PassageSpan& s) { return s.text.isEmpty(); }),
                spans.end());
    return spans;
}

std::vector<PassageSpan> documentPassage(const DocumentSet& documents, qint32 document,
                                         const QueryNode& query) {
    // A query that finds nothing, such as one made of exclusions alone, costs no file read.
    if (document < 0 || document >= documents.count() || findsNothing(query)) {
        return {};
    }
    const QString path = documents.path(document);
    if (path.isEmpty()) {
        return {};
    }
    // The text is read from the file again on every call; any outcome but Text gives no passage.
    const Extraction extraction = extractFile(path, documents.format(document));
    if (extraction.outcome != Outcome::Text) {
        return {};
    }
    return bestPassage(extraction.text, query, documents.stemmer(document));
}

// Each span is escaped on its own, so the <b> tags are the only markup in the result.
QString passageHtml(const std::vector<PassageSpan>& passage) {
    QString out;
    for (const PassageSpan& span : passage) {
        if (span.marked) {
            out += u"<b>" + span.text.toHtmlEscaped() + u"</b>";
        } else {
            out += span.text.toHtmlEscaped();
        }
    }
    return out;
}

QString passageText(const std::vector<PassageSpan>& passage, QStringView open, QStringView close) {
    QString out;
    for (const PassageSpan& span : passage) {
        if (span.marked) {
            out += open + span.text + close;
        } else {
            out += span.text;
        }
    }
    return out;
}

}  // namespace orvane::fulltext
