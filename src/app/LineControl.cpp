/*
 * Draws a one-pixel line between two points given in twips of its container. The constructor turns
 * both ends into pixels, sizes the widget to the box they span, and keeps the ends relative to
 * that box for paintEvent; setColour repaints it.
 */
#include "app/LineControl.h"

#include <QPainter>

#include "platform/ui/Twips.h"

namespace orvane {

LineControl::LineControl(QWidget* container, int x1, int y1, int x2, int y2, QColor colour)
    : QWidget(container), colour_(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPoint a(twipsX(container, x1), twipsY(container, y1));
    const QPoint b(twipsX(container, x2), twipsY(container, y2));
    const QRect box = QRect(a, b).normalized();
    setGeometry(box);
    from_ = a - box.topLeft();
    to_ = b - box.topLeft();
}

void LineControl::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(colour_, 1));
    painter.drawLine(from_, to_);
}

}  // namespace orvane
