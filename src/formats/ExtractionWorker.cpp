// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/ExtractionWorker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>

#include "platform/ProgramFolder.h"

// The indexer's environment, handed to posix_spawn so the text reader inherits it.
extern char** environ;

namespace orvane::formats {

namespace {

constexpr char ProgramName[] = "orvane-extract";

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a text reader process ended, from its wait status.
QString endReason(int status) {
    if (WIFEXITED(status)) {
        return QStringLiteral("the text reader ended (exit status %1)").arg(WEXITSTATUS(status));
    }
    // A status that is neither an exit nor a signal, or one read when waiting failed.
    if (!WIFSIGNALED(status)) {
        return QStringLiteral("the text reader stopped answering");
    }
    const int signal = WTERMSIG(status);
    const QString name = QString::fromLocal8Bit(strsignal(signal));
    switch (signal) {
        case SIGXCPU:
            return QStringLiteral("the text reader used up its processor time");
        case SIGKILL:
            // Also what end reports when it had to kill a process that did not exit within its
            // wait.
            return QStringLiteral("the text reader was killed (out of memory?)");
        case SIGSEGV:
        case SIGBUS:
        case SIGILL:
        case SIGFPE:
        case SIGABRT:
        case SIGSYS:
            return QStringLiteral("the text reader crashed (%1)").arg(name);
        default:
            return QStringLiteral("the text reader ended on signal %1 (%2)").arg(signal).arg(name);
    }
}

}  // namespace

QString extractProgram() {
    // A program named in ORVANE_EXTRACT is returned as given, without checking that it exists.
    const QString given = qEnvironmentVariable("ORVANE_EXTRACT");
    if (!given.isEmpty()) {
        return given;
    }
    const QString name = QString::fromLatin1(ProgramName);
    const QString folder = ProgramFolder();
    const QString candidates[] = {
        folder + u'/' + name,
        folder + u'/' + QStringLiteral(ORVANE_BIN_TO_PROGRAM_DIR) + u'/' + name,
        QStringLiteral(ORVANE_INSTALLED_PROGRAM_DIR) + u'/' + name,
    };
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            return info.absoluteFilePath();
        }
    }
    // When no candidate is an executable file, the installed path is returned, so the message from
    // start names that path.
    return candidates[2];
}

// The program is looked up once, here; every later start uses the same path.
ExtractionWorker::ExtractionWorker(WorkerSettings settings) : settings_(std::move(settings)) {
    if (settings_.program.isEmpty()) {
        settings_.program = extractProgram();
    }
}

ExtractionWorker::~ExtractionWorker() {
    // A running text reader is killed and waited for, so no process outlives the worker.
    if (pid_ > 0) {
        (void)end(true);
    }
}

// For example, 10 MiB at 2 seconds a megabyte gives 20000 ms; with minimumSeconds 30 the limit is
// 30000 ms. A negative size counts as 0.
qint64 ExtractionWorker::limitMs(qint64 size) const {
    const double bySize =
        double(qMax<qint64>(size, 0)) / (1024.0 * 1024.0) * settings_.secondsPerMegabyte * 1000.0;
    return qMax(qint64(settings_.minimumSeconds) * 1000, qint64(bySize));
}

// Jobs answered here keep their place in the queue, so take still returns answers in the order of
// submit.
void ExtractionWorker::submit(const QString& path, DocumentFormat format, qint64 size) {
    Job job;
    job.request = ExtractionRequest{path, format};
    job.size = size;
    if (format == DocumentFormat::Other) {
        job.answer = Extraction{Outcome::LeftOut, QString(),
                                QStringLiteral("a type whose text is not read")};
    } else if (path.isEmpty()) {
        job.answer = failedExtraction(QStringLiteral("no such file"));
    } else if (pid_ > 0) {
        // When no process runs yet, the request waits; take sends it after starting one.
        job.sent = send(job);
    }
    jobs_.push_back(std::move(job));
}

// The queue must not be empty. processFailed_ is cleared on each call and set only when this
// answer is a failure of the process, not of the document.
Extraction ExtractionWorker::take() {
    Q_ASSERT(!jobs_.empty());
    processFailed_ = false;
    if (jobs_.front().answer) {
        Extraction answer = std::move(*jobs_.front().answer);
        jobs_.pop_front();
        return answer;
    }
    QString failure;
    if (pid_ <= 0 && !start(failure)) {
        jobs_.pop_front();
        processFailed_ = true;
        return failedExtraction(failure);
    }
    // Every waiting request is sent at once so the reader can work ahead; since answers come in
    // order, the first frame received is the front job's.
    for (Job& job : jobs_) {
        if (!job.answer && !job.sent) {
            job.sent = send(job);
        }
    }
    bool timedOut = false;
    // The time limit follows the front document's size alone.
    std::optional<Extraction> answer = receive(limitMs(jobs_.front().size), failure, timedOut);
    if (answer) {
        jobs_.pop_front();
        return std::move(*answer);
    }
    // The documents after it go to the next process.
    for (Job& job : jobs_) {
        job.sent = false;
    }
    // A document past its time is given a second chance, alone in a new process: a machine
    // busy for a while is no reason to keep it out of the index until it changes.
    if (timedOut && !jobs_.front().retried) {
        jobs_.front().retried = true;
        return takeAlone();
    }
    jobs_.pop_front();
    processFailed_ = true;
    return failedExtraction(failure);
}

