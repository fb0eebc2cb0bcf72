// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QStringView>

#include <vector>

// The grid's generic order and the sort that applies it to many texts at once.

namespace orvane {

// The generic order of cell texts, as the grid sorts them: empty texts first, then texts that
// read as numbers, by value, then all other texts, compared character by character without
// regard to letter case (each character's simple uppercase mapping). A text reads as a number
// when, spaces around it aside, it is an optional sign and decimal digits with at most one
// decimal point ("42", "-3.5", ".5"); no exponent, grouping or currency, so product codes such
// as "12E3" stay texts. Returns <0, 0 or >0.
int compareGeneric(QStringView a, QStringView b);

// Whether a text reads as a number in the generic order, and its value.
bool readsAsNumber(QStringView text, double& value);

// A text as a sort reads it: UTF-16 code units, or UTF-8 bytes (valid UTF-8), not owned.
struct SortText {
    const void* data = nullptr;
    qsizetype size = 0;
    bool utf8 = false;
};

// Where a sort finds the texts of its items: many at a time, texts[i] for items[i]. A sort
// may ask from two threads at once; each text stays valid until the sort ends.
class SortTextSource {
public:
    virtual ~SortTextSource() = default;
    virtual void textsOf(const quint32* items, size_t count, SortText* texts) const = 0;
};

// Orders the texts in the generic order, ascending or descending: places[i] becomes the index
// of the text that goes to place i. Equal texts keep their order.
void sortGeneric(const std::vector<SortText>& texts, bool descending, std::vector<quint32>& places);
// The same for `count` items of a source.
void sortGeneric(const SortTextSource& texts, quint32 count, bool descending,
                 std::vector<quint32>& places);

// Ranks the texts in the generic order: ranks[i] becomes the number of distinct texts (texts
// the order tells apart) that go before texts[i], so texts equal in the order share a rank.
// Returns the number of distinct texts.
quint32 rankGeneric(const std::vector<SortText>& texts, std::vector<quint32>& ranks);
// The same for `count` items of a source.
quint32 rankGeneric(const SortTextSource& texts, quint32 count, std::vector<quint32>& ranks);
// The same for the items of a source numbered in `items` (each once): ranks[items[i]] becomes
// the rank of item items[i]. `ranks` must have room for every number; its other places stay.
quint32 rankGeneric(const SortTextSource& texts, const std::vector<quint32>& items,
                    std::vector<quint32>& ranks);

// Orders items by their ranks (each below rankCount), ascending or descending: places[i]
// becomes the index of the item that goes to place i. Items of equal rank keep their order.
// A counting sort: linear in the items and the ranks.
void sortByRank(const std::vector<quint32>& ranks, quint32 rankCount, bool descending,
                std::vector<quint32>& places);

}  // namespace orvane
