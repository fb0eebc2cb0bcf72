// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "app/CriterionList.h"

#include <QWheelEvent>

namespace orvane {

CriterionList::CriterionList(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer fills in the rest of an entry while typing, and makes the list match its
    // entries regardless of case when the text is left: "fr" would become "French". Without
    // it, only an entry equal to the text is ever made current, which changes nothing.
    setCompleter(nullptr);
    // Not Qt's wheel focus: a wheel over the list is no choice of it.
    setFocusPolicy(Qt::StrongFocus);
}

void CriterionList::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();  // not for the list; what holds it may take it
        return;
    }
    QComboBox::wheelEvent(event);
}

}  // namespace orvane
