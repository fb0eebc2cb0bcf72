// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "app/StatusBar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>

#include "platform/ui/Twips.h"

namespace orvane {

namespace {
// The width of the indexing progress in the status bar: its text and its bar.
constexpr int IndexPartTwips = 5400;
}  // namespace

// The progress text and bar are children of indexPart, so showing or hiding indexPart takes both.
// The three labels and indexPart are added as permanent widgets in this order, with the status
// text stretching to take spare width.
StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent),
      date_(new QLabel(this)),
      time_(new QLabel(this)),
      text_(new QLabel(this)),
      clock_(new QTimer(this)),
      indexPart_(new QWidget(this)),
      indexText_(new QLabel(indexPart_)),
      indexBar_(new QProgressBar(indexPart_)) {
    setObjectName(QStringLiteral("sbar"));
    setSizeGripEnabled(true);
    date_->setObjectName(QStringLiteral("sbarDate"));
    time_->setObjectName(QStringLiteral("sbarTime"));
    text_->setObjectName(QStringLiteral("sbarText"));
    text_->setAccessibleDescription(QStringLiteral("Status"));
    // Each of the three panels gets a sunken frame and small side margins.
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

    indexPart_->setObjectName(QStringLiteral("sbarIndex"));
    indexText_->setObjectName(QStringLiteral("sbarIndexText"));
    indexBar_->setObjectName(QStringLiteral("sbarIndexBar"));
    indexBar_->setAccessibleName(QStringLiteral("Indexing documents"));
    indexBar_->setTextVisible(false);
    indexBar_->setMaximumWidth(twipsX(this, 2400));
    // The Ignored horizontal policy lets long progress words be cut short instead of widening the
    // fixed-width part.
    indexText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    indexPart_->setFixedWidth(twipsX(this, IndexPartTwips));
    auto* layout = new QHBoxLayout(indexPart_);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(indexText_);
    layout->addWidget(indexBar_);
    addPermanentWidget(indexPart_);
    indexPart_->hide();
    setFixedHeight(twipsY(this, 405));

    // The clock is refreshed once before the timer starts, so the date and time show at once
    // rather than after the first second.
    refreshClock();
    connect(clock_, &QTimer::timeout, this, &StatusBar::refreshClock);
    clock_->start(1000);
}

// Any number other than 1, 2 or 3 gives null.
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

// For example, done 1234 and total 40000 gives "Indexing documents 1,234 of 40,000" and a bar
// value of 1234*1000/40000 = 30. A total of zero gives 0. The product is taken in qint64 before
// dividing, and the status text is narrowed only when the part first appears.
void StatusBar::showIndexProgress(qint64 done, qint64 total) {
    const QLocale english(QLocale::English);
    indexText_->setText(u"Indexing documents " + english.toString(done) + u" of " +
                        english.toString(total));
    indexText_->setToolTip(QString());
    indexBar_->show();
    // The bar counts in thousandths, so catalogues past two thousand million documents fit.
    indexBar_->setRange(0, 1000);
    indexBar_->setValue(total > 0 ? int(done * 1000 / total) : 0);
    if (indexPart_->isHidden()) {
        // The progress takes its room from the status text's panel: the two together ask for
        // no more than the status text alone, so the window is never pushed wider.
        text_->setMinimumWidth(twipsX(this, 8145 - IndexPartTwips));
        indexPart_->show();
    }
}

// showIndexProgress runs first so the part is shown and the status text narrowed. Then the bar is
// hidden and the words replaced. The next showIndexProgress shows the bar again.
void StatusBar::showIndexWaiting(qint64 indexed, qint64 total) {
    const QLocale english(QLocale::English);
    showIndexProgress(indexed, total);
    // The words need the room: the bar goes while this one waits.
    indexBar_->hide();
    indexText_->setText(QStringLiteral("Waiting for another Orvane to finish indexing"));
    indexText_->setToolTip(
        u"Another Orvane is indexing these documents. Text searches find "
        u"what it has indexed so far: " +
        english.toString(indexed) + u" of " + english.toString(total) + u'.');
}

QString StatusBar::indexText() const {
    return indexText_->text();
}

// Restores the status text's full minimum width. Calling this while the part is already hidden
// changes nothing visible.
void StatusBar::hideIndexProgress() {
    indexPart_->hide();
    text_->setMinimumWidth(twipsX(this, 8145));
}

QString StatusBar::statusText() const {
    return text_->text();
}

// statusTextChanged is emitted on every call, even when the text is the same.
void StatusBar::setStatusText(const QString& text) {
    text_->setText(text);
    emit statusTextChanged(text);
}

// The date and time use the system locale's short formats. A label is set only when its text
// differs, so a timeout that changes nothing leaves both labels as they are.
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
