// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;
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

    // The part of its own that shows the full-text index being built: "Indexing documents
    // 1,234 of 40,000" and a progress bar, after the three panels. Hidden until the first
    // progress and again when done.
    void showIndexProgress(qint64 done, qint64 total);
    void hideIndexProgress();
    // The same part while another Orvane builds the index: "Waiting for another Orvane to
    // finish indexing", with what it has indexed so far in the tooltip.
    void showIndexWaiting(qint64 indexed, qint64 total);
    QString indexText() const;
    QWidget* indexPart() const { return indexPart_; }

signals:
    void statusTextChanged(const QString& text);

private:
    void refreshClock();

    QLabel* date_;
    QLabel* time_;
    QLabel* text_;
    QTimer* clock_;
    QWidget* indexPart_;
    QLabel* indexText_;
    QProgressBar* indexBar_;
};

}  // namespace orvane
