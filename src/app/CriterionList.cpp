// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "app/CriterionList.h"

namespace orvane {

CriterionList::CriterionList(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer fills in the rest of an entry while typing, and makes the list match its
    // entries regardless of case when the text is left: "fr" would become "French". Without
    // it, only an entry equal to the text is ever made current, which changes nothing.
    setCompleter(nullptr);
}

}  // namespace orvane
