// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/ViewerZoom.h"

#include "catalogue/ReadingSettings.h"
#include "display/DocumentViewer.h"
#include "platform/Failure.h"

namespace orvane {

ViewerZoom::ViewerZoom(QList<DocumentViewer*> viewers, QObject* parent)
    : QObject(parent), viewers_(std::move(viewers)), level_(readZoomSetting()) {
    for (DocumentViewer* viewer : viewers_) {
        viewer->setZoom(level_);
        viewer->onZoomStep(this,
                           [this](int direction) { setLevel(nextZoomLevel(level_, direction)); });
    }
}

void ViewerZoom::zoomIn() {
    setLevel(nextZoomLevel(level_, 1));
}

void ViewerZoom::zoomOut() {
    setLevel(nextZoomLevel(level_, -1));
}

void ViewerZoom::reset() {
    setLevel(100);
}

void ViewerZoom::setLevel(int percent) {
    if (percent == level_) {
        return;
    }
    level_ = percent;
    for (DocumentViewer* viewer : viewers_) {
        viewer->setZoom(percent);
    }
    try {
        saveZoomSetting(percent);
    } catch (const Failure&) {
        // A settings file that cannot be written costs only the level at the next start; the
        // document shown keeps the level, and nothing is lost.
    }
    emit levelChanged(percent);
}

}  // namespace orvane
