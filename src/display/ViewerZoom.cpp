// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/ViewerZoom.h"

#include "catalogue/ReadingSettings.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/Failure.h"

namespace orvane {

ViewerZoom::ViewerZoom(RtfViewer* rtf, WebViewer* web, QObject* parent)
    : QObject(parent), rtf_(rtf), web_(web), level_(readZoomSetting()) {
    rtf_->setZoom(level_);
    web_->setZoom(level_);
    const auto step = [this](int direction) { setLevel(nextZoomLevel(level_, direction)); };
    connect(rtf_, &RtfViewer::zoomStep, this, step);
    connect(web_, &WebViewer::zoomStep, this, step);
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
    rtf_->setZoom(percent);
    web_->setZoom(percent);
    try {
        saveZoomSetting(percent);
    } catch (const Failure&) {
        // A settings file that cannot be written costs only the level at the next start; the
        // document shown keeps the level, and nothing is lost.
    }
    emit levelChanged(percent);
}

}  // namespace orvane
