// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The sort key of a text: bytes whose order, compared byte by byte with a shorter key before
// every longer key it begins, is the grid's generic order, and which are equal exactly where
// that order finds two texts equal. A sort that compares keys compares plain bytes: no
// decoding, no case mapping, no test for numbers per comparison.
//
// The key is a class byte, 0 for an empty text (and nothing after it), 1 for a number, 2 for
// any other text; after 1 the number's value in eight bytes whose order is the value's; after
// 2 each UTF-16 code unit of the text, as its simple uppercase mapping, written like UTF-8
// writes a code point below U+10000 (one to three bytes, surrogates each on their own), so
// that bytes compare as the units do.
//
// A sort reads keys a chunk at a time: fifteen key bytes and how many of them the key holds.

namespace orvane {

struct SortText;

namespace sortkeys {

constexpr int kChunkBytes = 15;
// The count of a chunk after which the key goes on.
constexpr int kMore = kChunkBytes + 1;

// A chunk as two numbers that compare as the chunk does: `high` holds key bytes 0-7, `low`
// bytes 8-14 and, in its lowest byte, the count (0-15, or kMore). Bytes past the key's end
// are 0, and the count puts a key that ends before one that goes on.
struct Chunk {
    quint64 high = 0;
    quint64 low = 0;
    int count() const { return int(low & 0xFF); }
};

// Where the next chunk of a key begins in its text: the place of a character (in the text's
// units: bytes of UTF-8 or UTF-16 code units) and how many bytes of that character's key the
// last chunk took. Texts longer than kMostUnits units need another way (see fits()).
constexpr quint32 kMostUnits = (1u << 29) - 1;
inline bool fits(qsizetype units) {
    return units <= qsizetype(kMostUnits);
}

// The first chunk of the key of `text`; `resume` becomes where the next begins.
Chunk firstChunk(const SortText& text, quint32& resume);
// The chunk of the key of `text` that begins at `resume`, which then moves on.
Chunk nextChunk(const SortText& text, quint32& resume);

// The whole key, for checks and for texts too long for chunks.
QByteArray keyOf(const SortText& text);

// Whether a text reads as a number in the generic order (see compareGeneric), and its value.
bool readsAsNumber(const SortText& text, double& value);

}  // namespace sortkeys
}  // namespace orvane
