#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QTextDocument;

namespace orvane::rtf {

// Builds `document` (cleared first) from RTF bytes. Bytes that are not RTF at all leave it
// empty; anything that starts like RTF is read as far as it goes, whatever its structure.
void readRtf(QByteArrayView bytes, QTextDocument* document);

std::unique_ptr<QTextDocument> readRtf(QByteArrayView bytes);

// Reads an RTF file; a file that cannot be read loads as an empty document.
std::unique_ptr<QTextDocument> readRtfFile(const QString& path);

// The document's plain text: one line per paragraph, a table row per line with its cells
// separated by tabs (the paragraphs of one cell, and a table nested in it, joined by blanks).
// A picture stands as U+FFFC, as in QTextDocument::toPlainText.
QString plainText(const QTextDocument& document);

}  // namespace orvane::rtf