// Runs only after receive has ended the process, so start makes a fresh one; the jobs behind it
// are sent on the next take.
Extraction ExtractionWorker::takeAlone() {
    Job& job = jobs_.front();
    QString failure;
    if (!start(failure)) {
        jobs_.pop_front();
        processFailed_ = true;
        return failedExtraction(failure);
    }
    job.sent = send(job);
    bool timedOut = false;
    std::optional<Extraction> answer = receive(limitMs(job.size), failure, timedOut);
    // Removed whether or not it answered: a second failure is final.
    jobs_.pop_front();
    if (!answer) {
        processFailed_ = true;
        return failedExtraction(failure);
    }
    return std::move(*answer);
}

bool ExtractionWorker::start(QString& failure) {
    int ends[2];
    // Close-on-exec keeps both ends out of other programs the indexer starts; the reader gets its
    // end only through the dup2 calls below.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        failure = QStringLiteral("the text reader cannot be started: %1").arg(errorText(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its standard input and output are its end of the socket; dup2 clears close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // The reader starts with no signal blocked and every handler at its default, whatever the
    // indexer has set, so the signals endReason tells apart act normally.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray program = QFile::encodeName(settings_.program);
    char* argv[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // With the reader's end closed here, the reader exiting or closing its end shows up as the end
    // of the stream on ends[0].
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        failure = QStringLiteral("the text reader %1 cannot be started: %2")
                      .arg(settings_.program, errorText(error));
        return false;
    }
    pid_ = pid;
    socket_ = ends[0];
    inbox_.clear();
    // Counts every process started, the retry processes included.
    ++started_;
    return true;
}

bool ExtractionWorker::send(Job& job) {
    const QByteArray frame = encodeRequest(job.request);
    qsizetype written = 0;
    while (written < frame.size()) {
        // MSG_NOSIGNAL turns writing to a reader that has gone into an error instead of a SIGPIPE
        // in the indexer.
        const ssize_t n = ::send(socket_, frame.constData() + written,
                                 size_t(frame.size() - written), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;  // the process is gone: receiving tells why
        }
        written += n;
    }
    return true;
}

std::optional<Extraction> ExtractionWorker::receive(qint64 limitMs, QString& failure,
                                                    bool& timedOut) {
    QElapsedTimer timer;
    timer.start();
    // Each call reads exactly one frame and no further, so no bytes are left over from the
    // previous answer.
    qsizetype have = 0;  // bytes of the frame in inbox_
    inbox_.resize(qMax<qsizetype>(inbox_.size(), 64 * 1024));
    for (;;) {
        const qint64 length = frameLength(QByteArrayView(inbox_.constData(), have));
        // Checked as soon as the length is known, before any body is read or the buffer grows, so
        // a huge length never allocates.
        if (length > MaxFrameBytes) {
            failure = QStringLiteral("the text reader's answer is too long");
            (void)end(true);
            return std::nullopt;
        }
        if (length >= 0 && have >= 4 + length) {
            std::optional<Extraction> answer =
                decodeAnswer(QByteArrayView(inbox_.constData() + 4, length));
            if (!answer) {
                failure = QStringLiteral("the text reader's answer cannot be read");
                (void)end(true);
                return std::nullopt;
            }
            return answer;
        }
        if (length >= 0 && inbox_.size() < 4 + length) {
            inbox_.resize(4 + length);
        }
        // Checked between polls; with a cancel flag each poll waits at most 100 ms, so stopping
        // takes effect within about that.
        if (settings_.cancel != nullptr && settings_.cancel->load()) {
            failure = QStringLiteral("stopped");
            (void)end(true);
            return std::nullopt;
        }
        const qint64 left = limitMs - timer.elapsed();
        const qint64 slice = settings_.cancel != nullptr ? 100 : 60000;
        pollfd ready{socket_, POLLIN, 0};
        // Once the time is up, poll is skipped and this counts as a timeout.
        const int polled = left > 0 ? poll(&ready, 1, int(qMin(left, slice))) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled == 0) {
            // A poll slice ran out before the limit did; keep waiting.
            if (timer.elapsed() < limitMs) {
                continue;
            }
            failure = QStringLiteral("the text reader took longer than %1 s")
                          .arg(double(limitMs) / 1000.0, 0, 'f', 0);
            timedOut = true;
            (void)end(true);
            return std::nullopt;
        }
        // Only as far as this frame: the next answer stays in the socket for the next call.
        const qsizetype wanted = length >= 0 ? 4 + length - have : 4 - have;
        const ssize_t n = read(socket_, inbox_.data() + have, size_t(wanted));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes means the reader closed its end; end then waits for it and reports why it
        // ended.
        if (n <= 0) {
            failure = end(false);
            return std::nullopt;
        }
        have += n;
    }
}

QString ExtractionWorker::end(bool killFirst) {
    // The socket is closed first, so a reader blocked on it sees the end.
    close(socket_);
    socket_ = -1;
    int status = 0;
    pid_t done = 0;
    if (!killFirst) {
        // A process that closed its end is on its way out; one that keeps running without it
        // is ended.
        for (int wait = 0; wait < 200 && done == 0; ++wait) {
            done = waitpid(pid_, &status, WNOHANG);
            if (done == 0) {
                usleep(10000);
            }
        }
    }
    if (done == 0) {
        kill(pid_, SIGKILL);
        do {
            done = waitpid(pid_, &status, 0);
        } while (done < 0 && errno == EINTR);
    }
    pid_ = -1;
    // Waiting failed, so there is no status to explain.
    if (done <= 0) {
        return QStringLiteral("the text reader stopped answering");
    }
    return endReason(status);
}

}  // namespace orvane::formats
