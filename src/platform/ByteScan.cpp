// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "platform/ByteScan.h"

#include <algorithm>

namespace orvane::bytescan {

qsizetype count(QByteArrayView bytes, char byte) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    qsizetype found = 0;
#if defined(__SSE2__)
    // Counted in bytes for up to 255 steps, then added up, so no count is widened per byte.
    const __m128i wanted = _mm_set1_epi8(byte);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const qsizetype steps = std::min<qsizetype>(255, (end - p) / 16);
        __m128i counts = zero;
        for (qsizetype i = 0; i < steps; ++i, p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, wanted));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        found += qsizetype(_mm_cvtsi128_si32(sums)) + qsizetype(_mm_extract_epi16(sums, 4));
    }
#endif
    return found + std::count(p, end, byte);
}

namespace {

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

// The haystack's bytes as they are.
struct Exact {
    static char fold(char c) { return c; }
#if defined(__SSE2__)
    static __m128i fold16(__m128i bytes) {
        return bytes;
    }
#endif
    static bool equal(const char* text, const char* needle, size_t length) {
        return std::memcmp(text, needle, length) == 0;
    }
};

// The haystack's ASCII letters upper-cased as they are read.
struct UpperCased {
    static bool equal(const char* text, const char* needle, size_t length) {
        for (size_t k = 0; k < length; ++k) {
            if (upperAscii(text[k]) != needle[k]) {
                return false;
            }
        }
        return true;
    }
};

// Sixteen candidate places at a time: those where two of the needle's bytes (its second and
// its second last, or its ends when it is short) match, each then compared whole.
template <typename Folding>
const char* findFolded(const char* haystack, size_t size, const char* needle, size_t length) {
    if (length == 0) {
        return haystack;
    }
    if (length > size) {
        return nullptr;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const size_t a = length >= 4 ? 1 : 0;
    const size_t b = length - 1 - a;
    const __m128i atA = _mm_set1_epi8(needle[a]);
    const __m128i atB = _mm_set1_epi8(needle[b]);
    for (; i + length + 15 <= size; i += 16) {
        const __m128i bytesA =
            Folding::fold16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i + a)));
        const __m128i bytesB =
            Folding::fold16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i + b)));
        auto mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(bytesA, atA), _mm_cmpeq_epi8(bytesB, atB))));
        while (mask != 0) {
            const auto bit = unsigned(__builtin_ctz(mask));
            if (Folding::equal(haystack + i + bit, needle, length)) {
                return haystack + i + bit;
            }
            mask &= mask - 1;
        }
    }
#endif
    for (; i + length <= size; ++i) {
        if (Folding::fold(haystack[i]) == needle[0] &&
            Folding::equal(haystack + i + 1, needle + 1, length - 1)) {
            return haystack + i;
        }
    }
    return nullptr;
}

}  // namespace

const char* find(const char* haystack, size_t size, const char* needle, size_t length) {
    if (length == 1 && size > 0) {
        return static_cast<const char*>(std::memchr(haystack, needle[0], size));
    }
    return findFolded<Exact>(haystack, size, needle, length);
}

const char* findUpperCased(const char* haystack, size_t size, const char* needle, size_t length) {
    if (length == 0) {
        return haystack;
    }
    if (length > size) {
        return nullptr;
    }
    // No byte of a haystack read with a-z as A-Z is a lower-case letter.
    for (size_t k = 0; k < length; ++k) {
        if (needle[k] >= 'a' && needle[k] <= 'z') {
            return nullptr;
        }
    }
    size_t i = 0;
#if defined(__SSE2__)
    // A byte reads as the needle's letter when it is that letter in either case, and as any
    // other byte when it is that byte: two comparisons instead of folding every byte.
    const size_t a = length >= 4 ? 1 : 0;
    const size_t b = length - 1 - a;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    const __m128i atA = _mm_set1_epi8(needle[a]);
    const __m128i atALower = _mm_set1_epi8(lower(needle[a]));
    const __m128i atB = _mm_set1_epi8(needle[b]);
    const __m128i atBLower = _mm_set1_epi8(lower(needle[b]));
    for (; i + length + 15 <= size; i += 16) {
        const __m128i bytesA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i + a));
        const __m128i bytesB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + i + b));
        const __m128i hitsA =
            _mm_or_si128(_mm_cmpeq_epi8(bytesA, atA), _mm_cmpeq_epi8(bytesA, atALower));
        const __m128i hitsB =
            _mm_or_si128(_mm_cmpeq_epi8(bytesB, atB), _mm_cmpeq_epi8(bytesB, atBLower));
        auto mask = unsigned(_mm_movemask_epi8(_mm_and_si128(hitsA, hitsB)));
        while (mask != 0) {
            const auto bit = unsigned(__builtin_ctz(mask));
            if (UpperCased::equal(haystack + i + bit, needle, length)) {
                return haystack + i + bit;
            }
            mask &= mask - 1;
        }
    }
#endif
    for (; i + length <= size; ++i) {
        if (UpperCased::equal(haystack + i, needle, length)) {
            return haystack + i;
        }
    }
    return nullptr;
}

}  // namespace orvane::bytescan
