// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "search/GenericSort.h"

#include <QChar>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <thread>

#include "platform/TwoThreads.h"
#include "platform/Utf8.h"

namespace orvane {

namespace {

// The generic order's classes: empty texts, numbers, other texts.
enum KeyClass : quint32 { EmptyKey = 0, NumberKey = 1, TextKey = 2 };

inline char16_t upperOf(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    }
    return char16_t(QChar::toUpper(c));
}

int compareCaseless(const QChar* a, qsizetype na, const QChar* b, qsizetype nb) {
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[i].unicode();
        if (ca == cb) {
            continue;
        }
        const char16_t ua = upperOf(ca);
        const char16_t ub = upperOf(cb);
        if (ua != ub) {
            return ua < ub ? -1 : 1;
        }
    }
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// Whether code units (UTF-16, or UTF-8 bytes: a number is ASCII only) read as a number.
template <typename Unit>
bool readsAsNumberUnits(const Unit* text, qsizetype size, double& value) {
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && text[begin] == Unit(' ')) {
        ++begin;
    }
    while (end > begin && text[end - 1] == Unit(' ')) {
        --end;
    }
    // Long runs of digits are still numbers; the buffer only bounds what we convert.
    char buffer[400];
    qsizetype used = 0;
    qsizetype i = begin;
    if (i < end && (text[i] == Unit('+') || text[i] == Unit('-'))) {
        if (text[i] == Unit('-')) {
            buffer[used++] = '-';
        }
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < end; ++i) {
        const auto c = unsigned(text[i]);
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
        if (used == qsizetype(sizeof buffer)) {
            return false;
        }
        buffer[used++] = char(c);
    }
    if (!digits) {
        return false;
    }
    const auto result = std::from_chars(buffer, buffer + used, value);
    return result.ec == std::errc() && result.ptr == buffer + used;
}

KeyClass classify(QStringView text, double& number) {
    if (text.isEmpty()) {
        return EmptyKey;
    }
    return readsAsNumber(text, number) ? NumberKey : TextKey;
}

// One row's key in one sort pass, small enough that sorting moves these rather than chasing
// pointers into the rows. Comparisons read only the key: a number's value in an order-keeping
// encoding, or one block of eight characters of a text by their capitals, with how much of
// the text is left. Rows that agree on a block are then sorted on the text's next block,
// among themselves only, so each text is read once per block instead of once per comparison.
struct SortKey {
    quint64 p0;    // characters 0-3 of the block, or the number
    quint64 p1;    // characters 4-7 of the block
    quint32 from;  // the row's place before this pass: its text is texts[from]
    quint16 kind;
    quint16 rest;  // characters from the block's start on: 0 to 8, or 9 for more than 8
};

constexpr qsizetype kBlock = 8;
constexpr quint16 kMore = kBlock + 1;

quint64 orderedBits(double value) {
    if (value == 0) {
        value = 0;  // -0 and 0 are one value
    }
    const auto bits = std::bit_cast<quint64>(value);
    return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}

void setUnit(SortKey& key, qsizetype i, char16_t unit) {
    const quint64 c = upperOf(unit);
    if (i < 4) {
        key.p0 |= c << (48 - 16 * i);
    } else {
        key.p1 |= c << (48 - 16 * (i - 4));
    }
}

// Where the next block of a UTF-8 text begins, per text: a long text is read block after
// block, each from where the last one ended, instead of decoded again from its start.
using Resume = std::vector<utf8::Utf16Units::Mark>;

