#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

#include "display/rtf/RtfPlainText.h"  // plainText, the export callers use with the reader

class QTextDocument;

namespace orvane::rtf {

// Builds `document` (cleared first) from RTF bytes. Bytes that are not RTF at all leave it
// empty; anything that starts like RTF is read as far as it goes, whatever its structure.
void readRtf(QByteArrayView bytes, QTextDocument* document);

std::unique_ptr<QTextDocument> readRtf(QByteArrayView bytes);

// Reads an RTF file; a file that cannot be read loads as an empty document.
std::unique_ptr<QTextDocument> readRtfFile(const QString& path);

}  // namespace orvane::rtf
