// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>

#include <string_view>
#include <utility>

namespace orvane::serve {

// Decodes a request's target in origin form ("/path?query"): the path, percent-decoded, and the
// query's fields (split at "&", each at its first "="; "+" is a blank, as forms send it),
// percent-decoded. False for a target of any other form, a "%" not followed by two hex digits,
// decoded bytes that are not UTF-8, or a NUL; nothing is then filled in.
bool decodeTarget(std::string_view target, QString& path,
                  QList<std::pair<QString, QString>>& query);

// Percent-encodes a text for a URL's path or query: everything but letters, digits and
// "-._~" (UTF-8 bytes as %XX); "/" stays when `keepSlash`.
QByteArray percentEncoded(const QString& text, bool keepSlash = false);

}  // namespace orvane::serve
