// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextDocument;

namespace orvane::rtf {

// The document's plain text: one line per paragraph, a table row per line with its cells
// separated by tabs (the paragraphs of one cell, and a table nested in it, joined by blanks).
// A picture stands as U+FFFC, as in QTextDocument::toPlainText.
QString plainText(const QTextDocument& document);

}  // namespace orvane::rtf
