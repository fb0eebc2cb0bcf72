// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// UTF-8 read one character at a time: the one decoder of the program's UTF-8 bytes.

namespace orvane::utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// One character read from UTF-8: its code point and its length in bytes, 0 where the bytes do
// not start a valid sequence (a stray continuation byte, a lead byte without its continuation
// bytes, an overlong form, a surrogate, a code point past U+10FFFF).
struct Char {
    char32_t point = 0;
    int length = 0;
};

// Reads the character at `p`, which lies before `end`.
inline Char decode(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
        return {lead, 1};
    }
    int extra;
    char32_t least;
    char32_t point;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, least = 0x80, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, least = 0x800, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, least = 0x10000, point = lead & 0x07;
    } else {
        return {};
    }
    if (end - p <= extra) {
        return {};
    }
    for (int k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            return {};
        }
        point = (point << 6) | (p[k] & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return {};
    }
    return {point, extra + 1};
}

// True when all of `bytes` is valid UTF-8.
bool isValid(QByteArrayView bytes);

// Checks UTF-8 that arrives in blocks cut anywhere, a character split between two blocks
// included: the blocks together are valid exactly when isValid would say so of them joined.
class StreamCheck {
public:
    void feed(QByteArrayView block);
    // True when everything fed so far is valid and ends with a whole character.
    bool finish() const { return valid_ && held_ == 0; }
    bool valid() const { return valid_; }

private:
    unsigned char pending_[4] = {};
    int held_ = 0;
    bool valid_ = true;
};

// Appends the UTF-8 of a code point (which must not be a surrogate) and gives the new end.
inline char* encode(char32_t point, char* out) {
    if (point < 0x80) {
        *out++ = char(point);
    } else if (point < 0x800) {
        *out++ = char(0xC0 | (point >> 6));
        *out++ = char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        *out++ = char(0xE0 | (point >> 12));
        *out++ = char(0x80 | ((point >> 6) & 0x3F));
        *out++ = char(0x80 | (point & 0x3F));
    } else {
        *out++ = char(0xF0 | (point >> 18));
        *out++ = char(0x80 | ((point >> 12) & 0x3F));
        *out++ = char(0x80 | ((point >> 6) & 0x3F));
        *out++ = char(0x80 | (point & 0x3F));
    }
    return out;
}

// The UTF-16 code units of UTF-8 bytes, as QString::fromUtf8 gives them for valid bytes; each
// byte that starts no valid sequence reads as one replacement character.
class Utf16Units {
public:
    Utf16Units(const unsigned char* begin, const unsigned char* end) : p_(begin), end_(end) {}
    bool next(char16_t& unit) {
        if (pending_ != 0) {
            unit = pending_;
            pending_ = 0;
            return true;
        }
        if (p_ == end_) {
            return false;
        }
        if (*p_ < 0x80) {
            unit = *p_++;
            return true;
        }
        const Char c = decode(p_, end_);
        if (c.length == 0) {
            ++p_;
            unit = char16_t(Replacement);
            return true;
        }
        p_ += c.length;
        if (c.point >= 0x10000) {
            const char32_t offset = c.point - 0x10000;
            unit = char16_t(0xD800 + (offset >> 10));
            pending_ = char16_t(0xDC00 + (offset & 0x3FF));
            return true;
        }
        unit = char16_t(c.point);
        return true;
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    char16_t pending_ = 0;
};

}  // namespace orvane::utf8
