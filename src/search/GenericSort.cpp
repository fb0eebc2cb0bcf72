// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "search/GenericSort.h"

#include <QByteArray>
#include <QChar>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/TwoThreads.h"
#include "search/SortKeys.h"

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

KeyClass classify(QStringView text, double& number) {
    if (text.isEmpty()) {
        return EmptyKey;
    }
    return readsAsNumber(text, number) ? NumberKey : TextKey;
}

using sortkeys::Chunk;
using sortkeys::kMore;

// One item of a sort: the chunk of its key that the sort is at, small enough that the sort
// moves these rather than chasing pointers to the texts. Items that agree on a chunk are
// then sorted on their keys' next chunks, among themselves only, so each text is read once
// per chunk instead of once per comparison.
struct Item {
    quint64 high;  // the chunk (inverted for a descending sort)
    quint64 low;
    quint32 id;      // the item's number: its text is the source's text of it
    quint32 resume;  // where its key's next chunk begins; once its place is final, 1 when its
                     // key equals the key before it and 0 when not
};

inline bool sameChunk(const Item& a, const Item& b) {
    return a.high == b.high && a.low == b.low;
}

inline bool chunkThenId(const Item& a, const Item& b) {
    if (a.high != b.high) {
        return a.high < b.high;
    }
    if (a.low != b.low) {
        return a.low < b.low;
    }
    return a.id < b.id;
}

// Byte k (0 to 15, the count last) of an item's chunk as it is sorted.
inline unsigned byteOf(const Item& item, int k) {
    return k < 8 ? unsigned(item.high >> (56 - 8 * k)) & 0xFF
                 : unsigned(item.low >> (56 - 8 * (k - 8))) & 0xFF;
}

// A range of items that agree on the bytes of their chunks before `byte`.
struct Range {
    Item* first;
    Item* last;
    int byte;
    size_t size() const { return size_t(last - first); }
};

// Orders items by their keys, a chunk at a time: a most-significant-byte radix sort over the
// chunks' sixteen bytes, in place; small ranges by comparison. The items whose chunks agree
// and whose keys go on are given their next chunks all in one sweep (their texts asked for many
// at a time, so that the waits for memory overlap), and then each such run is sorted again
// among itself. Items whose keys agree to the end stay in the order of their numbers.
class KeySort {
public:
    KeySort(const SortTextSource& source, bool descending)
        : source_(source), descending_(descending) {}

    // The items' first chunks, items[i] for item idAt(i). False when a text is too long for
    // chunks.
    template <typename IdAt>
    bool start(Item* items, size_t count, IdAt idAt) const {
        constexpr size_t kBatch = 256;
        quint32 ids[kBatch];
        SortText texts[kBatch];
        for (size_t at = 0; at < count; at += kBatch) {
            const size_t n = std::min(kBatch, count - at);
            for (size_t i = 0; i < n; ++i) {
                ids[i] = idAt(at + i);
            }
            source_.textsOf(ids, n, texts);
            for (size_t i = 0; i < n; ++i) {
                if (!sortkeys::fits(texts[i].size)) {
                    return false;
                }
                Item& item = items[at + i];
                item.id = ids[i];
                set(item, sortkeys::firstChunk(texts[i], item.resume));
            }
        }
        return true;
    }

    // Many items are sorted on two cores: the range is cut by its leading bytes into buckets,
    // which are independent of each other, until no bucket holds more than half the items;
    // each core then sorts a share of the buckets.
    void sortAll(Item* first, Item* last) const {
        const size_t n = size_t(last - first);
        constexpr size_t kWorthTwoCores = 65536;
        if (n < kWorthTwoCores || std::thread::hardware_concurrency() < 2) {
            sortRanges({Range{first, last, 0}});
            return;
        }
        std::vector<Range> ranges{{first, last, 0}};
        for (;;) {
            const auto largest = std::max_element(
                ranges.begin(), ranges.end(),
                [](const Range& a, const Range& b) { return a.size() < b.size(); });
            if (largest->size() <= n / 2 || largest->byte >= 16) {
                break;
            }
            const Range cut = *largest;
            ranges.erase(largest);
            Range buckets[256];
            const int count = split(cut, buckets);
            ranges.insert(ranges.end(), buckets, buckets + count);
        }
        std::sort(ranges.begin(), ranges.end(),
                  [](const Range& a, const Range& b) { return a.size() > b.size(); });
        std::vector<Range> shares[2];
        size_t load[2] = {0, 0};
        for (const Range& range : ranges) {
            const int lighter = load[0] <= load[1] ? 0 : 1;
            shares[lighter].push_back(range);
            load[lighter] += range.size();
        }
        inTwo([&] { sortRanges(shares[0]); }, [&] { sortRanges(shares[1]); });
    }

private:
    void set(Item& item, const Chunk& chunk) const {
        item.high = descending_ ? ~chunk.high : chunk.high;
        item.low = descending_ ? ~chunk.low : chunk.low;
    }
    int countOf(const Item& item) const { return int((descending_ ? ~item.low : item.low) & 0xFF); }

