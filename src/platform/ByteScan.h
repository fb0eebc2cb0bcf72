// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Scans over bytes, sixteen at a time where the processor can, each giving exactly what its
// plain byte-by-byte form gives (the tests hold every one to such a form). The scans that run
// once per field of a million-line file are inline here, so that the loops that call them stay
// free of calls.

namespace orvane::bytescan {

// The length of the run of ASCII bytes (below 0x80) that `data` starts with.
inline qsizetype asciiPrefix(const char* data, qsizetype size) {
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto high = unsigned(_mm_movemask_epi8(chunk));
        if (high != 0) {
            return i + qsizetype(__builtin_ctz(high));
        }
    }
#endif
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80) {
        ++i;
    }
    return i;
}

inline bool isAscii(QByteArrayView bytes) {
    return asciiPrefix(bytes.data(), bytes.size()) == bytes.size();
}

// Writes the ASCII bytes that `in` starts with to `out`, letters a-z as A-Z, and gives how many
// it wrote (the length of the ASCII run).
inline qsizetype upperAsciiPrefix(const char* in, qsizetype size, char* out) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8('a' - 'A');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(bytes) != 0) {
            break;
        }
        const __m128i lower =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmplt_epi8(bytes, afterZ));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_sub_epi8(bytes, _mm_and_si128(lower, caseBit)));
    }
#endif
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c >= 0x80) {
            break;
        }
        out[i] = char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    return i;
}

// The number of bytes equal to `byte`.
qsizetype count(QByteArrayView bytes, char byte);

// The first place at or after `from` where the four bytes of `quad` stand, or -1. Made for
// short fields: most finds end in the first sixteen places, without a call.
inline qsizetype findQuad(const char* data, qsizetype size, qsizetype from, const char* quad) {
#if defined(__SSE2__)
    const __m128i q0 = _mm_set1_epi8(quad[0]);
    const __m128i q1 = _mm_set1_epi8(quad[1]);
    const __m128i q2 = _mm_set1_epi8(quad[2]);
    const __m128i q3 = _mm_set1_epi8(quad[3]);
    auto at = [&](qsizetype i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    };
    for (; from + 3 + 16 <= size; from += 16) {
        const __m128i ends =
            _mm_and_si128(_mm_cmpeq_epi8(at(from), q0), _mm_cmpeq_epi8(at(from + 3), q3));
        const __m128i middle =
            _mm_and_si128(_mm_cmpeq_epi8(at(from + 1), q1), _mm_cmpeq_epi8(at(from + 2), q2));
        const auto mask = unsigned(_mm_movemask_epi8(_mm_and_si128(ends, middle)));
        if (mask != 0) {
            return from + qsizetype(__builtin_ctz(mask));
        }
    }
#endif
    for (; from + 4 <= size; ++from) {
        if (data[from] == quad[0] && data[from + 1] == quad[1] && data[from + 2] == quad[2] &&
            data[from + 3] == quad[3]) {
            return from;
        }
    }
    return -1;
}

// The first place of `needle` in `haystack`, or nullptr (an empty needle is found at the
// start). A place is a candidate when two bytes of the needle match there, and only
// candidates are compared in full: the first and the last, or for a needle of four bytes or
// more the second and the last but one (so that in "-F1-" the criterion's own letters are
// taken, not the common dashes). Several times faster than memmem on short needles.
const char* find(const char* haystack, size_t size, const char* needle, size_t length);

// Whether `needle` lies in `haystack`; never in an empty haystack.
inline bool contains(QByteArrayView haystack, QByteArrayView needle) {
    return !haystack.isEmpty() && find(haystack.data(), size_t(haystack.size()), needle.data(),
                                       size_t(needle.size())) != nullptr;
}

// The first place where `haystack`, its letters a-z read as A-Z, holds `needle`, or nullptr
// (an empty needle is found at the start). The needle is compared as it stands: a needle with
// a lower-case letter is never found. Made for ASCII haystacks; other bytes compare as they are.
const char* findUpperCased(const char* haystack, size_t size, const char* needle, size_t length);

// Whether `haystack`, read as findUpperCased reads it, holds `needle`; never when empty.
inline bool containsUpperCased(QByteArrayView haystack, QByteArrayView needle) {
    return !haystack.isEmpty() && findUpperCased(haystack.data(), size_t(haystack.size()),
                                                 needle.data(), size_t(needle.size())) != nullptr;
}

// The last place of `byte`, or -1.
inline qsizetype lastIndexOf(QByteArrayView bytes, char byte) {
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        if (bytes[i] == byte) {
            return i;
        }
    }
    return -1;
}

}  // namespace orvane::bytescan
