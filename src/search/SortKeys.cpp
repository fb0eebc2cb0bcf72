// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "search/SortKeys.h"

#include <QChar>
#include <QtEndian>

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "platform/Utf8.h"
#include "search/GenericSort.h"

namespace orvane::sortkeys {

namespace {

enum KeyClass : unsigned char { EmptyKey = 0, NumberKey = 1, TextKey = 2 };

char16_t upperOfUnit(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    }
    return char16_t(QChar::toUpper(c));
}

// The uppercase of every unit below U+0800 (ASCII and the two-byte characters of UTF-8, where
// the letters of Western names lie), asked of Qt once.
const char16_t* smallUppers() {
    static const std::array<char16_t, 0x800> table = [] {
        std::array<char16_t, 0x800> t{};
        for (char16_t c = 0; c < 0x800; ++c) {
            t[c] = upperOfUnit(c);
        }
        return t;
    }();
    return table.data();
}

inline char16_t upperOf(char16_t c) {
    return c < 0x800 ? smallUppers()[c] : upperOfUnit(c);
}

// A unit's key bytes: the unit written as UTF-8 writes a code point (surrogates included).
inline int encodeUnit(char16_t unit, unsigned char* out) {
    if (unit < 0x80) {
        out[0] = static_cast<unsigned char>(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (unit >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = static_cast<unsigned char>(0xE0 | (unit >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    return 3;
}

inline unsigned char upperAscii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// Eight ASCII bytes with their letters a-z as A-Z.
inline quint64 upperAscii8(quint64 w) {
    // Per byte: 0x80 where the byte lies in a-z (bytes below 0x80 only).
    const quint64 high = 0x8080808080808080ULL;
    const quint64 aboveA = w + 0x1F1F1F1F1F1F1F1FULL;  // 'a' = 0x61: 0x61 + 0x1F = 0x80
    const quint64 aboveZ = w + 0x0505050505050505ULL;  // 'z' = 0x7A: 0x7B + 0x05 = 0x80
    const quint64 lower = (aboveA & ~aboveZ) & high;
    return w - (lower >> 2);  // 0x80 >> 2 = 0x20
}

// Writes a character's key bytes from `skip` on into `out` after the `n` written so far, as far
// as `room` allows. False when they do not all fit: `resume` then tells the character (at
// `pos`) and how many of its bytes are written, for the next fill to go on from.
inline bool putKey(const unsigned char* key, int length, qsizetype pos, unsigned skip,
                   unsigned char* out, int& n, int room, quint32& resume) {
    const int rest = length - int(skip);
    if (rest > room - n) {
        const int taken = room - n;
        std::memcpy(out + n, key + skip, size_t(taken));
        resume = quint32(pos) << 3 | (skip + unsigned(taken));
        return false;
    }
    std::memcpy(out + n, key + skip, size_t(rest));
    n += rest;
    return true;
}

// The next characters' key bytes from `resume` on, at most `room` of them, into `out`, which
// has room for 8 bytes more (written over, not counted). Gives how many it wrote, or kMore when
// the key goes on past them.
int fillUtf8(const unsigned char* bytes, qsizetype size, quint32& resume, unsigned char* out,
             int room) {
    const char16_t* const uppers = smallUppers();
    qsizetype pos = qsizetype(resume >> 3);
    unsigned skip = resume & 7;
    int n = 0;
    for (;;) {
        if (pos >= size) {
            resume = quint32(pos) << 3;
            return n;
        }
        if (n == room) {
            resume = quint32(pos) << 3 | skip;
            return kMore;
        }
        if (skip == 0 && size - pos >= 8) {
            // The ASCII bytes of the next eight, at once.
            quint64 w;
            std::memcpy(&w, bytes + pos, sizeof w);
            const quint64 high = w & 0x8080808080808080ULL;
            const int ascii = high == 0 ? 8 : std::countr_zero(high) / 8;
            if (ascii > 0) {
                if (ascii < 8) {
                    w &= (quint64(1) << (8 * ascii)) - 1;
                }
                w = upperAscii8(w);
                std::memcpy(out + n, &w, sizeof w);
                const int taken = std::min(ascii, room - n);
                n += taken;
                pos += taken;
                continue;
            }
        }
        const unsigned char c = bytes[pos];
        if (c < 0x80) {
            out[n++] = upperAscii(c);
            ++pos;
            continue;
        }
        // Two-byte characters (the accented letters of Western names) without the general
        // decoder: C2-DF and one continuation byte are always valid.
        if (c >= 0xC2 && c <= 0xDF && skip == 0 && pos + 1 < size &&
            (bytes[pos + 1] & 0xC0) == 0x80 && room - n >= 3) {
            n += encodeUnit(uppers[(c & 0x1F) << 6 | (bytes[pos + 1] & 0x3F)], out + n);
            pos += 2;
            continue;
        }
        unsigned char key[6];
        int length;
        int read;
        const utf8::Char ch = utf8::decode(bytes + pos, bytes + size);
        if (ch.length == 0) {
            // A byte that starts no valid sequence reads as a replacement character.
            length = encodeUnit(upperOf(char16_t(utf8::Replacement)), key);
            read = 1;
        } else if (ch.point < 0x10000) {
            length = encodeUnit(upperOf(char16_t(ch.point)), key);
            read = ch.length;
        } else {
            // Beyond the BMP: two surrogates, each its own unit (their uppercase is themselves).
            const char32_t offset = ch.point - 0x10000;
            length = encodeUnit(upperOf(char16_t(0xD800 + (offset >> 10))), key);
            length += encodeUnit(upperOf(char16_t(0xDC00 + (offset & 0x3FF))), key + length);
            read = ch.length;
        }
        if (!putKey(key, length, pos, skip, out, n, room, resume)) {
            return kMore;
        }
        pos += read;
        skip = 0;
    }
}

int fillUtf16(const char16_t* units, qsizetype size, quint32& resume, unsigned char* out,
              int room) {
    qsizetype pos = qsizetype(resume >> 3);
    unsigned skip = resume & 7;
    int n = 0;
    for (;;) {
        if (pos >= size) {
            resume = quint32(pos) << 3;
            return n;
        }
        if (n == room) {
            resume = quint32(pos) << 3 | skip;
            return kMore;
        }
        const char16_t unit = units[pos];
        if (unit < 0x80) {
            out[n++] = upperAscii(static_cast<unsigned char>(unit));
            ++pos;
            continue;
        }
        unsigned char key[3];
        const int length = encodeUnit(upperOf(unit), key);
        if (!putKey(key, length, pos, skip, out, n, room, resume)) {
            return kMore;
        }
        ++pos;
        skip = 0;
    }
}

int fill(const SortText& text, quint32& resume, unsigned char* out, int room) {
    return text.utf8
               ? fillUtf8(static_cast<const unsigned char*>(text.data), text.size, resume, out,
                          room)
               : fillUtf16(static_cast<const char16_t*>(text.data), text.size, resume, out, room);
}

inline quint64 bigEndian(const unsigned char* bytes) {
    quint64 w;
    std::memcpy(&w, bytes, sizeof w);
    return qFromBigEndian(w);
}

// Sixteen bytes (fifteen key bytes, zero past the key, then the count) as a chunk.
Chunk chunkOf(const unsigned char* bytes) {
    return Chunk{bigEndian(bytes), bigEndian(bytes + 8)};
}

quint64 orderedBits(double value) {
    if (value == 0) {
        value = 0;  // -0 and 0 are one value
    }
    const auto bits = std::bit_cast<quint64>(value);
    return (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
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
    // Most texts are not numbers, and say so at once: a number ends in a digit or a point.
    if (begin == end || !((text[end - 1] >= Unit('0') && text[end - 1] <= Unit('9')) ||
                          text[end - 1] == Unit('.'))) {
        return false;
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

}  // namespace

bool readsAsNumber(const SortText& text, double& value) {
    return text.utf8
               ? readsAsNumberUnits(static_cast<const unsigned char*>(text.data), text.size, value)
               : readsAsNumberUnits(static_cast<const char16_t*>(text.data), text.size, value);
}

namespace {

// A chunk's sixteen bytes, with room behind them for what the fills write over.
using ChunkBytes = unsigned char[32];

// The chunk whose key bytes begin at `from` of `bytes`, `count` of them as a fill gives it.
Chunk finishChunk(unsigned char* bytes, int from, int count) {
    const int used = count == kMore ? kChunkBytes : from + count;
    std::memset(bytes + used, 0, size_t(kChunkBytes - used));
    bytes[kChunkBytes] = static_cast<unsigned char>(count == kMore ? kMore : from + count);
    return chunkOf(bytes);
}

}  // namespace

Chunk firstChunk(const SortText& text, quint32& resume) {
    resume = 0;
    ChunkBytes bytes = {};
    double number = 0;
    if (text.size == 0) {
        return {};  // the empty key: no bytes at all
    }
    if (readsAsNumber(text, number)) {
        bytes[0] = NumberKey;
        const quint64 bits = qToBigEndian(orderedBits(number));
        std::memcpy(bytes + 1, &bits, sizeof bits);
        bytes[15] = 9;
        return chunkOf(bytes);
    }
    bytes[0] = TextKey;
    return finishChunk(bytes, 1, fill(text, resume, bytes + 1, kChunkBytes - 1));
}

Chunk nextChunk(const SortText& text, quint32& resume) {
    ChunkBytes bytes;
    return finishChunk(bytes, 0, fill(text, resume, bytes, kChunkBytes));
}

QByteArray keyOf(const SortText& text) {
    double number = 0;
    if (text.size == 0) {
        return {};
    }
    QByteArray key;
    if (readsAsNumber(text, number)) {
        key.append(char(NumberKey));
        const quint64 bits = qToBigEndian(orderedBits(number));
        key.append(reinterpret_cast<const char*>(&bits), sizeof bits);
        return key;
    }
    key.append(char(TextKey));
    const auto append = [&key](char16_t unit) {
        unsigned char bytes[3];
        key.append(reinterpret_cast<const char*>(bytes), encodeUnit(upperOf(unit), bytes));
    };
    if (text.utf8) {
        const auto* bytes = static_cast<const unsigned char*>(text.data);
        utf8::Utf16Units units(bytes, bytes + text.size);
        char16_t unit = 0;
        while (units.next(unit)) {
            append(unit);
        }
    } else {
        const auto* units = static_cast<const char16_t*>(text.data);
        for (qsizetype i = 0; i < text.size; ++i) {
            append(units[i]);
        }
    }
    return key;
}

}  // namespace orvane::sortkeys
