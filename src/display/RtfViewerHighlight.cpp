// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTextDocument>

#include "display/RtfViewer.h"

namespace orvane {

void RtfViewer::highlightWords(const QStringList& words) {
    QList<QTextEdit::ExtraSelection> marks;
    QTextCursor first;
    for (const QString& word : words) {
        if (word.isEmpty()) {
            continue;
        }
        // Each search resumes from the previous match and stops when find returns a null cursor,
        // so every occurrence of the word gets its own mark.
        for (QTextCursor found = document()->find(word); !found.isNull();
             found = document()->find(word, found)) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = found;
            mark.format.setBackground(QColor(255, 235, 59));
            marks.append(mark);
            // Words are searched one after another, so the earliest match in the document is
            // chosen by comparing start positions, not by the order found.
            if (first.isNull() || found.selectionStart() < first.selectionStart()) {
                first = found;
            }
        }
    }
    // This replaces any earlier marks, with an empty list when nothing matched.
    setExtraSelections(marks);
    // With no match, the cursor and scroll position stay as they were.
    if (!first.isNull()) {
        setTextCursor(first);
        ensureCursorVisible();
    }
}

}  // namespace orvane
