// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The HTTP layer with handlers of the test's own: what reaches a handler, what is refused
// before it, and the limits that keep clients from holding the server.

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "HttpClient.h"
#include "serve/HttpServer.h"
#include "serve/Log.h"
#include "serve/RequestTarget.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;
using namespace orvane::serve;
using orvane::test::Connection;
using orvane::test::fetch;
using orvane::test::Reply;

namespace {

// A server on a free loopback port, answering with `handler`.
struct Running {
    // Port 0 lets the system choose a free loopback port. start() runs only when listen succeeded,
    // so a failed listen leaves the server unstarted and the test's requests get no answer.
    explicit Running(HttpHandler handler, ServerLimits limits = {})
        : server(std::move(handler), limits) {
        if (server.listen(QStringLiteral("127.0.0.1"), 0)) {
            server.start();
        }
    }
    // Tests connect through this port, the one the server reports after listening on port 0.
    quint16 port() const { return server.port(); }
    HttpServer server;
};

// Echoes the decoded path and query.
HttpResponse echo(const HttpRequest& request) {
    // The reply body is the decoded path, then "|name=value" for each query field in order. For
    // example, "/search?code=ac10" becomes "/search|code=ac10", the same form decodesTargets
    // builds, so both tests compare against one notation.
    HttpResponse r;
    r.contentType = "text/plain; charset=utf-8";
    QString text = request.path;
    for (const auto& [name, value] : request.query) {
        text += u'|' + name + u'=' + value;
    }
    // toStdString converts to UTF-8, so decoded non-ASCII characters reach the client as UTF-8
    // bytes.
    r.body = text.toStdString();
    return r;
}

// Counts the entries of /proc/self/fd, the descriptors this process holds open. Only
// before-and-after differences are used, so any descriptor the listing itself needs cancels out.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

}  // namespace

class HttpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function.
    void initTestCase() { setLogQuiet(true); }

    // "reads" is the result decodeTarget must return. "decoded" is checked only when reads is
    // true, so refused rows carry an empty string.
    void decodesTargets_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("decoded");  // the path, then |name=value per field
        QTest::newRow("plain") << QByteArray("/search?code=ac10") << true << u"/search|code=ac10"_s;
        // In the query, '+' becomes a space while "%2B" becomes a literal '+', and "%22" becomes a
        // quote.
        QTest::newRow("plus and escapes") << QByteArray("/search?name=a+b%2Bc&text=%22x%22") << true
                                          << u"/search|name=a b+c|text=\"x\""_s;
        QTest::newRow("utf-8") << QByteArray("/search?name=%C3%89toile") << true
                               << u"/search|name=\u00c9toile"_s;
        // A field without '=' gets an empty value, the empty field between "&&" yields nothing,
        // and "b=" keeps its empty value.
        QTest::newRow("no value, empty fields") << QByteArray("/s?a&&b=") << true << u"/s|a=|b="_s;
        QTest::newRow("escaped path") << QByteArray("/doc/%31-x") << true << u"/doc/1-x"_s;
        // '+' means a space only in the query; in the path it stays as it is.
        QTest::newRow("plus stays in the path") << QByteArray("/a+b") << true << u"/a+b"_s;
        QTest::newRow("bad escape") << QByteArray("/search?code=%zz") << false << QString();
        QTest::newRow("cut escape") << QByteArray("/search?code=%4") << false << QString();
        QTest::newRow("invalid utf-8") << QByteArray("/search?code=%C3%28") << false << QString();
        // An overlong UTF-8 form must be refused, not read as the shorter character it imitates.
        QTest::newRow("overlong utf-8") << QByteArray("/%C0%AF") << false << QString();
        QTest::newRow("nul") << QByteArray("/search?code=a%00b") << false << QString();
        QTest::newRow("absolute form") << QByteArray("http://host/") << false << QString();
        QTest::newRow("asterisk") << QByteArray("*") << false << QString();
        QTest::newRow("fragment") << QByteArray("/a#b") << false << QString();
    }
    void decodesTargets() {
        QFETCH(QByteArray, target);
        QFETCH(bool, reads);
        QFETCH(QString, decoded);
        // path and query are filled by decodeTarget, whose return value is compared with "reads".
        QString path;
        QList<std::pair<QString, QString>> query;
        QCOMPARE(
            decodeTarget(std::string_view(target.constData(), size_t(target.size())), path, query),
            reads);
        // Query fields are appended in the same "|name=value" form that echo uses.
        if (reads) {
            for (const auto& [name, value] : query) {
                path += u'|' + name + u'=' + value;
            }
            QCOMPARE(path, decoded);
        }
    }

    // fetch passes head=true to read() for HEAD, so only headers are read. The length and type
    // must equal the GET's even though no body follows.
    void answersGetAndHead() {
        Running s(echo);
        const Reply get = fetch(s.port(), "/a%20b?x=1");
        QCOMPARE(get.status, 200);
        QCOMPARE(get.body, QByteArray("/a b|x=1"));
        const Reply head = fetch(s.port(), "/a%20b?x=1", "HEAD");
        QCOMPARE(head.status, 200);
        QCOMPARE(head.header("content-length"), get.header("content-length"));
        QCOMPARE(head.header("content-type"), get.header("content-type"));
    }

    // No "Connection: close" is sent, so all three requests share one socket. read() consumes
    // exactly content-length bytes, so each reply starts where the previous one ended.
    void keepsTheConnection() {
        Running s(echo);
        Connection c(s.port());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(c.send("GET /n" + QByteArray::number(i) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
            const Reply reply = c.read();
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.body, "/n" + QByteArray::number(i));
        }
    }

    // Whatever comes in, it is answered as its fault deserves, without reaching the handler.
    void refusesHostileRequests_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        // Shared tail giving a valid version and Host for the rows that fault elsewhere.
        const QByteArray end = " HTTP/1.1\r\nHost: x\r\n\r\n";
        QTest::newRow("POST") << ("POST /" + end) << 405;
        QTest::newRow("POST with a body")
            << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc") << 405;
        QTest::newRow("PUT") << ("PUT /x" + end) << 405;
        QTest::newRow("DELETE") << ("DELETE /x" + end) << 405;
        QTest::newRow("OPTIONS *") << ("OPTIONS *" + end) << 405;
        QTest::newRow("TRACE") << ("TRACE /" + end) << 405;
        QTest::newRow("unknown method") << ("BREW /" + end) << 405;
        // The request is complete, but its 5000-byte target is too long.
        QTest::newRow("long target") << ("GET /" + QByteArray(5000, 'a') + end) << 414;
        // No line end ever comes: the server must answer 414 without waiting for the rest of the
        // line.
        QTest::newRow("endless request line") << ("GET /" + QByteArray(20000, 'a')) << 414;
        // This single header exceeds the 8192-byte maxHeaderBytes the test sets.
        QTest::newRow("large header")
            << ("GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(20000, 'b') + "\r\n\r\n")
            << 431;
        // Each header line is 17 bytes, so 2000 of them make 34000 bytes, over the 8192 limit
        // although no single header is large.
        QTest::newRow("many headers")
            << ("GET / HTTP/1.1\r\n" + QByteArray("X-A: 1234567890\r\n").repeated(2000) + "\r\n")
            << 431;
        QTest::newRow("bad escape") << ("GET /?code=%zz" + end) << 400;
        QTest::newRow("invalid utf-8") << ("GET /?code=%FF" + end) << 400;
        QTest::newRow("nul escape") << ("GET /%00" + end) << 400;
        QTest::newRow("absolute form") << ("GET http://evil.example/" + end) << 400;
        // A GET must not carry a body: a declared Content-Length is refused with 400 rather than
        // read.
        QTest::newRow("GET with a body")
            << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello") << 400;
        QTest::newRow("GET chunked")
            << QByteArray(
                   "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
            << 400;
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << 400;
        QTest::newRow("bad version") << QByteArray("GET / HTTP/9.9\r\n\r\n") << 400;
        QTest::newRow("header without colon")
            << QByteArray("GET / HTTP/1.1\r\nHost x\r\n\r\n") << 400;
        QTest::newRow("control byte in target") << QByteArray(
                                                       "GET /a\x01"
                                                       "b HTTP/1.1\r\n\r\n")
                                                << 400;
        QTest::newRow("space in target") << QByteArray("GET /a b HTTP/1.1\r\n\r\n") << 400;
        // Binary bytes that form no request line at all.
        QTest::newRow("garbage") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\r\n\r\n")
                                 << 400;
    }
    void refusesHostileRequests() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        // Counts handler calls. It is atomic because the handler may run on a thread other than
        // the test's.
        std::atomic<int> handled{0};
        ServerLimits limits;
        // Set low so the "large header" and "many headers" rows exceed it.
        limits.maxHeaderBytes = 8192;
        Running s(
            [&handled](const HttpRequest& r) {
                ++handled;
                return echo(r);
            },
            limits);
        Connection c(s.port());
        // The send result is not checked: the server may answer and close before every byte of an
        // oversized request is taken.
        c.send(request);
        const Reply reply = c.read();
        QCOMPARE(reply.status, status);
        QCOMPARE(handled.load(), 0);
        // Error replies must carry the same security headers as handler replies.
        QCOMPARE(reply.header("x-content-type-options"), QByteArray("nosniff"));
        QCOMPARE(reply.header("referrer-policy"), QByteArray("no-referrer"));
        QVERIFY(!reply.header("content-security-policy").isEmpty());
        if (status == 405) {
            QCOMPARE(reply.header("allow"), QByteArray("GET, HEAD"));
        }
        // An error ends the connection.
        QVERIFY(c.closedWithin(2000));
    }

    // When the handler sets no policy, the server's pagePolicy() is sent. A handler's own
    // contentSecurityPolicy, as set for "/own", replaces it.
    void sendsTheSecurityHeaders() {
        Running s([](const HttpRequest& r) {
            HttpResponse answer = echo(r);
            if (r.path == u"/own") {
                answer.contentSecurityPolicy = "sandbox";
            }
            return answer;
        });
        const Reply page = fetch(s.port(), "/");
        QCOMPARE(page.header("content-security-policy"), QByteArray(HttpServer::pagePolicy()));
        QVERIFY(page.header("content-security-policy").contains("default-src 'none'"));
        QCOMPARE(page.header("x-content-type-options"), QByteArray("nosniff"));
        QCOMPARE(page.header("referrer-policy"), QByteArray("no-referrer"));
        QCOMPARE(fetch(s.port(), "/own").header("content-security-policy"), QByteArray("sandbox"));
    }

    void failingHandlerIs500() {
        // The handler always throws, so each request tests the server's fallback. The second fetch
        // shows that one failure does not stop the server.
        Running s([](const HttpRequest&) -> HttpResponse { throw std::runtime_error("broken"); });
        QCOMPARE(fetch(s.port(), "/").status, 500);
        QCOMPARE(fetch(s.port(), "/").status, 500);  // and the server goes on
    }

    // A client that sends its header a byte at a time is cut when the header's time is up,
    // and meanwhile others are answered at once: it holds no worker.
    void cutsSlowClients() {
        ServerLimits limits;
        // With one worker and a 400 ms header time, a slow client that held the worker would block
        // every fetch below.
        limits.headerTime = std::chrono::milliseconds(400);
        limits.workers = 1;
        Running s(echo, limits);
        Connection slow(s.port());
        QElapsedTimer timer;
        timer.start();
        bool cut = false;
        // 62 bytes in all. At 50 ms or more per byte the loop would run past 3 s, so the cut is
        // expected partway through the header.
        const QByteArray request =
            "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
        for (const char byte : request) {
            // A failed send or a close seen within 50 ms means the server has already cut this
            // client.
            if (!slow.send(QByteArray(1, byte)) || slow.closedWithin(50)) {
                cut = true;
                break;
            }
            QElapsedTimer answered;
            answered.start();
            // Between each two slow bytes, a separate client must be answered within 200 ms.
            QCOMPARE(fetch(s.port(), "/other").status, 200);
            QVERIFY2(answered.elapsed() < 200, "a slow client delayed another");
        }
        // If every byte went out without a cut, the close must still come within one more second.
        QVERIFY(cut || slow.closedWithin(1000));
        QVERIFY(timer.elapsed() < 1500);
        // QTRY because the server may count the cut slightly after the socket closes.
        QTRY_COMPARE(s.server.counts().cut, qint64(1));
    }

    // An idle kept connection is closed when its time is up.
    void closesIdleConnections() {
        ServerLimits limits;
        // After one reply no further request is sent, so the connection sits idle. 1500 ms leaves
        // a margin over the 300 ms idle time.
        limits.idleTime = std::chrono::milliseconds(300);
        Running s(echo, limits);
        Connection c(s.port());
        c.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(c.read().status, 200);
        QVERIFY(c.closedWithin(1500));
    }

    void refusesConnectionsOverTheLimit() {
        ServerLimits limits;
        limits.maxConnections = 3;
        Running s(echo, limits);
        std::vector<std::unique_ptr<Connection>> idle;
        // These three connect but send nothing, filling the three allowed slots.
        for (int i = 0; i < 3; ++i) {
            idle.push_back(std::make_unique<Connection>(s.port()));
        }
        // Waits until the server has counted all three, so the fourth is surely over the limit.
        QTRY_COMPARE(s.server.counts().open, qint64(3));
        Connection over(s.port());
        over.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(over.read().status, 503);
        // Destroying the connections closes their sockets. The open count must fall to 0 and a new
        // request must succeed, showing the slots were freed.
        idle.clear();
        QTRY_COMPARE(s.server.counts().open, qint64(0));
        QCOMPARE(fetch(s.port(), "/").status, 200);
    }

    // Work that takes longer than its time is answered 503 at its time; a request that waits
    // for a worker longer than that is never run.
    void limitsTheWork() {
        ServerLimits limits;
        // The slow handler sleeps 900 ms, three times this work time.
        limits.workTime = std::chrono::milliseconds(300);
        limits.workers = 1;
        std::atomic<int> ran{0};
        Running s(
            [&ran](const HttpRequest& r) {
                ++ran;
                if (r.path == u"/slow") {
                    std::this_thread::sleep_for(std::chrono::milliseconds(900));
                }
                return echo(r);
            },
            limits);
        Connection first(s.port());
        first.send("GET /slow HTTP/1.1\r\nHost: x\r\n\r\n");
        // Ensures the slow request occupies the only worker before the second request is sent.
        QTRY_COMPARE(ran.load(), 1);
        Connection second(s.port());
        second.send("GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
        QElapsedTimer timer;
        timer.start();
        // The slow request is answered 503 once its 300 ms is up, well before the 900 ms sleep
        // ends.
        QCOMPARE(first.read().status, 503);
        QVERIFY(timer.elapsed() < 600);
        QCOMPARE(second.read().status, 503);  // waited past its time behind the slow one
        // Waits past the end of the sleeping handler, so a late run of "/quick" would have raised
        // "ran" by now.
        QTest::qWait(700);
        QCOMPARE(ran.load(), 1);
        // Once the worker is free, the same target runs and succeeds.
        QCOMPARE(fetch(s.port(), "/quick").status, 200);
    }

    void limitsTheQueue() {
        ServerLimits limits;
        limits.workers = 1;
        // One worker busy plus one request queued is the most the server holds; a third request
        // gets 503.
        limits.maxQueued = 1;
        std::mutex mutex;
        std::condition_variable released;
        bool go = false;
        std::atomic<int> started{0};
        Running s(
            [&](const HttpRequest& r) {
                ++started;
                std::unique_lock<std::mutex> lock(mutex);
                // Every handler call blocks until the test sets "go", keeping the worker busy and
                // the queue full.
                released.wait(lock, [&] { return go; });
                return echo(r);
            },
            limits);
        Connection running(s.port());
        running.send("GET /1 HTTP/1.1\r\nHost: x\r\n\r\n");
        QTRY_COMPARE(started.load(), 1);
        Connection waiting(s.port());
        waiting.send("GET /2 HTTP/1.1\r\nHost: x\r\n\r\n");
        // Gives the server time to queue the second request before the third arrives.
        QTest::qWait(100);
        Connection refused(s.port());
        refused.send("GET /3 HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(refused.read().status, 503);
        {
            // "go" is set under the mutex and notify_all is called after unlocking, so a handler
            // cannot miss the change between testing the predicate and waiting.
            const std::lock_guard<std::mutex> lock(mutex);
            go = true;
        }
        released.notify_all();
        QCOMPARE(running.read().status, 200);
        QCOMPARE(waiting.read().status, 200);
    }

    // Clients that stop reading a large file, or go away, leave no connection and no open file
    // behind.
    void stoppedClientsLeaveNothing() {
        QTemporaryDir dir;
        // 24 << 20 is 25165824 bytes, a file far larger than socket buffers can take, so a client
        // that stops reading stalls the sending.
        const QString big =
            test::writeFile(dir.path(), QStringLiteral("big.bin"), QByteArray(24 << 20, 'x'));
        ServerLimits limits;
        limits.sendStall = std::chrono::milliseconds(500);
        Running s(
            [&big](const HttpRequest&) {
                HttpResponse r;
                r.contentType = "application/octet-stream";
                r.file = big;
                return r;
            },
            limits);
        QCOMPARE(fetch(s.port(), "/", "HEAD").header("content-length"),
                 QByteArray::number(24 << 20));
        // Waits for the HEAD connection to close, so "before" does not count its descriptors.
        QTRY_COMPARE(s.server.counts().open, qint64(0));
        const int before = openDescriptors();
        {
            std::vector<std::unique_ptr<Connection>> clients;
            for (int i = 0; i < 8; ++i) {
                clients.push_back(std::make_unique<Connection>(s.port()));
                clients.back()->send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
                // readSome fills once, confirming sending has begun; after that the client reads
                // no more.
                QVERIFY(!clients.back()->readSome().isEmpty());
            }
            // Half go away at once; the others stop reading and are cut when they stall.
            for (int i = 0; i < 4; ++i) {
                clients[size_t(i)].reset();
            }
            // The remaining four stop reading; with a 500 ms sendStall they must be cut within the
            // 5 s allowed.
            QTRY_COMPARE_WITH_TIMEOUT(s.server.counts().open, qint64(0), 5000);
        }
        // The descriptor count must return to its earlier value, showing each client's file and
        // socket were closed.
        QTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), before, 3000);
    }

    void manyIdleConnectionsDelayNothing() {
        Running s(echo);
        std::vector<std::unique_ptr<Connection>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<Connection>(s.port()));
            // Each connection sends only a request line, leaving an unfinished header.
            idle.back()->send("GET / HTTP/1.1\r\n");  // and never the rest
        }
        QTRY_COMPARE(s.server.counts().open, qint64(300));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(fetch(s.port(), "/").status, 200);
        // 300 waiting connections must not delay a full request past 100 ms.
        QVERIFY(timer.elapsed() < 100);
    }
};

ORVANE_TEST_MAIN(HttpTest)
#include "test_http.moc"
