// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "labels/QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace orvane::labels {

namespace {

// The rows' runs of dark modules, each given to `run` as (x, y, length) in symbol coordinates.
template <typename Run>
void forEachRun(const QrCode& code, Run run) {
    for (int y = 0; y < code.size(); ++y) {
        int x = 0;
        while (x < code.size()) {
            if (!code.isDark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < code.size() && code.isDark(x, y)) {
                ++x;
            }
            run(start, y, x - start);
        }
    }
}

}  // namespace

std::optional<QrCode> QrCode::encode(const QByteArray& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // QRcode_encodeData takes the bytes as they are (NUL included) in 8-bit mode.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> symbol(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!symbol || symbol->width <= 0) {
        return std::nullopt;
    }
    const int width = symbol->width;
    std::vector<unsigned char> dark(size_t(width) * size_t(width));
    for (size_t i = 0; i < dark.size(); ++i) {
        dark[i] = symbol->data[i] & 1;  // the lowest bit is the module's colour
    }
    return QrCode(width, std::move(dark));
}

QPainterPath QrCode::path() const {
    QPainterPath path;
    forEachRun(*this, [&path](int x, int y, int length) {
        path.addRect(QRectF(x + kQuietZone, y + kQuietZone, length, 1));
    });
    return path;
}

QString QrCode::svg() const {
    const QString side = QString::number(sideWithQuietZone());
    QString d;
    d.reserve(size_ * size_ * 4);
    forEachRun(*this, [&d](int x, int y, int length) {
        d += u'M' + QString::number(x + kQuietZone) + u' ' + QString::number(y + kQuietZone) +
             u'h' + QString::number(length) + u"v1h-" + QString::number(length) + u'z';
    });
    return u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + u' ' + side +
           u"\" shape-rendering=\"crispEdges\" role=\"img\"><rect width=\"" + side +
           u"\" height=\"" + side + u"\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + d +
           u"\"/></svg>";
}

void QrCode::paint(QPainter& painter, const QRectF& target) const {
    // Each run is filled as a rectangle in the target's own units: a printer's paint engine
    // draws rectangles exactly, where a scaled path of many parts can come out bent.
    painter.fillRect(target, Qt::white);
    const qreal module = target.width() / sideWithQuietZone();
    const QPointF origin = target.topLeft() + QPointF(kQuietZone * module, kQuietZone * module);
    forEachRun(*this, [&](int x, int y, int length) {
        painter.fillRect(
            QRectF(origin.x() + x * module, origin.y() + y * module, length * module, module),
            Qt::black);
    });
}

QImage QrCode::image(int moduleSize) const {
    const int side = sideWithQuietZone() * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            if (isDark(x, y)) {
                const int left = (x + kQuietZone) * moduleSize;
                const int top = (y + kQuietZone) * moduleSize;
                for (int row = top; row < top + moduleSize; ++row) {
                    std::fill_n(image.scanLine(row) + left, moduleSize, uchar(0));
                }
            }
        }
    }
    return image;
}

}  // namespace orvane::labels
