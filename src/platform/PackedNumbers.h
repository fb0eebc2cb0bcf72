// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace orvane {

// A growing list of numbers, each kept in as few bytes as the largest so far needs (one to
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
            case 2:
                return qFromLittleEndian<quint16>(bytes_.data() + 2 * i);
            case 3: {
                const quint8* at = bytes_.data() + 3 * i;
                return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16;
            }
            default:
                return qFromLittleEndian<quint32>(bytes_.data() + 4 * i);
        }
    }

    // Calls visit(i, number) for each i from `from` up to `to`: the width looked at once, not
    // per number, for scans over many.
    template <typename Visit>
    void forEach(size_t from, size_t to, Visit visit) const {
        const quint8* bytes = bytes_.data();
        switch (width_) {
            case 1:
                for (size_t i = from; i < to; ++i) {
                    visit(i, quint32(bytes[i]));
                }
                break;
            case 2:
                for (size_t i = from; i < to; ++i) {
                    visit(i, quint32(qFromLittleEndian<quint16>(bytes + 2 * i)));
                }
                break;
            case 3:
                for (size_t i = from; i < to; ++i) {
                    const quint8* at = bytes + 3 * i;
                    visit(i, quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16);
                }
                break;
            default:
                for (size_t i = from; i < to; ++i) {
                    visit(i, qFromLittleEndian<quint32>(bytes + 4 * i));
                }
                break;
        }
    }

    void push_back(quint32 n) {
        if (n > maxOf(width_)) {
            widen(n > 0xFFFFFF ? 4 : n > 0xFFFF ? 3 : 2);
        }
        for (int b = 0; b < width_; ++b) {
            bytes_.push_back(quint8(n >> (8 * b)));
        }
        ++size_;
    }

    // Appends `map` of each of `from`'s numbers, in order, widening (at most) once.
    template <typename Map>
    void appendMapped(const PackedNumbers& from, Map map) {
        quint32 most = 0;
        for (size_t i = 0; i < from.size(); ++i) {
            most = std::max(most, map(from[i]));
        }
        if (most > maxOf(width_)) {
            widen(most > 0xFFFFFF ? 4 : most > 0xFFFF ? 3 : 2);
        }
        const size_t first = size_;
        bytes_.resize((size_ + from.size()) * size_t(width_));
        size_ += from.size();
        quint8* out = bytes_.data() + first * size_t(width_);
        for (size_t i = 0; i < from.size(); ++i, out += width_) {
            put(out, width_, map(from[i]));
        }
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
    // The same numbers, kept at the same width.
    bool operator==(const PackedNumbers& other) const {
        return width_ == other.width_ && size_ == other.size_ && bytes_ == other.bytes_;
    }
    size_t capacityBytes() const { return bytes_.capacity(); }

private:
    static quint32 maxOf(int width) { return width == 4 ? ~0u : (1u << (8 * width)) - 1; }
    // Writes the `width` low bytes of `n`, lowest first.
    static void put(quint8* at, int width, quint32 n) {
        for (int b = 0; b < width; ++b) {
            at[b] = quint8(n >> (8 * b));
        }
    }

    void widen(int width) {
        std::vector<quint8> wider;
        wider.reserve(bytes_.capacity() / size_t(width_) * size_t(width));
        wider.resize(size_ * size_t(width));
        for (size_t i = 0; i < size_; ++i) {
            put(wider.data() + size_t(width) * i, width, (*this)[i]);
        }
        bytes_ = std::move(wider);
        width_ = width;
    }

    std::vector<quint8> bytes_;
    size_t size_ = 0;
    int width_ = 1;
};

}  // namespace orvane
