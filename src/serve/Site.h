// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QDateTime>

#include <functional>

#include "serve/HttpServer.h"

namespace orvane::serve {

class ServedCatalogue;
struct Catalogue;

// The site: answers each request from the catalogue as it stands when the request comes (a
// reload meanwhile changes nothing for it). Called on the server's worker threads.
class Site {
public:
    // `counts` tells the HTTP layer's figures for the status page.
    Site(ServedCatalogue& catalogue, std::function<HttpServer::Counts()> counts);

    HttpResponse handle(const HttpRequest& request);

    // Results a page, and the most rows one JSON answer gives.
    static constexpr qsizetype kPageSize = 100;
    static constexpr qsizetype kMaxLimit = 1000;
    // RTF sheets larger than this are offered as documents, not written as pages: a page of
    // one would take longer than a request may.
    static constexpr qint64 kMaxSheetBytes = qint64(16) << 20;

private:
    HttpResponse search(const Catalogue& catalogue, const HttpRequest& request, bool json);
    HttpResponse document(const Catalogue& catalogue, const HttpRequest& request,
                          const QString& id);
    HttpResponse file(const Catalogue& catalogue, const HttpRequest& request, const QString& id);
    HttpResponse status(const Catalogue& catalogue);

    ServedCatalogue& catalogue_;
    std::function<HttpServer::Counts()> counts_;
    QDateTime started_;
};

}  // namespace orvane::serve
