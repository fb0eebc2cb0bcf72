// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "app/StatusBar.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include "platform/ui/Twips.h"

namespace orvane {

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent),
      date_(new QLabel(this)),
      time_(new QLabel(this)),
      text_(new QLabel(this)),
      clock_(new QTimer(this)) {
    setObjectName(QStringLiteral("sbar"));
    setSizeGripEnabled(true);
    date_->setObjectName(QStringLiteral("sbarDate"));
    time_->setObjectName(QStringLiteral("sbarTime"));
    text_->setObjectName(QStringLiteral("sbarText"));
    text_->setAccessibleDescription(QStringLiteral("Status"));
    for (QLabel* label : {date_, time_, text_}) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
    }
    date_->setMinimumWidth(twipsX(this, 1440));
    time_->setMinimumWidth(twipsX(this, 1440));
    text_->setMinimumWidth(twipsX(this, 8145));
    addPermanentWidget(date_);
    addPermanentWidget(time_);
    addPermanentWidget(text_, 1);
    setFixedHeight(twipsY(this, 405));

    refreshClock();
    connect(clock_, &QTimer::timeout, this, &StatusBar::refreshClock);
    clock_->start(1000);
}

QLabel* StatusBar::panel(int number) const {
    switch (number) {
        case 1:
            return date_;
        case 2:
            return time_;
        case 3:
            return text_;
        default:
            return nullptr;
    }
}

QString StatusBar::statusText() const {
    return text_->text();
}

void StatusBar::setStatusText(const QString& text) {
    text_->setText(text);
    emit statusTextChanged(text);
}

void StatusBar::refreshClock() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    if (date_->text() != date) {
        date_->setText(date);
    }
    if (time_->text() != time) {
        time_->setText(time);
    }
}

}  // namespace orvane
