// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include "display/DocumentViewer.h"

namespace orvane {

FindBar::FindBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(QStringLiteral("Find bar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    auto* label = new QLabel(QStringLiteral("&Find:"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("findText"));
    text_->setAccessibleName(QStringLiteral("Find in document"));
    text_->setClearButtonEnabled(true);
    label->setBuddy(text_);

    const auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    previous_ = button("findPrevious", QStringLiteral("Previous"),
                       QStringLiteral("Previous match (Shift+F3)"));
    next_ = button("findNext", QStringLiteral("Next"), QStringLiteral("Next match (F3)"));
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    matchCase_->setObjectName(QStringLiteral("findMatchCase"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("findCount"));
    count_->setAccessibleDescription(QStringLiteral("Matches"));
    // The count is wide enough for "9999 of 9999" from the start, so the layout does not shift as
    // results change while typing.
    count_->setMinimumWidth(
        count_->fontMetrics().horizontalAdvance(QStringLiteral("9999 of 9999")));
    close_ = button("findClose", QStringLiteral("Close"), QStringLiteral("Close find bar (Esc)"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addWidget(text_, 1);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(matchCase_);
    layout->addWidget(count_);
    layout->addStretch();
    layout->addWidget(close_);

    setTabOrder(text_, previous_);
    setTabOrder(previous_, next_);
    setTabOrder(next_, matchCase_);
    setTabOrder(matchCase_, close_);

    // Typing and toggling Match case both run the find again from scratch.
    connect(text_, &QLineEdit::textChanged, this, &FindBar::find);
    connect(matchCase_, &QCheckBox::toggled, this, &FindBar::find);
    connect(next_, &QToolButton::clicked, this, &FindBar::findNext);
    connect(previous_, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(close_, &QToolButton::clicked, this, &FindBar::close);
    // The filter takes Enter, Shift+Enter and Esc in the text box before the line edit handles
    // them.
    text_->installEventFilter(this);
    // Esc closes the bar from any of its controls.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &FindBar::close,
                                 Qt::WidgetWithChildrenShortcut);
    escape->setObjectName(QStringLiteral("findEscape"));
    hide();
}

void FindBar::attach(DocumentViewer* viewer) {
    // Detaching first drops the old viewer's highlights and its result connection, so only one
    // viewer is ever attached.
    detach();
    viewer_ = viewer;
    // The viewer's widget is tracked by QPointer, so viewer() returns null once that widget is
    // deleted and the raw viewer_ is no longer used.
    viewerAlive_ = viewer->viewerWidget();
    results_ =
        viewer->onFindResult(this, [this](int current, int total) { showResult(current, total); });
}

void FindBar::detach() {
    // Disconnecting first means no later result from the old viewer reaches this bar's count.
    disconnect(results_);
    if (DocumentViewer* attached = viewer()) {
        attached->clearFind();
    }
    viewer_ = nullptr;
    viewerAlive_ = nullptr;
    count_->clear();
}

DocumentViewer* FindBar::viewer() const {
    return viewerAlive_ ? viewer_ : nullptr;
}

void FindBar::open() {
    show();
    raise();
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
    // An empty text box is not searched, so opening the bar leaves no stale highlights and no
    // count.
    if (!text_->text().isEmpty()) {
        find();
    }
}

void FindBar::close() {
    // The viewer is taken before hiding, so the focus can go back to its reading widget; with no
    // viewer or no reading widget the focus is left alone.
    DocumentViewer* attached = viewer();
    if (attached) {
        attached->clearFind();
    }
    count_->clear();
    hide();
    if (QWidget* target = attached ? attached->readingWidget() : nullptr) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

void FindBar::find() {
    const QString text = text_->text();
    DocumentViewer* attached = viewer();
    if (text.isEmpty()) {
        if (attached) {
            attached->clearFind();
        }
        count_->clear();
        return;
    }
    if (attached) {
        attached->findText(text, matchCase_->isChecked());
    } else {
        showResult(0, 0);
    }
}

void FindBar::findAgain() {
    // Nothing is searched while the bar is hidden, so loading a document never brings highlights
    // back for a closed bar.
    if (!isHidden() && !text_->text().isEmpty()) {
        find();
    }
}

void FindBar::findNext() {
    if (text_->text().isEmpty()) {
        return;
    }
    if (DocumentViewer* attached = viewer()) {
        attached->findAgain(false);
    }
}

void FindBar::findPrevious() {
    if (text_->text().isEmpty()) {
        return;
    }
    if (DocumentViewer* attached = viewer()) {
        attached->findAgain(true);
    }
}

void FindBar::showResult(int current, int total) {
    // A result arriving after the text box was emptied clears the count instead of showing stale
    // numbers.
    if (text_->text().isEmpty()) {
        count_->clear();
        return;
    }
    // Example: current 3 and total 12 give "3 of 12"; total 0 gives "No matches" whatever current
    // is.
    count_->setText(total > 0 ? QStringLiteral("%1 of %2").arg(current).arg(total)
                              : QStringLiteral("No matches"));
}

QString FindBar::countText() const {
    return count_->text();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                findPrevious();
            } else {
                findNext();
            }
            // Returning true swallows the key, so the line edit never handles that Enter as well.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace orvane
