// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QColor>
#include <QWidget>

namespace orvane {

// A line drawn between two points of its container, in twips.
class LineControl : public QWidget {
    Q_OBJECT
public:
    LineControl(QWidget* container, int x1, int y1, int x2, int y2, QColor colour);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_;
    QPoint to_;
    QColor colour_;
};

}  // namespace orvane
