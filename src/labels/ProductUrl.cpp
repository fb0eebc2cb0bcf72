// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "labels/ProductUrl.h"

#include <QUrl>

#include "platform/Blanks.h"

namespace orvane::labels {

// Turns an index code into its product page's path and full address, and checks whether a public
// address can stand before that path. productPageCode trims spaces, productPath percent-encodes
// its result and productUrl prefixes the base to productPath, so a blank code gives "" at every
// step and no URL is built for it.
QString productPageCode(QStringView code) {
    return trimSpaces(code).toString();
}

QString productPath(QStringView code) {
    const QString trimmed = productPageCode(code);
    if (trimmed.isEmpty()) {
        return {};
    }
    // QUrl::toPercentEncoding leaves exactly the unreserved characters of RFC 3986 as they are.
    return u"/p/" + QString::fromLatin1(QUrl::toPercentEncoding(trimmed));
}

QString productUrl(const QString& publicUrl, QStringView code) {
    const QString path = productPath(code);
    if (path.isEmpty()) {
        return {};
    }
    QString base = trimSpaces(publicUrl).toString();
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base + path;
}

bool isUsablePublicUrl(const QString& publicUrl) {
    const QUrl url(trimSpaces(publicUrl).toString(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

}  // namespace orvane::labels
