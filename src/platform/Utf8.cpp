// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteScan.h"

namespace orvane::utf8 {

bool isValid(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        p += bytescan::asciiPrefix(reinterpret_cast<const char*>(p), end - p);
        if (p == end) {
            break;
        }
        const Char c = decode(p, end);
        if (c.length == 0) {
            return false;
        }
        p += c.length;
    }
    return true;
}

namespace {

// The length a lead byte promises, 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

}  // namespace

void StreamCheck::feed(QByteArrayView block) {
    if (!valid_ || block.isEmpty()) {
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    const auto* const end = p + block.size();
    if (held_ > 0) {
        // Complete the character the last block ended inside of.
        const int wanted = sequenceLength(pending_[0]);
        while (held_ < wanted && p < end) {
            pending_[held_++] = *p++;
        }
        if (held_ < wanted) {
            return;
        }
        if (decode(pending_, pending_ + held_).length != held_) {
            valid_ = false;
            return;
        }
        held_ = 0;
    }
    // The whole characters of the block; a sequence cut by the block's end waits for the next.
    const auto* tail = end;
    for (const auto* q = end; q > p && end - q < 4;) {
        --q;
        if ((*q & 0xC0) != 0x80) {
            const int length = sequenceLength(*q);
            if (length > end - q) {
                tail = q;
            }
            break;
        }
    }
    if (!isValid(QByteArrayView(reinterpret_cast<const char*>(p), tail - p))) {
        valid_ = false;
        return;
    }
    held_ = int(end - tail);
    std::memcpy(pending_, tail, size_t(held_));
}

}  // namespace orvane::utf8
