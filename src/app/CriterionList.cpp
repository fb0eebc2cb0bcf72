// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "app/CriterionList.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QWheelEvent>

namespace orvane {

namespace {

// A list as assistive technology sees it: its drop-down list and its text box are its children,
// and it can be opened and closed by an action (the actions of Qt's own combo box).
class CriterionListAccessible : public QAccessibleWidget {
public:
    explicit CriterionListAccessible(CriterionList* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return list()->currentText();
        }
        return QAccessibleWidget::text(t);  // the name: the accessible name or the label's text
    }

    int childCount() const override { return 2; }
    QAccessibleInterface* child(int index) const override {
        switch (index) {
            case 0:
                return QAccessible::queryAccessibleInterface(list()->view());
            case 1:
                return QAccessible::queryAccessibleInterface(list()->lineEdit());
            default:
                return nullptr;
        }
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        if (child->object() == list()->view()) {
            return 0;
        }
        return child->object() == list()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QLineEdit* edit = list()->lineEdit();
        const QRect onScreen(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        return onScreen.contains(x, y) ? child(1) : nullptr;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
        } else if (list()->view()->isVisible()) {
            list()->hidePopup();
        } else {
            list()->showPopup();
        }
    }

private:
    CriterionList* list() const { return static_cast<CriterionList*>(widget()); }
};

QAccessibleInterface* criterionListAccessibleFactory(const QString& className, QObject* object) {
    // Every object asks here (no dynamic_cast: the web engine's core has no type information);
    // a list asks first under its own class name.
    if (className != QLatin1String("orvane::CriterionList") || object == nullptr ||
        !object->isWidgetType()) {
        return nullptr;
    }
    return new CriterionListAccessible(static_cast<CriterionList*>(object));
}

}  // namespace

CriterionList::CriterionList(QWidget* parent) : QComboBox(parent) {
    static const bool listsAccessible =
        (QAccessible::installFactory(criterionListAccessibleFactory), true);
    Q_UNUSED(listsAccessible);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer fills in the rest of an entry while typing, and makes the list match its
    // entries regardless of case when the text is left: "fr" would become "French". Without
    // it, only an entry equal to the text is ever made current, which changes nothing.
    setCompleter(nullptr);
    // Not Qt's wheel focus: a wheel over the list is no choice of it.
    setFocusPolicy(Qt::StrongFocus);
    // With assistive technology on, the combo box may have been announced while it was still
    // being built; drop that interface so the next query makes the list's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void CriterionList::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();  // not for the list; what holds it may take it
        return;
    }
    QComboBox::wheelEvent(event);
}

}  // namespace orvane
