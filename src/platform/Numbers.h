// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QStringView>

namespace orvane {

// Converts a volume field to a 16-bit signed integer the way the index file needs it:
// an optionally signed decimal whole number with blanks (spaces and tabs) around it.
// Raises 13 (type mismatch) for anything else, the empty text included, and
// 6 (overflow) for a number outside -32,768..32,767.
qint16 toInt16(QStringView text);

// Converts a volume text for comparison: the same forms as toInt16 but without the 16-bit
// limit (any whole number compares correctly with 1). Raises 13 for a text that is no number.
qint64 toWholeNumber(QStringView text);

// The value of a hexadecimal digit (either case), or -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace orvane
