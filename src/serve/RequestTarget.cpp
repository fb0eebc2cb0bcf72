// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/RequestTarget.h"

#include <QByteArray>

#include <optional>

#include "platform/Numbers.h"
#include "platform/Utf8.h"

namespace orvane::serve {

namespace {

// One component percent-decoded into text; nothing when it does not decode.
std::optional<QString> decodeComponent(std::string_view raw, bool plusIsBlank) {
    // Collects the decoded bytes first and turns them into text only at the end, so a multibyte
    // UTF-8 character spread over several "%XX" escapes is put back together before it is checked.
    QByteArray bytes;
    bytes.reserve(qsizetype(raw.size()));
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '%') {
            // A "%" needs two more characters after it. "%4" at the end or "%G1" anywhere makes
            // the whole component fail.
            if (i + 2 >= raw.size()) {
                return std::nullopt;
            }
            const int high = hexDigitValue(raw[i + 1]);
            const int low = hexDigitValue(raw[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // For example, "%C3" gives the byte 0xC3 (12 * 16 + 3 = 195).
            bytes += char(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            bytes += ' ';
        } else {
            bytes += c;
        }
    }
    // A decoded NUL (from "%00") or a byte run that is not UTF-8 rejects the component rather than
    // being passed on.
    if (bytes.contains('\0') || !utf8::isValid(bytes)) {
        return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

}  // namespace

bool decodeTarget(std::string_view target, QString& path,
                  QList<std::pair<QString, QString>>& query) {
    if (target.empty() || target.front() != '/' || target.find('#') != std::string_view::npos) {
        return false;
    }
    const size_t mark = target.find('?');
    const std::optional<QString> decodedPath = decodeComponent(target.substr(0, mark), false);
    if (!decodedPath) {
        return false;
    }
    // Fields are gathered here, and `path` and `query` are written only after every field has
    // decoded, so a false return leaves the caller's values as they were.
    QList<std::pair<QString, QString>> fields;
    if (mark != std::string_view::npos) {
        std::string_view rest = target.substr(mark + 1);
        while (!rest.empty()) {
            const size_t amp = rest.find('&');
            const std::string_view field = rest.substr(0, amp);
            rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
            // Empty fields, as in "a=1&&b=2" or a trailing "&", are skipped rather than read as a
            // field with an empty name.
            if (field.empty()) {
                continue;
            }
            const size_t equals = field.find('=');
            const std::optional<QString> name = decodeComponent(field.substr(0, equals), true);
            // A field without "=" (as in "?x") reads as the name "x" with an empty value.
            const std::optional<QString> value =
                equals == std::string_view::npos ? std::optional<QString>(QString())
                                                 : decodeComponent(field.substr(equals + 1), true);
            if (!name || !value) {
                return false;
            }
            fields.append({*name, *value});
        }
    }
    path = *decodedPath;
    query = std::move(fields);
    return true;
}

QByteArray percentEncoded(const QString& text, bool keepSlash) {
    return text.toUtf8().toPercentEncoding(keepSlash ? QByteArray("/") : QByteArray());
}

}  // namespace orvane::serve
