// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArrayView>

#include "formats/TextExtraction.h"

namespace orvane::formats {

// The words of a text file, in the encoding its bytes show (a byte-order mark, else UTF-8 when
// every byte is valid UTF-8, else Windows-1252).
Extraction extractPlainText(QByteArrayView bytes);

// True when the bytes look like binary data rather than text (a NUL byte without a UTF-16
// byte-order mark, or more than one byte in ten a control byte other than white space).
bool looksBinary(QByteArrayView bytes);

// True when the bytes begin with a UTF-16 byte-order mark.
bool hasUtf16Mark(QByteArrayView bytes);

}  // namespace orvane::formats
