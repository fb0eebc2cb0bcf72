// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/Numbers.h"

#include <limits>

#include "platform/Failure.h"

namespace orvane {

namespace {

bool isBlank(QChar c) {
    // Only space and tab count as blanks, so a text with a line feed around the number fails the
    // form.
    return c == u' ' || c == u'\t';
}

// Parses [blanks][+|-]digits[blanks]. Returns false for any other form; sets overflow when the
// magnitude leaves the int64 range (the digits are still all read so the form is checked).
bool parseWhole(QStringView text, qint64& value, bool& overflow) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    // At most one sign is taken; "+-5" fails because no digit follows the first sign.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype firstDigit = i;
    quint64 magnitude = 0;
    overflow = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        const unsigned digit = text[i].unicode() - u'0';
        // The test comes before the multiply so the quint64 never wraps; once overflow is set the
        // magnitude stops growing but digits are still read.
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
        ++i;
    }
    // No digits after the blanks and sign: "", "  " and "-" all return false.
    if (i == firstDigit) {
        return false;
    }
    while (i < n && isBlank(text[i])) {
        ++i;
    }
    if (i != n) {
        return false;
    }
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max());
    // A negative number may reach one past the int64 maximum, so "-9223372036854775808" fits while
    // the same digits without the sign overflow.
    if (magnitude > limit + (negative ? 1 : 0)) {
        overflow = true;
    }
    if (!overflow) {
        // The negation is done in unsigned arithmetic and then converted, which yields the int64
        // minimum for that one magnitude.
        value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    }
    return true;
}

}  // namespace

qint16 toInt16(QStringView text) {
    qint64 value = 0;
    bool overflow = false;
    if (!parseWhole(text, value, overflow)) {
        // The form is checked before the range, so "abc" raises 13 while "99999" parses and then
        // raises 6 as it exceeds 32767.
        raise(failures::TypeMismatch);
    }
    if (overflow || value < std::numeric_limits<qint16>::min() ||
        value > std::numeric_limits<qint16>::max()) {
        raise(failures::Overflow);
    }
    return qint16(value);
}

qint64 toWholeNumber(QStringView text) {
    qint64 value = 0;
    bool overflow = false;
    if (!parseWhole(text, value, overflow)) {
        raise(failures::TypeMismatch);
    }
    // Only leaving the int64 range raises here; there is no narrower limit.
    if (overflow) {
        raise(failures::Overflow);
    }
    return value;
}

}  // namespace orvane
