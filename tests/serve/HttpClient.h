// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>

#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::test {

// A response as it came over the wire.
struct Reply {
    int status = 0;                        // 0: none came (the connection was closed first)
    QMap<QByteArray, QByteArray> headers;  // names in small letters
    QByteArray body;
    QByteArray header(const char* name) const { return headers.value(QByteArray(name)); }
};

// One connection to a server on this machine, on plain sockets: what it sends is sent byte for
// byte as written, so a test can send what no client library would.
class Connection {
public:
    explicit Connection(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    bool send(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            const ssize_t n =
                ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += n;
        }
        return sent == bytes.size();
    }

    // Reads one response (headers only for a HEAD); status 0 when the connection closed
    // before one came, or nothing came within the time.
    Reply read(bool head = false, int waitMs = 10000) {
        Reply reply;
        qsizetype end = -1;
        while ((end = buffer_.indexOf("\r\n\r\n")) < 0) {
            if (!fill(waitMs)) {
                return reply;
            }
        }
        const QList<QByteArray> lines = buffer_.first(end).split('\n');
        const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
        reply.status = statusLine.value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) {
                reply.headers.insert(line.first(colon).trimmed().toLower(),
                                     line.mid(colon + 1).trimmed());
            }
        }
        buffer_.remove(0, end + 4);
        if (head) {
            return reply;
        }
        const qsizetype length = reply.headers.value("content-length").toLongLong();
        while (buffer_.size() < length) {
            if (!fill(waitMs)) {
                break;
            }
        }
        reply.body = buffer_.first(qMin(length, buffer_.size()));
        buffer_.remove(0, reply.body.size());
        return reply;
    }

    // True when the server closes the connection within the time (what it sent meanwhile is
    // kept for read()).
    bool closedWithin(int waitMs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < waitMs) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(waitMs - timer.elapsed())) <= 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                return true;
            }
            buffer_.append(chunk, n);
        }
        return false;
    }

    // Reads some bytes of what comes, then stops reading.
    QByteArray readSome(int waitMs = 5000) {
        fill(waitMs);
        return buffer_;
    }

private:
    bool fill(int waitMs) {
        if (fd_ < 0) {
            return false;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) {
            return false;
        }
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, n);
        return true;
    }

    int fd_ = -1;
    QByteArray buffer_;
};

// A GET (or HEAD) of one target over a connection of its own.
inline Reply fetch(quint16 port, const QByteArray& target, const QByteArray& method = "GET") {
    Connection c(port);
    c.send(method + ' ' + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    return c.read(method == "HEAD");
}

}  // namespace orvane::test
