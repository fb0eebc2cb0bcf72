// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QComboBox>

namespace orvane {

// One of the search panel's lists (language, format, subformat): a drop-down list whose text
// can also be typed. What is typed stays exactly as typed: nothing completes it while typing,
// and leaving the list does not swap it for an entry that matches it in another letter case.
// The search looks the text up itself; an entry changes the text only when it is picked.
//
// The mouse wheel changes the entry only while the list has the keyboard focus: a wheel turned
// while the pointer passes over it neither focuses nor changes it.
//
// Screen readers see a combo box named by its label (the accessible name, else the text of the
// label whose buddy it is) with its text as its value, as on other platforms; Qt's own names an
// editable combo box by its text on Linux, so "<All>" was all a screen reader said.
class CriterionList : public QComboBox {
    Q_OBJECT
public:
    explicit CriterionList(QWidget* parent);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace orvane
