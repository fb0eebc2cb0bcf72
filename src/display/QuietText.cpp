// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/QuietText.h"

#include <QTextDocument>
#include <QTextEdit>

namespace orvane {

void quietTextChanges(QTextEdit* edit) {
    // The edit's engine, a child of a class of its own, takes the document's changes only to
    // announce them (it is connected again to each document it is given).
    for (QObject* child : edit->children()) {
        if (child->inherits("QWidgetTextControl")) {
            QObject::disconnect(edit->document(), &QTextDocument::contentsChange, child, nullptr);
        }
    }
}

}  // namespace orvane
