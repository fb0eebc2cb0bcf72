// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/GenericSort.h"

#include <QChar>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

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

void loadBlock(SortKey& key, const SortText& text, qsizetype depth) {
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
    utf8::Utf16Units units(bytes, bytes + text.size);
    char16_t unit = 0;
    for (qsizetype skip = 0; skip < start && units.next(unit); ++skip) {
    }
    qsizetype n = 0;
    while (n < kBlock && units.next(unit)) {
        setUnit(key, n++, unit);
    }
    key.rest = (n == kBlock && units.next(unit)) ? kMore : quint16(n);
}

void makeKey(SortKey& key, const SortText& text, quint32 from) {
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
        loadBlock(key, text, 0);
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

template <bool Descending>
void sortKeys(SortKey* first, SortKey* last, const SortText* texts, qsizetype depth) {
    std::sort(first, last,
              [](const SortKey& a, const SortKey& b) { return keyBefore<Descending>(a, b); });
    for (SortKey* run = first; run != last;) {
        SortKey* end = run + 1;
        while (end != last && blockEqual(*run, *end)) {
            ++end;
        }
        // Many rows carry the very same text (one product, many documents): such a run is in
        // order already, its old places being the last key.
        if (end - run > 1 && run->kind == TextKey && run->rest == kMore &&
            !sameTexts(run, end, texts)) {
            for (SortKey* key = run; key != end; ++key) {
                loadBlock(*key, texts[key->from], depth + 1);
            }
            sortKeys<Descending>(run, end, texts, depth + 1);
        }
        run = end;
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

void sortGeneric(const std::vector<SortText>& texts, bool descending,
                 std::vector<quint32>& places) {
    const size_t n = texts.size();
    std::vector<SortKey> keys(n);
    // The texts lie all over memory, and waiting for each in turn would cost more than the sort
    // itself: fetch them a little ahead.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(texts[i + kAhead].data);
        }
        makeKey(keys[i], texts[i], quint32(i));
    }
    if (descending) {
        sortKeys<true>(keys.data(), keys.data() + n, texts.data(), 0);
    } else {
        sortKeys<false>(keys.data(), keys.data() + n, texts.data(), 0);
    }
    places.resize(n);
    for (size_t i = 0; i < n; ++i) {
        places[i] = keys[i].from;
    }
}

}  // namespace orvane
