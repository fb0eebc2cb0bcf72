// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/HttpServer.h"

#include <QFile>

#include <array>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "serve/Log.h"
#include "serve/RequestTarget.h"

namespace orvane::serve {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

const char kPagePolicy[] =
    "default-src 'none'; style-src 'self'; style-src-attr 'unsafe-inline'; "
    "img-src 'self' data:; frame-src 'self'; object-src 'self'; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'";

// A short page for the answers the layer gives itself (errors, refusals).
HttpResponse plainAnswer(int status, const char* text) {
    HttpResponse r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = std::string(text) + "\n";
    r.header("Cache-Control", "no-store");
    return r;
}

}  // namespace

class Session;

struct HttpServer::Impl {
    Impl(HttpHandler h, ServerLimits l)
        : handler(std::move(h)), limits(l), workers(std::size_t(std::max(1, l.workers))) {}

    void accept();

    HttpHandler handler;
    ServerLimits limits;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer acceptPause{ioc};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::vector<std::thread> ioThreads;
    // Declared after the I/O context, so it ends first: no handler runs once the context goes.
    asio::thread_pool workers;
    std::atomic<qint64> open{0};
    std::atomic<int> queued{0};
    std::atomic<qint64> answered{0};
    std::atomic<qint64> refused{0};
    std::atomic<qint64> cut{0};
    bool started = false;
};

// One connection: reads a request, has a worker answer it, writes the answer, and reads the
// next while the client keeps the connection. Everything it does runs on its strand; the
// worker's answer is posted back to it. It lives as long as an operation or a worker's job
// holds it, so a client that goes away takes its socket (and any open file) with it.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, HttpServer::Impl& server)
        : stream_(std::move(socket)),
          server_(server),
          buffer_(server.limits.maxHeaderBytes + 4096),
          timer_(stream_.get_executor()) {
        ++server_.open;
    }
    ~Session() { --server_.open; }

    void start() { readRequest(); }

    // Over the connection limit: a 503 and the end.
    void refuse() {
        ++server_.refused;
        keepAlive_ = false;
        sendAnswer(plainAnswer(503, "Too many connections; try again in a moment."));
    }

