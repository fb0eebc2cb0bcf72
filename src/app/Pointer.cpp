// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "app/Pointer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace orvane {

namespace {
bool g_hand = false;
}

QCursor Pointer::handCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/orvane/cursors/hand.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return QCursor(pixmap, 12, 1);
}

void Pointer::setHand() {
    // Made afresh each time, as the pointer resource is loaded on every move that sets it.
    const QCursor hand = handCursor();
    if (g_hand) {
        QGuiApplication::changeOverrideCursor(hand);
    } else {
        QGuiApplication::setOverrideCursor(hand);
        g_hand = true;
    }
}

void Pointer::setDefault() {
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
    }
    g_hand = false;
}

bool Pointer::isHand() {
    return g_hand;
}

}  // namespace orvane
