// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/LineControl.h"
#include "app/SearchPanel.h"
#include "search/ui/ResultsGrid.h"

namespace orvane::test {

// The search panel's controls, found in a window by their object names, as the user-facing
// contract names them.
class PanelParts {
    const QWidget& w;  // first: the members below are found in it

public:
    explicit PanelParts(const QWidget& window) : w(window) {}

    QLabel* lblRun = find<QLabel>("lblRun");
    LineControl* Line2 = find<LineControl>("Line2");
    QLabel* lblClear = find<QLabel>("lblClear");
    LineControl* Line3 = find<LineControl>("Line3");
    QLabel* lblView = find<QLabel>("lblView");
    LineControl* Line4 = find<LineControl>("Line4");
    LineControl* Line1 = find<LineControl>("Line1");
    QLineEdit* txtProd = find<QLineEdit>("txtProd");
    QLineEdit* txtProdSKU = find<QLineEdit>("txtProdSKU");
    QLineEdit* txtProdName = find<QLineEdit>("txtProdName");
    QComboBox* cboLang = find<QComboBox>("cboLang");
    QComboBox* cboFormat = find<QComboBox>("cboFormat");
    QComboBox* cboSubformat = find<QComboBox>("cboSubformat");
    QLineEdit* txtText = find<QLineEdit>("txtText");
    ResultsGrid* hgDocs = find<ResultsGrid>("hgDocs");
    QLabel* lblMsg = find<QLabel>("lblMsg");

private:
    template <typename T>
    T* find(const char* name) const {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    }
};

inline PanelParts panel(const QWidget& window) {
    return PanelParts(window);
}

}  // namespace orvane::test
