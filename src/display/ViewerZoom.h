// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QObject>

namespace orvane {

class DocumentViewer;

// One zoom level for the viewers, kept between runs in the settings ("Zoom" beside
// HomeFolder). It starts at the stored level; Ctrl with the wheel over any of them and the
// three commands change it, for all at once, and save it.
class ViewerZoom : public QObject {
    Q_OBJECT
public:
    explicit ViewerZoom(QList<DocumentViewer*> viewers, QObject* parent = nullptr);

    int level() const { return level_; }
    void zoomIn();
    void zoomOut();
    void reset();
    void setLevel(int percent);

signals:
    void levelChanged(int percent);

private:
    QList<DocumentViewer*> viewers_;
    int level_;
};

}  // namespace orvane
