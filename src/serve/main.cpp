// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// orvane-serve: the catalogue in any browser on the network. See --help and
// docs/orvane-serve.1.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>

#include "platform/ProgramFolder.h"
#include "serve/HttpServer.h"
#include "serve/Log.h"
#include "serve/ServedCatalogue.h"
#include "serve/Site.h"

using namespace orvane;
using namespace orvane::serve;

namespace {

// Printed to stderr before exit status 2 on any argument that cannot be read; kHelp starts with
// the same line.
const char kUsage[] =
    "usage: orvane-serve HOME [--listen ADDR:PORT] [--volume N=DIR]... [--no-text-index]\n";

// Printed to stdout when -h or --help is reached, and the program ends with status 0. An invalid
// argument earlier on the command line exits with status 2 first.
const char kHelp[] =
    R"(usage: orvane-serve HOME [--listen ADDR:PORT] [--volume N=DIR]... [--no-text-index]

Serves the catalogue in HOME (the folder of norvaviewer.txt, norvaparams.txt and the
volume folders) to any browser: search at http://ADDR:PORT/, the sheets, the documents
themselves, a JSON search at /api/search and the server's state at /status. Read only.

Options:
  --listen ADDR:PORT  where to listen (default 127.0.0.1:8090, this machine only);
                      0.0.0.0:8090 (or [::]:8090) opens it to the network.
  --volume N=DIR      the documents of volume N lie in DIR (the volume's own folder).
                      Without it a volume above 1 is looked for in HOME/N, beside the
                      program, then on the mounted discs and sticks, as the viewer does.
  --no-text-index     search no text in the documents and build no full-text index.
  --max-connections N connections held at once (default 4096).
  -h, --help          this text.

The full-text index is the catalogue's own HOME/fulltext when it is current, else the
one in $XDG_CACHE_HOME/orvane/ (~/.cache/orvane/), built in the background.
When norvaviewer.txt or norvaparams.txt changes, it is read again and put in place
without a request being dropped.
)";

// Splits at the last colon so that an IPv6 address keeps its own colons: "[::]:8090" gives address
// "::" and port 8090. "8090" and ":8090" are refused because no colon stands after the first
// character. An empty or non-numeric port, or one above 65535, is refused; 0 passes.
bool readListen(const QString& text, QString& address, quint16& port) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) {
        return false;
    }
    address = text.first(colon);
    // Brackets are stripped only when both are there; "[::1" stays as it is.
    if (address.startsWith(u'[') && address.endsWith(u']')) {
        address = address.mid(1, address.size() - 2);
    }
    bool ok = false;
    const uint n = QStringView(text).sliced(colon + 1).toUInt(&ok);
    if (!ok || n > 65535) {
        return false;
    }
    port = quint16(n);
    return true;
}