private:
    const ServerLimits& limits() const { return server_.limits; }

    void readRequest() {
        head_ = false;
        parser_.emplace();
        parser_->header_limit(std::uint32_t(limits().maxHeaderBytes));
        // The whole header must arrive in this time: a client that sends it a byte at a time
        // is cut all the same.
        stream_.expires_after(first_ ? limits().headerTime : limits().idleTime);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        first_ = false;
        if (ec == beast::error::timeout) {
            ++server_.cut;
            return close();
        }
        if (ec == http::error::end_of_stream || ec == asio::error::eof ||
            ec == asio::error::connection_reset || ec == asio::error::operation_aborted) {
            return close();
        }
        keepAlive_ = false;
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            // The parser takes the method and the target once the request line is whole:
            // without them, the request line alone was too long.
            if (parser_->get().method_string().empty()) {
                return sendAnswer(plainAnswer(414, "The request line is too long."));
            }
            return sendAnswer(plainAnswer(431, "The request's header is too large."));
        }
        if (ec) {
            if (buffer_.size() == 0 && ec == http::error::partial_message) {
                return close();
            }
            return sendAnswer(plainAnswer(400, "The request cannot be read."));
        }
        const auto& request = parser_->get();
        version_ = request.version();
        keepAlive_ = request.keep_alive();
        head_ = request.method() == http::verb::head;
        if (request.method() != http::verb::get && !head_) {
            keepAlive_ = false;
            HttpResponse answer = plainAnswer(405, "Only GET and HEAD are answered here.");
            answer.header("Allow", "GET, HEAD");
            return sendAnswer(std::move(answer));
        }
        // The body is never read: a request that brings one is turned away, and the
        // connection with it.
        if (parser_->chunked() || parser_->content_length().value_or(0) > 0) {
            keepAlive_ = false;
            return sendAnswer(plainAnswer(400, "A GET or HEAD request carries no body."));
        }
        const std::string_view target(request.target().data(), request.target().size());
        if (target.size() > limits().maxTarget) {
            keepAlive_ = false;
            return sendAnswer(plainAnswer(414, "The request line is too long."));
        }
        HttpRequest decoded;
        decoded.head = head_;
        decoded.target = std::string(target);
        if (!decodeTarget(target, decoded.path, decoded.query)) {
            keepAlive_ = false;
            return sendAnswer(plainAnswer(400, "The address cannot be read."));
        }
        dispatch(std::move(decoded));
    }

    // Hands the request to a worker; answers 503 itself when too many wait, or when the work
    // takes longer than its time.
    void dispatch(HttpRequest request) {
        if (server_.queued.load() >= limits().maxQueued) {
            ++server_.refused;
            keepAlive_ = false;
            return sendAnswer(plainAnswer(503, "The server is busy; try again in a moment."));
        }
        const std::uint64_t job = ++jobs_;
        waitingFor_ = job;
        // No read while the worker runs: the connection's only timer is the work's.
        stream_.expires_never();
        timer_.expires_after(limits().workTime);
        timer_.async_wait([self = shared_from_this(), job](beast::error_code ec) {
            if (!ec && self->waitingFor_ == job) {
                self->waitingFor_ = 0;
                self->keepAlive_ = false;
                self->sendAnswer(plainAnswer(503, "The request took too long; try again."));
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + limits().workTime;
        const Framing framing = currentFraming();
        ++server_.queued;
        asio::post(server_.workers, [self = shared_from_this(), job, deadline, framing,
                                     request = std::move(request)] {
            --self->server_.queued;
            if (std::chrono::steady_clock::now() >= deadline) {
                return;  // the connection has answered for it already
            }
            HttpResponse answer;
            try {
                answer = self->server_.handler(request);
            } catch (const std::exception& e) {
                logLine(u"error: " + QString::fromStdString(request.target) + u": " +
                        QString::fromLocal8Bit(e.what()));
                answer = plainAnswer(500, "The server failed to answer.");
            }
            self->prepare(std::move(answer), job, framing);
        });
    }

    // How a response goes out: what the worker is told of the request it answers (the
    // connection's own members change on the strand meanwhile).
    struct Framing {
        unsigned version = 11;
        bool keepAlive = false;
        bool head = false;
    };
    Framing currentFraming() const { return {version_, keepAlive_, head_}; }

    template <typename Message>
    static void describe(Message& message, const HttpResponse& answer, const Framing& framing) {
        message.version(framing.version);
        message.result(unsigned(answer.status));
        message.set(http::field::content_type, answer.contentType);
        message.set("Content-Security-Policy", answer.contentSecurityPolicy.empty()
                                                   ? std::string(kPagePolicy)
                                                   : answer.contentSecurityPolicy);
        message.set("X-Content-Type-Options", "nosniff");
        message.set("Referrer-Policy", "no-referrer");
        for (const auto& [name, value] : answer.headers) {
            message.set(name, value);
        }
        message.keep_alive(framing.keepAlive);
    }

    // On the worker: turns the answer into a message (a file is opened here) and posts it to
    // the connection.
    void prepare(HttpResponse answer, std::uint64_t job, const Framing& framing) {
        std::function<void()> send;
        auto self = shared_from_this();
        if (!answer.file.isEmpty()) {
            http::file_body::value_type file;
            beast::error_code ec;
            file.open(QFile::encodeName(answer.file).constData(), beast::file_mode::scan, ec);
            if (ec) {
                answer = plainAnswer(404, "The document's file cannot be read.");
            } else if (framing.head) {
                auto message = std::make_shared<http::response<http::empty_body>>();
                describe(*message, answer, framing);
                message->content_length(file.size());
                send = [self, message] { self->write(message); };
            } else {
                auto message = std::make_shared<http::response<http::file_body>>();
                describe(*message, answer, framing);
                message->body() = std::move(file);
                message->prepare_payload();
                send = [self, message] { self->write(message); };
            }
        }
        if (!send) {
            if (framing.head) {
                auto message = std::make_shared<http::response<http::empty_body>>();
                describe(*message, answer, framing);
                message->content_length(answer.body.size());
                send = [self, message] { self->write(message); };
            } else {
                auto message = std::make_shared<http::response<http::string_body>>();
                describe(*message, answer, framing);
                message->body() = std::move(answer.body);
                message->prepare_payload();
                send = [self, message] { self->write(message); };
            }
        }
        asio::post(stream_.get_executor(), [self, job, send = std::move(send)] {
            if (self->waitingFor_ != job) {
                return;  // answered 503 meanwhile, or the connection is gone
            }
            self->waitingFor_ = 0;
            self->timer_.cancel();
            send();
        });
    }

    // An answer of the layer's own, on the strand.
    void sendAnswer(HttpResponse answer) {
        const Framing framing = currentFraming();
        if (framing.head) {
            auto message = std::make_shared<http::response<http::empty_body>>();
            describe(*message, answer, framing);
            message->content_length(answer.body.size());
            return write(message);
        }
        auto message = std::make_shared<http::response<http::string_body>>();
        describe(*message, answer, framing);
        message->body() = std::move(answer.body);
        message->prepare_payload();
        write(message);
    }

    // Writes a message a part at a time; a part that cannot go out within the stall time
    // cuts the connection.
    template <typename Body>
    void write(std::shared_ptr<http::response<Body>> message) {
        auto serializer = std::make_shared<http::response_serializer<Body>>(*message);
        writeSome(std::move(message), std::move(serializer));
    }

    template <typename Body>
    void writeSome(std::shared_ptr<http::response<Body>> message,
                   std::shared_ptr<http::response_serializer<Body>> serializer) {
        stream_.expires_after(limits().sendStall);
        http::async_write_some(
            stream_, *serializer,
            [self = shared_from_this(), message, serializer](beast::error_code ec, std::size_t) {
                if (ec == beast::error::timeout) {
                    ++self->server_.cut;
                }
                if (ec) {
                    return self->close();
                }
                if (!serializer->is_done()) {
                    return self->writeSome(message, serializer);
                }
                ++self->server_.answered;
                if (message->keep_alive() && !message->need_eof()) {
                    return self->readRequest();
                }
                self->close();
            });
    }

    // Ends the connection: no more is sent, and what the client still sends is read and
    // dropped for a moment, so that closing does not reset the connection under an answer
    // it has not read yet.
    void close() {
        timer_.cancel();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        if (ignored) {
            stream_.socket().close(ignored);
            return;
        }
        stream_.expires_after(std::chrono::seconds(1));
        drain();
    }

    void drain() {
        stream_.async_read_some(asio::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) {
                                        beast::error_code ignored;
                                        self->stream_.socket().close(ignored);
                                        return;
                                    }
                                    self->drain();
                                });
    }

    beast::tcp_stream stream_;
    HttpServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    asio::steady_timer timer_;  // the work's time
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool head_ = false;
    bool first_ = true;
    std::uint64_t jobs_ = 0;
    std::uint64_t waitingFor_ = 0;  // the job whose answer is awaited, 0 for none
    std::array<char, 4096> scratch_{};
};

