// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QtGlobal>

#include <cstring>
#include <vector>

namespace orvane {

// A growing list of numbers, each kept in as few bytes as the largest so far needs (one, two or
// four): a million records' numbers into a small table take one megabyte instead of four.
class PackedNumbers {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Bytes per number now.
    int width() const { return width_; }

    quint32 operator[](size_t i) const {
        switch (width_) {
            case 1:
                return bytes_[i];
            case 2: {
                quint16 n;
                std::memcpy(&n, bytes_.data() + 2 * i, 2);
                return n;
            }
            default: {
                quint32 n;
                std::memcpy(&n, bytes_.data() + 4 * i, 4);
                return n;
            }
        }
    }

    void push_back(quint32 n) {
        if (n > maxOf(width_)) {
            widen(n > 0xFFFF ? 4 : 2);
        }
        const size_t at = size_ * size_t(width_);
        bytes_.resize(at + size_t(width_));
        switch (width_) {
            case 1:
                bytes_[at] = quint8(n);
                break;
            case 2: {
                const auto narrow = quint16(n);
                std::memcpy(bytes_.data() + at, &narrow, 2);
                break;
            }
            default:
                std::memcpy(bytes_.data() + at, &n, 4);
                break;
        }
        ++size_;
    }

    // Keeps the first `count` numbers (never more than there are).
    void truncate(size_t count) {
        if (count < size_) {
            size_ = count;
            bytes_.resize(size_ * size_t(width_));
        }
    }
    // Room for `count` numbers of the present width.
    void reserve(size_t count) { bytes_.reserve(count * size_t(width_)); }
    void clear() {
        bytes_.clear();
        size_ = 0;
        width_ = 1;
    }
    void shrink_to_fit() { bytes_.shrink_to_fit(); }
    size_t capacityBytes() const { return bytes_.capacity(); }

private:
    static quint32 maxOf(int width) { return width == 1 ? 0xFF : width == 2 ? 0xFFFF : ~0u; }

    void widen(int width) {
        std::vector<quint8> wider;
        wider.reserve(bytes_.capacity() / size_t(width_) * size_t(width));
        wider.resize(size_ * size_t(width));
        for (size_t i = 0; i < size_; ++i) {
            const quint32 n = (*this)[i];
            if (width == 2) {
                const auto narrow = quint16(n);
                std::memcpy(wider.data() + 2 * i, &narrow, 2);
            } else {
                std::memcpy(wider.data() + 4 * i, &n, 4);
            }
        }
        bytes_ = std::move(wider);
        width_ = width;
    }

    std::vector<quint8> bytes_;
    size_t size_ = 0;
    int width_ = 1;
};

}  // namespace orvane
