#pragma once

#include <QRect>
#include <QWidget>

#include <cmath>

namespace orvane {

// Places and sizes are given in twips, 1440 to the inch; they become pixels through the
// screen's logical DPI, so the layout scales on high-DPI screens.
inline int twipsToPixels(int twips, qreal logicalDpi) {
    return int(std::lround(twips * logicalDpi / 1440.0));
}
inline int pixelsToTwips(int pixels, qreal logicalDpi) {
    return int(std::lround(pixels * 1440.0 / logicalDpi));
}
inline int twipsX(const QWidget* w, int twips) {
    return twipsToPixels(twips, w->logicalDpiX());
}
inline int twipsY(const QWidget* w, int twips) {
    return twipsToPixels(twips, w->logicalDpiY());
}
inline QRect twipsRect(const QWidget* w, int left, int top, int width, int height) {
    return QRect(twipsX(w, left), twipsY(w, top), twipsX(w, width), twipsY(w, height));
}

}  // namespace orvane
