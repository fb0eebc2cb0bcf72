// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QtGlobal>

namespace orvane::rtf {

// RTF gives sizes in twips, 1440 to the inch. A QTextDocument lays out at 96 pixels to the inch
// whatever the screen, so a twip is a fixed fifteenth of a document pixel (unlike the widgets'
// placement in twips, which follows the screen's DPI).
inline qreal twipsToDocumentPixels(int twips) {
    return twips / 15.0;
}

}  // namespace orvane::rtf
