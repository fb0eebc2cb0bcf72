// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QObject>

namespace orvane {

class RtfViewer;
class WebViewer;

// One zoom level for both viewers, kept between runs in the settings ("Zoom" beside
// HomeFolder). It starts at the stored level; Ctrl with the wheel over either viewer and the
// three commands change it, for both at once, and save it.
class ViewerZoom : public QObject {
    Q_OBJECT
public:
    ViewerZoom(RtfViewer* rtf, WebViewer* web, QObject* parent = nullptr);

    int level() const { return level_; }
    void zoomIn();
    void zoomOut();
    void reset();
    void setLevel(int percent);

signals:
    void levelChanged(int percent);

private:
    RtfViewer* rtf_;
    WebViewer* web_;
    int level_;
};

}  // namespace orvane
