// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/SheetHtml.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "formats/RtfReader.h"
#include "serve/RtfHtml.h"

namespace orvane::serve {

namespace {

// Where the words stand, as the viewer's find finds them, joined where they overlap.
QList<std::pair<int, int>> markedRanges(const QTextDocument& document, const QStringList& words) {
    QList<std::pair<int, int>> ranges;
    for (const QString& word : words) {
        if (word.isEmpty()) {
            continue;
        }
        // A cursor needs a non-const document. Each find starts after the previous match's
        // selection, and by default it ignores letter case, so the loop collects every place the
        // word occurs and stops when find returns a null cursor. Empty words are skipped above.
        QTextCursor at(const_cast<QTextDocument*>(&document));
        for (;;) {
            at = document.find(word, at);
            if (at.isNull()) {
                break;
            }
            ranges.append({at.selectionStart(), at.selectionEnd()});
        }
    }
    // Sorting by start lets one pass join the ranges. A range that starts at or before the end of
    // the last kept one is merged into it: (2,5) and (4,8) become (2,8), and touching ranges such
    // as (2,5) and (5,7) become (2,7).
    std::sort(ranges.begin(), ranges.end());
    QList<std::pair<int, int>> joined;
    for (const auto& range : ranges) {
        if (!joined.isEmpty() && range.first <= joined.back().second) {
            joined.back().second = std::max(joined.back().second, range.second);
        } else {
            joined.append(range);
        }
    }
    return joined;
}

}  // namespace

SheetHtml rtfSheetHtml(const QString& path, const QStringList& marks) {
    SheetHtml sheet;
    const std::unique_ptr<QTextDocument> document = rtf::readRtfFile(path);
    rtf::HtmlOptions options;
    // The ranges are character positions in this same document, so the HTML writer can mark
    // exactly those spans.
    options.marks = markedRanges(*document, marks);
    sheet.html = rtf::toHtml(*document, options);
    return sheet;
}

}  // namespace orvane::serve
