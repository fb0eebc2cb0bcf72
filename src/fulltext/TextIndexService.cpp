// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/TextIndexService.h"

#include <QMetaObject>

#include <chrono>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "fulltext/IndexWriter.h"

namespace orvane::fulltext {

TextIndexService::TextIndexService(QObject* parent) : QObject(parent) {}

// The stop is requested before the join so that the scan, the build and the busy-wait loop all see
// it and return; without it the destructor would block until the whole build had run.
TextIndexService::~TextIndexService() {
    control_.requestStop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

// A second call while the thread exists does nothing. The folders are copied into members before
// the setup is moved into the thread, because refresh() reads them on the window's thread.
void TextIndexService::start(Setup setup) {
    if (thread_.joinable()) {
        return;
    }
    indexFolder_ = setup.indexFolder;
    prebuiltFolder_ = setup.prebuiltFolder;
    thread_ = std::thread([this, setup = std::move(setup)]() mutable { run(setup); });
}

void TextIndexService::run(Setup& setup) {
    // The window comes first: this thread and the workers it starts (which inherit it) run at
    // a low priority.
    (void)setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
    // The scan is given the control so it can be held back or stopped. Its result is shared and
    // const, so the window's thread can read it while this thread builds.
    auto documents =
        std::make_shared<const DocumentSet>(scanDocuments(setup.records, setup.locate, &control_));
    setup.records = DocumentIndex();  // the records are not needed any more
    if (control_.stopRequested()) {
        return;
    }
    // invokeMethod called from this thread queues the lambda to the thread this object lives on.
    // documents_, total_ and the searcher are therefore only touched there.
    QMetaObject::invokeMethod(this, [this, documents] {
        documents_ = documents;
        total_ = qint64(documents->count());
        refresh();
    });
    BuildOptions options;
    options.indexFolder = setup.indexFolder;
    options.prebuiltFolder = setup.prebuiltFolder;
    options.jobs = setup.jobs;
    options.control = &control_;
    // The build calls this from its own threads, so it is queued to the window's thread as well.
    // It clears waiting_ because this instance is now the one building.
    options.progress = [this](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(this, [this, done, total] {
            waiting_ = false;
            Q_EMIT progressChanged(done, total);
        });
    };
    for (;;) {
        const BuildResult result = buildIndex(*documents, options);
        if (result.state == BuildState::Busy && !control_.stopRequested()) {
            // Another instance writes this index: say so, search what it commits, and take over
            // when it is done.
            QMetaObject::invokeMethod(this, [this] {
                refresh();
                waiting_ = true;
                Q_EMIT waiting(indexed_, total_);
            });
            // Waits about five seconds (50 steps of 100 ms), checking for a stop at each step, and
            // then tries the build again.
            for (int i = 0; i < 50 && !control_.stopRequested(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            continue;
        }
        if (control_.stopRequested()) {
            return;
        }
        QMetaObject::invokeMethod(this, [this, result] {
            if (result.state == BuildState::Unavailable) {
                unavailable_ = result.message;
                refresh();
                Q_EMIT unavailable(unavailable_);
                return;
            }
            complete_ = true;
            waiting_ = false;
            refresh();
            Q_EMIT finished();
        });
        return;
    }
}

// The searcher is made on the first refresh after the documents are known. Each later call lets it
// pick up what the builder has committed since.
void TextIndexService::refresh() {
    if (!documents_) {
        return;
    }
    if (!searcher_) {
        searcher_ = std::make_unique<TextSearcher>(indexFolder_, prebuiltFolder_);
    }
    searcher_->refresh(documents_);
    indexed_ = searcher_->indexedCount();
}

std::vector<char> TextIndexService::recordMatches(const QString& typed) {
    if (!documents_) {
        return {};
    }
    // Refreshing before each search makes the result include the latest commit.
    refresh();
    return fulltext::recordMatches(*documents_, searcher_->match(typed));
}

// No refresh here: the suggestion comes from the database as the last refresh left it. It is ""
// until a refresh has created the searcher.
QString TextIndexService::suggestion(const QString& typed) {
    if (!documents_ || !searcher_) {
        return QString();
    }
    return searcher_->suggestion(typed);
}

}  // namespace orvane::fulltext
