// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/types.h>
#include <atomic>
#include <deque>
#include <optional>

#include "formats/ExtractionProtocol.h"
#include "formats/TextExtraction.h"

// Reading documents' text in a process of its own (orvane-extract). The readers of PDF and
// HTML are big libraries that a malformed file can crash or send into a loop: in a process of
// their own, such a file costs that process and the document it read, and nothing else.

namespace orvane::formats {

// The text reader program: $ORVANE_EXTRACT when set (tests, a developer's build), else
// orvane-extract beside the running program, else in the installed program folder
// (libexec/orvane), found from the program's folder and then at the installed prefix.
QString extractProgram();

struct WorkerSettings {
    QString program;  // "" for extractProgram()
    // The time a document may take: this much at least, and more for a larger file.
    int minimumSeconds = 5;
    double secondsPerMegabyte = 2.0;
    // Documents handed to the process before the first of them is answered: it reads the next
    // while the caller takes in the one before.
    int batch = 4;
    // Once this turns true, a wait for an answer ends within a tenth of a second (the document
    // fails as "stopped") instead of at the document's time.
    const std::atomic<bool>* cancel = nullptr;
};

// One text reader process and the documents handed to it, answered in the order handed over.
// A process that crashes, ends, or does not answer a document within its time is ended; that
// document fails with the reason (one past its time after a second try, alone in a new
// process) and a new process reads the ones after it. The process is
// started at the first document and kept for the ones after; it ends with this object. Used
// on one thread at a time.
class ExtractionWorker {
public:
    explicit ExtractionWorker(WorkerSettings settings = {});
    ~ExtractionWorker();
    ExtractionWorker(const ExtractionWorker&) = delete;
    ExtractionWorker& operator=(const ExtractionWorker&) = delete;

    // Documents handed over and not yet taken.
    qsizetype pending() const { return qsizetype(jobs_.size()); }
    // Whether another document should be handed over before one is taken.
    bool wantsMore() const { return pending() < qMax(1, settings_.batch); }

    // Hands over the file at `path` ("" when there is none), `size` bytes long.
    void submit(const QString& path, DocumentFormat format, qint64 size);
    // What reading the first document handed over and not yet taken came to; waits for it.
    // Only with a document pending.
    Extraction take();

    // Whether the document taken last failed for its process, not for its reader: the process
    // crashed, ended or ran out of time on it, or could not be started.
    bool processFailed() const { return processFailed_; }

    // Processes started so far.
    int started() const { return started_; }

    // The time `size` bytes may take.
    qint64 limitMs(qint64 size) const;

private:
    struct Job {
        ExtractionRequest request;
        qint64 size = 0;
        std::optional<Extraction> answer;  // known without the process
        bool sent = false;
        bool retried = false;  // once past its time already
    };

    bool start(QString& failure);
    bool send(Job& job);
    // Reads the answer to the first job sent; the reason of the failure otherwise.
    std::optional<Extraction> receive(qint64 limitMs, QString& failure, bool& timedOut);
    // The first job once more, alone in a new process.
    Extraction takeAlone();
    // Ends the process; why it ended, when it ended by itself.
    QString end(bool killFirst);

    WorkerSettings settings_;
    std::deque<Job> jobs_;
    pid_t pid_ = -1;
    int socket_ = -1;
    QByteArray inbox_;
    int started_ = 0;
    bool processFailed_ = false;
};

}  // namespace orvane::formats