// Connections each take a file descriptor: as many as the system allows this process.
void raiseDescriptorLimit() {
    rlimit limit{};
    // Only the soft limit is raised, up to the hard one. A failing setrlimit is ignored, and the
    // server keeps the old limit.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        (void)setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QString home;
    QString listen = QStringLiteral("127.0.0.1:8090");
    QMap<int, QString> volumes;
    bool textIndex = true;
    ServerLimits limits;
    // Options that take a value need a following argument; without one they fall through to the
    // usage error. The first argument not starting with '-' is HOME, and a second one is an error.
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--listen") == 0 && k + 1 < argc) {
            listen = QString::fromLocal8Bit(argv[++k]);
        } else if (std::strcmp(arg, "--volume") == 0 && k + 1 < argc) {
            const QString value = QString::fromLocal8Bit(argv[++k]);
            const qsizetype equals = value.indexOf(u'=');
            bool ok = false;
            // The text before '=' must be an integer in the 16-bit signed range, and the text
            // after it must be non-empty. "2=/mnt/v2" gives volume 2, while "=dir", "x=dir" and
            // "2=" are refused. A repeated number keeps the last folder given.
            const int volume = equals > 0 ? value.first(equals).toInt(&ok) : 0;
            if (!ok || volume < -32768 || volume > 32767 || equals + 1 >= value.size()) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            QString folder = value.mid(equals + 1);
            // Trailing slashes are cut, but a lone "/" is kept; HOME below is treated the same
            // way.
            while (folder.size() > 1 && folder.endsWith(u'/')) {
                folder.chop(1);
            }
            volumes.insert(volume, folder);
        } else if (std::strcmp(arg, "--no-text-index") == 0) {
            textIndex = false;
        } else if (std::strcmp(arg, "--max-connections") == 0 && k + 1 < argc) {
            bool ok = false;
            limits.maxConnections = QByteArray(argv[++k]).toInt(&ok);
            if (!ok || limits.maxConnections < 1) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (arg[0] != '-' && home.isEmpty()) {
            home = QString::fromLocal8Bit(arg);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    QString address;
    quint16 port = 0;
    if (home.isEmpty() || !readListen(listen, address, port)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    while (home.size() > 1 && home.endsWith(u'/')) {
        home.chop(1);
    }
    if (!QFileInfo(home).isDir()) {
        std::fprintf(stderr, "orvane-serve: %s is no folder\n", qPrintable(home));
        return 1;
    }
    // Made absolute only after the check, so a relative HOME is resolved against the working
    // directory.
    home = QFileInfo(home).absoluteFilePath();

    // SIGINT and SIGTERM are taken by one thread of their own, which asks the program to end:
    // every other thread, started after this, keeps them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGINT and SIGTERM are blocked before QCoreApplication or any other thread exists, so every
    // later thread inherits the mask. sigwait in the signal thread is then the only place these
    // two signals arrive. SIGPIPE is ignored so that writing to a closed connection returns an
    // error instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    QCoreApplication app(argc, argv);
    // Captures the signal set by value and is detached. invokeMethod is called from this thread,
    // so quit runs in the main thread's event loop, which makes app.exec return.
    std::thread([stopSignals] {
        int signal = 0;
        if (sigwait(&stopSignals, &signal) == 0) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit);
        }
    }).detach();

    CatalogueSetup setup;
    setup.home = home;
    setup.volumeFolders = volumes;
    setup.programFolder = ProgramFolder();
    setup.textIndex = textIndex;
    // qMax keeps at least one indexing job whatever the thread count reports.
    setup.indexJobs = qMax(1, QThread::idealThreadCount());
    // A volume folder that is not there is only logged; serving goes on.
    for (auto it = volumes.cbegin(); it != volumes.cend(); ++it) {
        if (!QFileInfo(it.value()).isDir()) {
            logLine(u"volume " + QString::number(it.key()) + u": " + it.value() +
                    u" is no folder (yet)");
        }
    }
    ServedCatalogue catalogue(setup);
    catalogue.load();

    HttpServer* server = nullptr;
    // Site is built before the server it reports on, so counts reads through this pointer. Until
    // the pointer is set, the status figures are default-constructed Counts. Because http is
    // declared after site, it is destroyed first, while its handler still refers to a live Site.
    Site site(catalogue, [&server] { return server ? server->counts() : HttpServer::Counts(); });
    HttpServer http([&site](const HttpRequest& request) { return site.handle(request); }, limits);
    server = &http;
    QString error;
    if (!http.listen(address, port, &error)) {
        std::fprintf(stderr, "orvane-serve: cannot listen on %s: %s\n", qPrintable(listen),
                     qPrintable(error));
        return 1;
    }
    http.start();
    // IPv6 addresses are shown in brackets, as a URL needs them.
    const QString shown = address.contains(u':') ? u'[' + address + u']' : address;
    logLine(u"serving " + home + u" at http://" + shown + u':' + QString::number(http.port()) +
            u'/');
    // Returns once a stop signal asks the loop to quit. The server is then stopped while the site
    // and the catalogue are still in scope.
    const int status = app.exec();
    logLine(QStringLiteral("stopping"));
    http.stop();
    return status;
}
