// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfInterpreter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

#include "formats/RtfUnits.h"

namespace orvane::rtf {

namespace {

using namespace Qt::StringLiterals;

// Pictures larger than this many pixels are not decoded; a placeholder shows instead.
constexpr qint64 maxPicturePixels = 40'000'000;
// All decoded pictures of one document together hold at most this many pixels.
constexpr qint64 maxDocumentPixels = 120'000'000;
// A placeholder's own image is at most this large; it is drawn stretched to its picture's size.
constexpr int maxPlaceholderSide = 512;
// Shown pictures are at most this many pixels wide and high.
constexpr int maxPictureSide = 4000;

}  // namespace

void Interpreter::pictureWord(W id, int value) {
    switch (id) {
        case W::pngblip:
            picture_.kind = Picture::Png;
            break;
        case W::jpegblip:
            picture_.kind = Picture::Jpeg;
            break;
        case W::metafile:
            picture_.kind = Picture::Metafile;
            break;
        case W::bitmap:
            picture_.kind = Picture::Bitmap;
            break;
        case W::picw:
            picture_.width = value;
            break;
        case W::pich:
            picture_.height = value;
            break;
        case W::picwgoal:
            picture_.goalWidth = value;
            break;
        case W::pichgoal:
            picture_.goalHeight = value;
            break;
        case W::picscalex:
            picture_.scaleX = value;
            break;
        case W::picscaley:
            picture_.scaleY = value;
            break;
        default:
            break;
    }
}

QImage Interpreter::placeholder(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(QColor(0xE8, 0xE8, 0xE8));
    const QRgb edge = qRgb(0x80, 0x80, 0x80);
    for (int x = 0; x < size.width(); ++x) {
        image.setPixel(x, 0, edge);
        image.setPixel(x, size.height() - 1, edge);
    }
    for (int y = 0; y < size.height(); ++y) {
        image.setPixel(0, y, edge);
        image.setPixel(size.width() - 1, y, edge);
    }
    return image;
}

void Interpreter::finishPicture(const Picture& picture, int level) {
    if (picture.kind == Picture::Unknown && picture.data.isEmpty()) {
        return;
    }
    QImage image;
    if (picture.kind == Picture::Png || picture.kind == Picture::Jpeg) {
        QBuffer buffer;
        buffer.setData(picture.data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, picture.kind == Picture::Png ? "png" : "jpeg");
        const QSize size = reader.size();
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        if (pixels > 0 && pixels <= maxPicturePixels &&
            decodedPixels_ + pixels <= maxDocumentPixels) {
            image = reader.read();
            if (!image.isNull()) {
                decodedPixels_ += pixels;
            }
        }
    }
    // The size it shows at: the goal size when given, else its own.
    qreal width = 0;
    qreal height = 0;
    if (picture.goalWidth > 0 && picture.goalHeight > 0) {
        width = twipsToDocumentPixels(picture.goalWidth);
        height = twipsToDocumentPixels(picture.goalHeight);
    } else if (!image.isNull()) {
        width = image.width();
        height = image.height();
    } else if (picture.width > 0 && picture.height > 0) {
        if (picture.kind == Picture::Metafile) {
            width = picture.width * 96.0 / 2540.0;  // hundredths of a millimetre
            height = picture.height * 96.0 / 2540.0;
        } else {
            width = picture.width;
            height = picture.height;
        }
    }
    width = width * qBound(1, picture.scaleX, 1000) / 100.0;
    height = height * qBound(1, picture.scaleY, 1000) / 100.0;
    if (width < 1 || height < 1) {
        width = height = 32;
    }
    width = qMin<qreal>(width, maxPictureSide);
    height = qMin<qreal>(height, maxPictureSide);

    QString name;
    if (!image.isNull()) {
        name = u"rtf-picture:%1"_s.arg(++pictures_);
        document_->addResource(QTextDocument::ImageResource, QUrl(name), image);
    } else {
        // Pictures we cannot draw (metafiles, damaged data) show as a grey box of their size.
        // The boxes are drawn at a size rounded down to a power of two (at most 512) and
        // stretched, so that a document of many sizes makes few of them.
        const auto side = [](qreal length) {
            int rounded = 1;
            while (rounded * 2 <= qMin<qreal>(length, maxPlaceholderSide)) {
                rounded *= 2;
            }
            return rounded;
        };
        const std::pair<int, int> key(side(width), side(height));
        auto it = placeholders_.find(key);
        if (it == placeholders_.end()) {
            const QString placeholderName =
                u"rtf-placeholder:%1x%2"_s.arg(key.first).arg(key.second);
            document_->addResource(QTextDocument::ImageResource, QUrl(placeholderName),
                                   placeholder(QSize(key.first, key.second)));
            it = placeholders_.emplace(key, placeholderName).first;
        }
        name = it->second;
    }
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    flushRun();
    builder_.image(format, level);
}

}  // namespace orvane::rtf
