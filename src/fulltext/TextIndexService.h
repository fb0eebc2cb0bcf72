// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/DocumentIndex.h"
#include "fulltext/DocumentSet.h"
#include "fulltext/TextSearcher.h"
#include "fulltext/WorkControl.h"

namespace orvane::fulltext {

// The viewer's full-text index: brought up to date on a thread of its own after start-up,
// searched on the window's thread. Nothing here ever makes the window wait: a search takes what
// has been indexed so far.
class TextIndexService : public QObject {
    Q_OBJECT

public:
    struct Setup {
        // The records: a copy of the index, which shares its records and is read on the
        // service's thread (the window's index may be loaded again meanwhile).
        DocumentIndex records;
        DocumentLocator locate;
        QString indexFolder;
        QString prebuiltFolder;
        int jobs = 1;
    };

    explicit TextIndexService(QObject* parent = nullptr);
    ~TextIndexService() override;

    // Starts the scan of the documents and the build, on a thread of its own at a low
    // priority. Once only.
    void start(Setup setup);

    // Per record (0-based, index order): whether its document holds the typed words. Empty
    // while the documents have not been looked up yet (nothing can match then).
    std::vector<char> recordMatches(const QString& typed);
    QString suggestion(const QString& typed);

    // Holds the scan and the extraction back until `span` from now (the window calls this as
    // the person works; a document being read is finished first).
    void holdFor(std::chrono::milliseconds span) { control_.holdFor(span); }
    bool isHeld() const { return control_.held(); }

    bool isComplete() const { return complete_; }
    // True while another process writes this index and this one waits for it to finish,
    // searching what it has committed.
    bool isWaiting() const { return waiting_; }
    // Documents indexed at their current version, and all documents that can be reached;
    // both 0 until the scan has ended.
    qint64 indexed() const { return indexed_; }
    qint64 total() const { return total_; }
    // Why the index cannot be built ("" while it can).
    QString unavailableReason() const { return unavailable_; }
    // The records' documents once the scan has found them, else null. Searches on other
    // threads read them with a TextSearcher of their own.
    std::shared_ptr<const DocumentSet> documents() const { return documents_; }

Q_SIGNALS:
    void progressChanged(qint64 done, qint64 total);
    // Another process is writing the index; sent again every few seconds while it does, with
    // what it has indexed so far. A progressChanged follows once this one builds.
    void waiting(qint64 indexed, qint64 total);
    void finished();
    void unavailable(const QString& reason);

private:
    void run(Setup& setup);
    void refresh();

    std::thread thread_;
    WorkControl control_;
    std::shared_ptr<const DocumentSet> documents_;  // set on the window's thread
    std::unique_ptr<TextSearcher> searcher_;
    QString indexFolder_;
    QString prebuiltFolder_;
    bool complete_ = false;
    bool waiting_ = false;
    qint64 indexed_ = 0;
    qint64 total_ = 0;
    QString unavailable_;
};

}  // namespace orvane::fulltext
