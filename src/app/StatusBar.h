// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

namespace orvane {

// The status bar: the date, the time (both kept current here) and the status text.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Panels numbered from 1, left to right.
    QLabel* panel(int number) const;
    QString statusText() const;
    void setStatusText(const QString& text);

signals:
    void statusTextChanged(const QString& text);

private:
    void refreshClock();

    QLabel* date_;
    QLabel* time_;
    QLabel* text_;
    QTimer* clock_;
};

}  // namespace orvane
