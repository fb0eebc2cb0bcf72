// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/Blanks.h"

namespace orvane {

// Narrows a view past its leading and trailing spaces without copying; isBlank builds on it, so an
// empty or all-space text gives an empty slice.
QStringView trimSpaces(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == u' ') {
        --end;
    }
    return text.sliced(begin, end - begin);
}

bool isBlank(QStringView text) {
    return trimSpaces(text).isEmpty();
}

}  // namespace orvane
