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

}  // namespace orvane
