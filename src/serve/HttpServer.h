// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <memory>

#include "serve/Http.h"

namespace orvane::serve {

// The HTTP layer: Boost.Beast over Boost.Asio. Connections are read and written by a few I/O
// threads without ever blocking them (every read and write has its timer, so a slow or silent
// client is cut and holds nothing but its socket meanwhile); the site's handler runs on a
// small pool of worker threads. Only GET and HEAD are answered (405 otherwise); a target that
// does not decode is answered 400 before any handler runs. Every response carries
// Content-Security-Policy, X-Content-Type-Options: nosniff and Referrer-Policy: no-referrer.
class HttpServer {
public:
    explicit HttpServer(HttpHandler handler, ServerLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds to the address (an IPv4 or IPv6 address, not a name) and port (0: any free one).
    // False, with the reason in `error`, when that cannot be done.
    bool listen(const QString& address, quint16 port, QString* error = nullptr);
    // The port listened on.
    quint16 port() const;

    // Starts the threads; requests are answered from now on. Once only.
    void start();
    // Stops listening and answering, and ends the threads: a request a worker runs is
    // finished first (its answer goes nowhere). The connections close with the server.
    void stop();

    struct Counts {
        qint64 open = 0;      // connections open now
        qint64 answered = 0;  // responses sent in full
        qint64 refused = 0;   // connections over the limit, requests over the queue
        qint64 cut = 0;       // connections closed for a timeout
    };
    Counts counts() const;

    // The policy of every page: nothing from other hosts, no script, no plug-in, no framing by
    // others; styles from this server (and style attributes, which the sheets' formatting uses),
    // pictures from it or inline, frames and objects from it (the sheets shown in a page).
    static const char* pagePolicy();

    struct Impl;  // the Asio side, which the connections share

private:
    std::unique_ptr<Impl> d;
};

}  // namespace orvane::serve
