// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::serve {

// A request as the site sees it: only GET and HEAD reach it, with the target already decoded
// (percent-encoding, UTF-8) and split into the path and the query's fields.
struct HttpRequest {
    bool head = false;                         // HEAD: the response's headers alone are sent
    std::string target;                        // as the client wrote it
    QString path;                              // decoded, from its first "/"
    QList<std::pair<QString, QString>> query;  // decoded, in order, "+" read as a blank

    // The first value of a query field, or `missing` when there is none.
    QString field(QStringView name, const QString& missing = QString()) const {
        for (const auto& [key, value] : query) {
            if (key == name) {
                return value;
            }
        }
        return missing;
    }
    bool has(QStringView name) const {
        for (const auto& entry : query) {
            if (entry.first == name) {
                return true;
            }
        }
        return false;
    }
};

// A response: a body in memory, or a file that the server opens and sends as it goes.
struct HttpResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    QString file;  // when not empty, the body is this file's bytes
    // The Content-Security-Policy; empty for the pages' own (see HttpServer).
    std::string contentSecurityPolicy;
    std::vector<std::pair<std::string, std::string>> headers;  // any others

    void header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
};

// What the site answers a request with; called on one of the server's worker threads, several
// at once.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// The server's limits. Whatever passes one is answered with an error, or cut, at once, without
// a worker thread ever waiting on the client.
struct ServerLimits {
    std::size_t maxTarget = 4096;                 // the request line's target; longer: 414
    std::size_t maxHeaderBytes = 16384;           // the request line and the fields; more: 431
    int maxConnections = 4096;                    // more are answered 503 and closed
    std::chrono::milliseconds headerTime{10000};  // to send a request's header, else cut
    std::chrono::milliseconds idleTime{15000};    // between requests on a kept connection
    std::chrono::milliseconds sendStall{30000};   // a response that makes no progress is cut
    std::chrono::milliseconds workTime{10000};    // a request's work; past it: 503
    int workers = 2;                              // threads that run the handler
    int ioThreads = 1;                            // threads that read and write the connections
    int maxQueued = 1024;                         // requests waiting for a worker; more: 503
};

}  // namespace orvane::serve
