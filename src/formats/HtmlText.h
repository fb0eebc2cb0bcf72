// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArrayView>

#include "formats/TextExtraction.h"

namespace orvane::formats {

// The text a browser would show of an HTML page: the body's text nodes, entities decoded, in the
// charset the page declares (else UTF-8 when every byte is valid UTF-8, else Windows-1252);
// never the contents of script, style, template or the head, never an attribute. Block elements
// end a line. Bytes that are not text at all (NUL bytes, mostly control bytes) fail.
Extraction extractHtml(QByteArrayView bytes);

// Sets libxml2 up; prepareExtraction calls it.
void prepareHtmlText();

}  // namespace orvane::formats