    // Sorts ranges to the end of their keys, one chunk after another: each round sorts the
    // ranges by their chunks and keeps the runs that still agree, which get their next chunks
    // and make the next round.
    void sortRanges(std::vector<Range> ranges) const {
        std::vector<Range> runs;
        for (;;) {
            runs.clear();
            for (const Range& range : ranges) {
                sortRange(range.first, range.last, range.byte, runs);
            }
            if (runs.empty()) {
                return;
            }
            nextChunks(runs);
            ranges.swap(runs);
        }
    }

    // Sorts a range by its items' chunks from byte `byte` on. Runs of items whose chunks agree
    // and whose keys go on are added to `runs`. Recursion goes only into the smaller parts of
    // a range; its largest part goes round the loop.
    void sortRange(Item* first, Item* last, int byte, std::vector<Range>& runs) const {
        constexpr ptrdiff_t kSmall = 64;
        for (;;) {
            const ptrdiff_t n = last - first;
            if (n <= 1) {
                if (n == 1) {
                    first->resume = 0;
                }
                return;
            }
            if (byte == 16) {
                // The items agree on the whole chunk.
                if (countOf(*first) == kMore) {
                    runs.push_back(Range{first, last, 0});
                } else {
                    finish(first, last);
                }
                return;
            }
            if (n < kSmall) {
                std::sort(first, last, chunkThenId);
                for (Item* run = first; run != last;) {
                    Item* end = run + 1;
                    while (end != last && sameChunk(*run, *end)) {
                        ++end;
                    }
                    sortRange(run, end, 16, runs);
                    run = end;
                }
                return;
            }
            Range buckets[256];
            const int count = split(Range{first, last, byte}, buckets);
            Range* largest = std::max_element(
                buckets, buckets + count,
                [](const Range& a, const Range& b) { return a.size() < b.size(); });
            for (Range* bucket = buckets; bucket != buckets + count; ++bucket) {
                if (bucket != largest) {
                    sortRange(bucket->first, bucket->last, bucket->byte, runs);
                }
            }
            first = largest->first;
            last = largest->last;
            byte = largest->byte;
        }
    }

    // Puts a range's items in the order of their byte `range.byte` (skipping bytes all of
    // them share) and gives the parts, each a range from the next byte on, in `buckets`:
    // their number. A range whose items share every byte left comes back whole, at byte 16.
    static int split(Range range, Range* buckets) {
        size_t counts[256];
        int byte = range.byte;
        for (;;) {
            std::fill(counts, counts + 256, 0);
            // While counting, the bits where any item differs from the first: when all share
            // this byte, the first byte where any differs is the one to count next.
            quint64 highs = 0;
            quint64 lows = 0;
            const quint64 high = range.first->high;
            const quint64 low = range.first->low;
            for (const Item* item = range.first; item != range.last; ++item) {
                ++counts[byteOf(*item, byte)];
                highs |= item->high ^ high;
                lows |= item->low ^ low;
            }
            if (counts[byteOf(*range.first, byte)] != range.size()) {
                break;
            }
            const int differs = highs != 0  ? std::countl_zero(highs) / 8
                                : lows != 0 ? 8 + std::countl_zero(lows) / 8
                                            : 16;
            if (differs == 16) {
                buckets[0] = Range{range.first, range.last, 16};
                return 1;
            }
            byte = differs;  // where the count finds two values at least
        }
        unsigned lowest = 0;
        while (counts[lowest] == 0) {
            ++lowest;
        }
        unsigned highest = 255;
        while (counts[highest] == 0) {
            --highest;
        }
        // In place: each item is swapped to the next free place of its bucket until the item
        // that lands in the place in hand belongs there.
        Item* heads[256];
        Item* ends[256];
        Item* at = range.first;
        for (unsigned b = lowest; b <= highest; ++b) {
            heads[b] = at;
            at += counts[b];
            ends[b] = at;
        }
        for (unsigned b = lowest; b <= highest; ++b) {
            while (heads[b] != ends[b]) {
                Item item = *heads[b];
                unsigned d = byteOf(item, byte);
                while (d != b) {
                    std::swap(item, *heads[d]++);
                    d = byteOf(item, byte);
                }
                *heads[b]++ = item;
            }
        }
        int count = 0;
        Item* begin = range.first;
        for (unsigned b = lowest; b <= highest; ++b) {
            if (counts[b] != 0) {
                buckets[count++] = Range{begin, begin + counts[b], byte + 1};
                begin += counts[b];
            }
        }
        return count;
    }

