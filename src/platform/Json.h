// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QString>

namespace orvane {

// Appends a JSON string literal: the text as UTF-8 in quotes, with quotes, backslashes and
// control characters escaped. The command-line tools print their results with it.
void appendJsonString(QByteArray& out, const QString& text);

inline QByteArray jsonString(const QString& text) {
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

}  // namespace orvane
