// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "app/Colours.h"
#include "app/LineControl.h"
#include "app/Pointer.h"

namespace orvane {

namespace {

// True only for Space, Return or Enter with no modifier besides the keypad flag, which keypad
// Enter carries and the mask removes. Auto-repeats are refused, so holding the key down activates
// the link once.
bool activatesLink(const QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// What assistive technology sees of a link label: a link named by its text that can be
// focused and pressed. Pressing sends the key that activates a focused link.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // Uses the visible text when no accessible name has been set.
            return name.isEmpty() ? link()->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The disabled state follows the grey colour, so a screen reader announces a grey link as
        // unavailable.
        s.disabled = !link()->isActive();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // The action is a synthetic Space press and release that goes through keyPressEvent, so it
        // reaches activate and does nothing while the link is grey.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &release);
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* linkAccessibleFactory(const QString& className, QObject* object) {
    // Every object asks here, the web engine's among them, and its core library is built without
    // run-time type information: no dynamic_cast. A link asks first under its own class name.
    if (className != QLatin1String("orvane::LinkLabel") || object == nullptr ||
        !object->isWidgetType()) {
        return nullptr;
    }
    // The class-name check above is what makes this static_cast valid.
    return new LinkAccessible(static_cast<LinkLabel*>(object));
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent, bool active) : QLabel(text, parent) {
    // The static local installs the factory once, when the first label is built, however many
    // labels follow.
    static const bool linksAccessible = (QAccessible::installFactory(linkAccessibleFactory), true);
    Q_UNUSED(linksAccessible);
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignCenter);
    // underline_ is still null here, so only the palette is set.
    setActive(active);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    // With assistive technology on, the label may have been announced while it was still being
    // built, as a plain label; drop that interface so the next query makes the link's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

bool LinkLabel::isActive() const {
    // The state is the colour itself: a palette whose WindowText is anything but Blue reads as
    // inactive.
    return palette().color(QPalette::WindowText) == colours::Blue;
}

void LinkLabel::setActive(bool active) {
    const QColor colour = active ? colours::Blue : colours::Grey;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    setPalette(p);
    if (underline_) {
        underline_->setColour(colour);
    }
}

void LinkLabel::setUnderline(LineControl* line) {
    underline_ = line;
    if (underline_) {
        // The line takes the link's present colour at once, since setActive recolours it only from
        // now on.
        underline_->setColour(isActive() ? colours::Blue : colours::Grey);
    }
}

void LinkLabel::activate() {
    if (isActive()) {
        emit activated();
    }
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // The focus frame is drawn over the label's own painting, and only while the label has the
    // focus.
    if (hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = colours::LightGrey;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void LinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // setActive changes the palette, so every palette change tells screen readers that the
    // disabled state may have changed.
    if (event->type() == QEvent::PaletteChange && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent notice(this, changed);
        QAccessible::updateAccessibility(&notice);
    }
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (isActive()) {
        // The hand appears only over a working link; the window's filter puts the default pointer
        // back when the mouse moves on over the background.
        Pointer::setHand();
    }
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Only a left press arms a click.
        pressed_ = true;
    }
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Qt sends press, release, double-click, release; clearing the flag here makes the second
        // release do nothing.
        pressed_ = false;  // the second press of a double-click
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The release must land inside the label, so dragging off before letting go cancels the click.
    const bool clicked = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (clicked) {
        activate();
    }
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (activatesLink(event)) {
        activate();
        // Accepted so the key does not also reach the parent; every other key goes to QLabel.
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace orvane