    // Gives the items of the runs their keys' next chunks, the texts of many runs asked for at
    // once. A run whose texts are all the same (so their keys are too, to the end) is finished
    // instead and left out of `runs`.
    void nextChunks(std::vector<Range>& runs) const {
        constexpr size_t kBatch = 256;
        quint32 ids[kBatch];
        SortText texts[kBatch];
        Item* items[kBatch];
        // Per run: its first text, and whether every text so far has been the same.
        std::vector<SortText> firsts(runs.size());
        std::vector<quint8> same(runs.size(), 1);
        std::vector<quint32> runOf(kBatch);
        size_t n = 0;
        const auto flush = [&] {
            source_.textsOf(ids, n, texts);
            // The texts lie all over memory: ask for all of the batch's bytes before reading.
            for (size_t i = 0; i < n; ++i) {
                if (texts[i].size > 0) {
                    const size_t units = items[i]->resume >> 3;
                    __builtin_prefetch(static_cast<const char*>(texts[i].data) +
                                       (texts[i].utf8 ? units : 2 * units));
                }
            }
            for (size_t i = 0; i < n; ++i) {
                const quint32 run = runOf[i];
                if (items[i] == runs[run].first) {
                    firsts[run] = texts[i];
                } else if (same[run] != 0 && !sameText(texts[i], firsts[run])) {
                    same[run] = 0;
                }
                set(*items[i], sortkeys::nextChunk(texts[i], items[i]->resume));
            }
            n = 0;
        };
        for (size_t run = 0; run < runs.size(); ++run) {
            for (Item* item = runs[run].first; item != runs[run].last; ++item) {
                ids[n] = item->id;
                items[n] = item;
                runOf[n++] = quint32(run);
                if (n == kBatch) {
                    flush();
                }
            }
        }
        if (n > 0) {
            flush();
        }
        size_t kept = 0;
        for (size_t run = 0; run < runs.size(); ++run) {
            if (same[run] != 0) {
                finish(runs[run].first, runs[run].last);
            } else {
                runs[kept++] = runs[run];
            }
        }
        runs.resize(kept);
    }

    static bool sameText(const SortText& a, const SortText& b) {
        return a.utf8 == b.utf8 && a.size == b.size &&
               (a.data == b.data ||
                std::memcmp(a.data, b.data, size_t(a.size) * (a.utf8 ? 1 : 2)) == 0);
    }

    // Items whose keys are equal: in the order of their numbers, each marked as equal to the
    // one before it but the first.
    static void finish(Item* first, Item* last) {
        std::sort(first, last, [](const Item& a, const Item& b) { return a.id < b.id; });
        first->resume = 0;
        for (Item* item = first + 1; item < last; ++item) {
            item->resume = 1;
        }
    }

    const SortTextSource& source_;
    const bool descending_;
};