void loadBlock(SortKey& key, const SortText& text, qsizetype depth, utf8::Utf16Units::Mark& at) {
    const qsizetype start = depth * kBlock;
    key.p0 = 0;
    key.p1 = 0;
    if (!text.utf8) {
        const qsizetype left = std::max(text.size - start, qsizetype(0));
        const qsizetype n = std::min(left, kBlock);
        const auto* units = static_cast<const char16_t*>(text.data) + start;
        for (qsizetype i = 0; i < n; ++i) {
            setUnit(key, i, units[i]);
        }
        key.rest = left > kBlock ? kMore : quint16(left);
        return;
    }
    const auto* bytes = static_cast<const uchar*>(text.data);
    if (depth == 0) {
        at = {};
    }
    // Eight ASCII bytes are the block's eight units as they stand.
    const qsizetype left = text.size - qsizetype(at.bytes);
    if (!at.midPair && left >= kBlock) {
        quint64 word;
        std::memcpy(&word, bytes + at.bytes, sizeof word);
        if ((word & 0x8080808080808080ULL) == 0) {
            const uchar* p = bytes + at.bytes;
            const auto upper = [](uchar c) {
                return quint64(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
            };
            key.p0 = upper(p[0]) << 48 | upper(p[1]) << 32 | upper(p[2]) << 16 | upper(p[3]);
            key.p1 = upper(p[4]) << 48 | upper(p[5]) << 32 | upper(p[6]) << 16 | upper(p[7]);
            at.bytes += kBlock;
            key.rest = left > kBlock ? kMore : quint16(kBlock);
            return;
        }
    }
    utf8::Utf16Units units = utf8::Utf16Units::resume(bytes, bytes + text.size, at);
    char16_t unit = 0;
    qsizetype n = 0;
    while (n < kBlock && units.next(unit)) {
        setUnit(key, n++, unit);
    }
    at = units.mark(bytes);
    key.rest = (n == kBlock && units.next(unit)) ? kMore : quint16(n);
}

void makeKey(SortKey& key, const SortText& text, quint32 from, Resume& resume) {
    key.from = from;
    key.p0 = 0;
    key.p1 = 0;
    key.rest = 0;
    double number = 0;
    if (text.size == 0) {
        key.kind = EmptyKey;
    } else if (text.utf8
                   ? readsAsNumberUnits(static_cast<const uchar*>(text.data), text.size, number)
                   : readsAsNumberUnits(static_cast<const char16_t*>(text.data), text.size,
                                        number)) {
        key.kind = NumberKey;
        key.p0 = orderedBits(number);
    } else {
        key.kind = TextKey;
        loadBlock(key, text, 0, resume[from]);
    }
}

inline bool blockEqual(const SortKey& a, const SortKey& b) {
    return a.kind == b.kind && a.p0 == b.p0 && a.p1 == b.p1 && a.rest == b.rest;
}

// Keys that agree keep their old places relative to each other: the old place is the last
// thing compared, which makes the order total and lets an in-place sort serve.
template <bool Descending>
inline bool keyBefore(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) {
        return Descending ? b.kind < a.kind : a.kind < b.kind;
    }
    if (a.p0 != b.p0) {
        return Descending ? b.p0 < a.p0 : a.p0 < b.p0;
    }
    if (a.p1 != b.p1) {
        return Descending ? b.p1 < a.p1 : a.p1 < b.p1;
    }
    if (a.rest != b.rest) {
        return Descending ? b.rest < a.rest : a.rest < b.rest;
    }
    return a.from < b.from;
}

bool sameTexts(const SortKey* first, const SortKey* last, const SortText* texts) {
    const SortText& text = texts[first->from];
    const size_t bytes = size_t(text.size) * (text.utf8 ? 1 : 2);
    for (const SortKey* key = first + 1; key != last; ++key) {
        const SortText& other = texts[key->from];
        if (other.utf8 != text.utf8 || other.size != text.size ||
            std::memcmp(other.data, text.data, bytes) != 0) {
            return false;
        }
    }
    return true;
}

// What one sort reads and writes beside its keys.
struct Pass {
    const SortText* texts;
    Resume& resume;
    // Per place, when asked for: 1 where the text equals the one before it in the order.
    quint8* ties;
    const SortKey* keys;  // the keys' first place, the place of ties[0]
};

template <bool Descending>
void sortKeys(SortKey* first, SortKey* last, Pass& pass, qsizetype depth);

// After the keys of a range are in order by their current block: each run of keys that agree
// on it, and whose texts go on, is ordered by the texts' next blocks. The texts of a run that
// ends here are equal.
template <bool Descending>
void sortRuns(SortKey* first, SortKey* last, Pass& pass, qsizetype depth) {
    const SortText* const texts = pass.texts;
    Resume& resume = pass.resume;
    for (SortKey* run = first; run != last;) {
        SortKey* end = run + 1;
        while (end != last && blockEqual(*run, *end)) {
            ++end;
        }
        // Many rows carry the very same text (one product, many documents): such a run is in
        // order already, its old places being the last key.
        if (end - run > 1 && run->kind == TextKey && run->rest == kMore &&
            !sameTexts(run, end, texts)) {
            // The texts lie all over memory: ask for a text's place a little ahead, and for its
            // bytes a little less ahead, so that neither is waited for.
            constexpr qsizetype kFar = 16;
            constexpr qsizetype kNear = 8;
            for (SortKey* key = run; key != end; ++key) {
                if (end - key > kFar) {
                    __builtin_prefetch(&texts[key[kFar].from]);
                    __builtin_prefetch(&resume[key[kFar].from]);
                }
                if (end - key > kNear) {
                    const quint32 ahead = key[kNear].from;
                    __builtin_prefetch(static_cast<const char*>(texts[ahead].data) +
                                       (texts[ahead].utf8 ? resume[ahead].bytes : 0));
                }
                loadBlock(*key, texts[key->from], depth + 1, resume[key->from]);
            }
            sortKeys<Descending>(run, end, pass, depth + 1);
        } else if (pass.ties != nullptr && end - run > 1) {
            std::fill(pass.ties + (run + 1 - pass.keys), pass.ties + (end - pass.keys), 1);
        }
        run = end;
    }
}

