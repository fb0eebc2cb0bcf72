// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace orvane::labels {

// A QR code symbol made by libqrencode, error correction level M (a label on a drum stays
// readable with some 15 % of it scratched or soiled). The smallest version that holds the text
// is used; the text's bytes are encoded as they are (an address is ASCII).
class QrCode {
public:
    // Modules of the light border every reader needs around the symbol.
    static constexpr int kQuietZone = 4;

    // The symbol for the bytes, or nothing when they do not fit in any version (over some
    // 2,300 bytes at level M) or are empty.
    static std::optional<QrCode> encode(const QByteArray& text);

    // Modules on a side of the symbol itself, without the quiet zone (21 to 177).
    int size() const { return size_; }
    // Modules on a side with the quiet zone on every side.
    int sideWithQuietZone() const { return size_ + 2 * kQuietZone; }
    bool isDark(int x, int y) const { return dark_[size_t(y) * size_t(size_) + size_t(x)] != 0; }

    // The dark modules as one path of rectangles (runs along each row), in modules, the quiet
    // zone included: the symbol's first module is at (4, 4).
    QPainterPath path() const;
    // An SVG element that fills its box (a square), the quiet zone drawn white: its size is set
    // by whoever places it (CSS width and height).
    QString svg() const;
    // Paints the symbol with its quiet zone filling the square target, white under black.
    void paint(QPainter& painter, const QRectF& target) const;
    // The symbol as an image of moduleSize pixels a module, the quiet zone included.
    QImage image(int moduleSize) const;

private:
    QrCode(int size, std::vector<unsigned char> dark) : size_(size), dark_(std::move(dark)) {}

    int size_ = 0;
    std::vector<unsigned char> dark_;  // row by row, 1 for a dark module
};

}  // namespace orvane::labels