// Texts too long for chunks (hundreds of megabytes): their whole keys, compared as bytes.
// `visit(id, equalToBefore)` for each item in its new order.
template <typename IdAt, typename Visit>
void sortWholeKeys(const SortTextSource& source, size_t count, IdAt idAt, bool descending,
                   Visit visit) {
    std::vector<QByteArray> keys(count);
    for (size_t i = 0; i < count; ++i) {
        const quint32 id = idAt(i);
        SortText text;
        source.textsOf(&id, 1, &text);
        keys[i] = sortkeys::keyOf(text);
    }
    std::vector<quint32> places(count);
    for (size_t i = 0; i < count; ++i) {
        places[i] = quint32(i);
    }
    std::stable_sort(places.begin(), places.end(), [&](quint32 a, quint32 b) {
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    for (size_t i = 0; i < count; ++i) {
        visit(idAt(places[i]), i > 0 && keys[places[i]] == keys[places[i - 1]]);
    }
}

// Sorts the items idAt(0), idAt(1)... of a source: `visit(id, equalToBefore)` is called for
// each in its new order.
template <typename IdAt, typename Visit>
void sortItems(const SortTextSource& source, size_t count, IdAt idAt, bool descending,
               Visit visit) {
    if (count == 0) {
        return;
    }
    const KeySort sort(source, descending);
    {
        std::unique_ptr<Item[]> items(new Item[count]);
        // Many first chunks are made on two cores, each half of the items.
        constexpr size_t kWorthTwoCores = 65536;
        bool started[2] = {true, true};
        if (count < kWorthTwoCores || std::thread::hardware_concurrency() < 2) {
            started[0] = sort.start(items.get(), count, idAt);
        } else {
            const size_t half = count / 2;
            inTwo([&] { started[0] = sort.start(items.get(), half, idAt); },
                  [&] {
                      started[1] = sort.start(items.get() + half, count - half,
                                              [&](size_t i) { return idAt(half + i); });
                  });
        }
        if (started[0] && started[1]) {
            sort.sortAll(items.get(), items.get() + count);
            for (size_t i = 0; i < count; ++i) {
                visit(items[i].id, i > 0 && items[i].resume != 0);
            }
            return;
        }
    }
    sortWholeKeys(source, count, idAt, descending, visit);
}

// The texts of a vector as a source.
class VectorTexts final : public SortTextSource {
public:
    explicit VectorTexts(const std::vector<SortText>& texts) : texts_(texts) {}
    void textsOf(const quint32* items, size_t count, SortText* texts) const override {
        for (size_t i = 0; i < count; ++i) {
            texts[i] = texts_[items[i]];
        }
    }

private:
    const std::vector<SortText>& texts_;
};

}  // namespace

bool readsAsNumber(QStringView text, double& value) {
    return sortkeys::readsAsNumber(SortText{text.utf16(), text.size(), false}, value);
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

void sortGeneric(const SortTextSource& texts, quint32 count, bool descending,
                 std::vector<quint32>& places) {
    places.resize(count);
    quint32 at = 0;
    sortItems(
        texts, count, [](size_t i) { return quint32(i); }, descending,
        [&](quint32 id, bool) { places[at++] = id; });
}

void sortGeneric(const std::vector<SortText>& texts, bool descending,
                 std::vector<quint32>& places) {
    sortGeneric(VectorTexts(texts), quint32(texts.size()), descending, places);
}

quint32 rankGeneric(const SortTextSource& texts, const std::vector<quint32>& items,
                    std::vector<quint32>& ranks) {
    quint32 rank = 0;
    sortItems(
        texts, items.size(), [&items](size_t i) { return items[i]; }, false,
        [&](quint32 id, bool equalToBefore) {
            rank += equalToBefore ? 0 : 1;
            ranks[id] = rank - 1;
        });
    return rank;
}

quint32 rankGeneric(const SortTextSource& texts, quint32 count, std::vector<quint32>& ranks) {
    ranks.resize(count);
    quint32 rank = 0;
    sortItems(
        texts, count, [](size_t i) { return quint32(i); }, false,
        [&](quint32 id, bool equalToBefore) {
            rank += equalToBefore ? 0 : 1;
            ranks[id] = rank - 1;
        });
    return rank;
}

quint32 rankGeneric(const std::vector<SortText>& texts, std::vector<quint32>& ranks) {
    return rankGeneric(VectorTexts(texts), quint32(texts.size()), ranks);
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

}  // namespace orvane