void HttpServer::Impl::accept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) {
            return;
        }
        if (ec) {
            // Out of file descriptors, most likely: wait a moment for connections to end.
            if (ec != asio::error::connection_aborted) {
                logLine(u"accept: " + QString::fromStdString(ec.message()));
            }
            acceptPause.expires_after(std::chrono::milliseconds(100));
            acceptPause.async_wait([this](beast::error_code waited) {
                if (!waited) {
                    accept();
                }
            });
            return;
        }
        auto session = std::make_shared<Session>(std::move(socket), *this);
        if (open.load() > limits.maxConnections) {
            session->refuse();
        } else {
            session->start();
        }
        accept();
    });
}

HttpServer::HttpServer(HttpHandler handler, ServerLimits limits)
    : d(std::make_unique<Impl>(std::move(handler), limits)) {}

HttpServer::~HttpServer() {
    stop();
}

bool HttpServer::listen(const QString& address, quint16 port, QString* error) {
    beast::error_code ec;
    const auto ip = asio::ip::make_address(address.toStdString(), ec);
    if (ec) {
        if (error) {
            *error = address + u" is no IP address";
        }
        return false;
    }
    const tcp::endpoint endpoint(ip, port);
    d->acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        d->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        d->acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        d->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        if (error) {
            *error = QString::fromStdString(ec.message());
        }
        beast::error_code ignored;
        d->acceptor.close(ignored);
        return false;
    }
    return true;
}

quint16 HttpServer::port() const {
    beast::error_code ec;
    const tcp::endpoint endpoint = d->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpServer::start() {
    if (d->started) {
        return;
    }
    d->started = true;
    d->keepRunning.emplace(d->ioc.get_executor());
    d->accept();
    for (int k = 0; k < std::max(1, d->limits.ioThreads); ++k) {
        d->ioThreads.emplace_back([this] { d->ioc.run(); });
    }
}

void HttpServer::stop() {
    if (!d->started) {
        return;
    }
    d->started = false;
    d->keepRunning.reset();
    d->ioc.stop();
    for (std::thread& t : d->ioThreads) {
        t.join();
    }
    d->ioThreads.clear();
    // No thread runs the context now: its sockets can be closed from here.
    beast::error_code ignored;
    d->acceptor.close(ignored);
    d->workers.join();
}

HttpServer::Counts HttpServer::counts() const {
    Counts c;
    c.open = d->open.load();
    c.answered = d->answered.load();
    c.refused = d->refused.load();
    c.cut = d->cut.load();
    return c;
}

const char* HttpServer::pagePolicy() {
    return kPagePolicy;
}

}  // namespace orvane::serve