template <bool Descending>
void sortKeys(SortKey* first, SortKey* last, Pass& pass, qsizetype depth) {
    std::sort(first, last,
              [](const SortKey& a, const SortKey& b) { return keyBefore<Descending>(a, b); });
    sortRuns<Descending>(first, last, pass, depth);
}

// Many keys are sorted on two cores: the two halves by their first blocks, merged (all keys
// still hold their first block, so they compare as one range), and then the runs that need
// deeper blocks, split between the two at a run's edge. Each text's key and resume place
// belong to one half only.
template <bool Descending>
void sortAll(std::vector<SortKey>& keys, Pass& pass) {
    SortKey* const first = keys.data();
    SortKey* const last = first + keys.size();
    constexpr size_t kWorthTwoCores = 65536;
    if (keys.size() < kWorthTwoCores || std::thread::hardware_concurrency() < 2) {
        pass.keys = first;
        sortKeys<Descending>(first, last, pass, 0);
        return;
    }
    const auto before = [](const SortKey& a, const SortKey& b) {
        return keyBefore<Descending>(a, b);
    };
    SortKey* const middle = first + keys.size() / 2;
    std::vector<SortKey> merged(keys.size());
    inTwo([&] { std::sort(first, middle, before); }, [&] { std::sort(middle, last, before); });
    std::merge(first, middle, middle, last, merged.begin(), before);
    keys.swap(merged);
    SortKey* const begin = keys.data();
    SortKey* const end = begin + keys.size();
    pass.keys = begin;
    SortKey* split = begin + keys.size() / 2;
    while (split != end && blockEqual(split[-1], *split)) {
        ++split;
    }
    inTwo([&] { sortRuns<Descending>(begin, split, pass, 0); },
          [&] { sortRuns<Descending>(split, end, pass, 0); });
}

// The generic sort; with `ties`, also which texts equal the one before them in the order.
void sortTexts(const std::vector<SortText>& texts, bool descending, std::vector<quint32>& places,
               std::vector<quint8>* ties) {
    const size_t n = texts.size();
    std::vector<SortKey> keys(n);
    Resume resume(n);
    // The texts lie all over memory, and waiting for each in turn would cost more than the sort
    // itself: fetch them a little ahead.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(texts[i + kAhead].data);
        }
        makeKey(keys[i], texts[i], quint32(i), resume);
    }
    if (ties != nullptr) {
        ties->assign(n, 0);
    }
    Pass pass{texts.data(), resume, ties != nullptr ? ties->data() : nullptr, keys.data()};
    if (descending) {
        sortAll<true>(keys, pass);
    } else {
        sortAll<false>(keys, pass);
    }
    places.resize(n);
    for (size_t i = 0; i < n; ++i) {
        places[i] = keys[i].from;
    }
}

}  // namespace

bool readsAsNumber(QStringView text, double& value) {
    return readsAsNumberUnits(text.utf16(), text.size(), value);
}

int compareGeneric(QStringView a, QStringView b) {
    double na = 0;
    double nb = 0;
    const KeyClass ka = classify(a, na);
    const KeyClass kb = classify(b, nb);
    if (ka != kb) {
        return ka < kb ? -1 : 1;
    }
    if (ka == NumberKey) {
        return na < nb ? -1 : (nb < na ? 1 : 0);
    }
    if (ka == TextKey) {
        return compareCaseless(a.data(), a.size(), b.data(), b.size());
    }
    return 0;
}

quint32 rankGeneric(const std::vector<SortText>& texts, std::vector<quint32>& ranks) {
    const size_t n = texts.size();
    ranks.resize(n);
    if (n == 0) {
        return 0;
    }
    std::vector<quint32> places;
    std::vector<quint8> ties;
    sortTexts(texts, false, places, &ties);
    quint32 rank = 0;
    ranks[places[0]] = 0;
    for (size_t i = 1; i < n; ++i) {
        rank += ties[i] ^ 1;
        ranks[places[i]] = rank;
    }
    return rank + 1;
}

void sortByRank(const std::vector<quint32>& ranks, quint32 rankCount, bool descending,
                std::vector<quint32>& places) {
    const size_t n = ranks.size();
    places.resize(n);
    if (n == 0) {
        return;
    }
    // Descending, rank r is counted as rankCount - 1 - r.
    const quint32 top = descending ? rankCount - 1 : 0;
    const auto key = [descending, top](quint32 rank) { return descending ? top - rank : rank; };
    // next[k]: the next free place of the items of key k.
    std::vector<quint32> next(size_t(rankCount) + 1, 0);
    for (const quint32 rank : ranks) {
        ++next[size_t(key(rank)) + 1];
    }
    for (size_t k = 1; k <= rankCount; ++k) {
        next[k] += next[k - 1];
    }
    for (size_t i = 0; i < n; ++i) {
        places[next[key(ranks[i])]++] = quint32(i);
    }
}

void sortGeneric(const std::vector<SortText>& texts, bool descending,
                 std::vector<quint32>& places) {
    sortTexts(texts, descending, places, nullptr);
}

}  // namespace orvane
