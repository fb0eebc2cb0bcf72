// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "formats/TextExtraction.h"
#include "fulltext/DocumentSet.h"
#include "fulltext/WorkControl.h"

namespace orvane::fulltext {

// What reading one document for the index comes to: its text, or why it has none (a document
// without a file fails as "no such file"). The one place where a build reads a document.
Extraction extractDocument(const SourceDocument& source);

// The extraction step of a build: reads the listed documents of a set on `jobs` threads (1 to
// 64) while the build's thread takes what they read, one item at a time, in the order the
// items are ready.
//
// Each thread takes the next document of the list, reads it (extractDocument) and turns the
// outcome into an `Item` with its own preparer, on its own thread: `makePrepare` is called once
// on each thread, so that a preparer can keep state of its own. At most kWaiting items wait
// for the build's thread; a thread with an item ready waits for room. A thread holds back while
// `control` asks it to, and takes no further document once it asks for a stop.
template <typename Item>
class ExtractionRun {
public:
    // Turns the outcome of reading the document at `position` of the list into an item.
    using Prepare =
        std::function<Item(size_t position, const SourceDocument& source, Extraction&& extraction)>;

    static constexpr size_t kWaiting = 32;

    ExtractionRun(const DocumentSet& set, std::vector<qint32> documents, int jobs,
                  const WorkControl* control, const std::function<Prepare()>& makePrepare)
        : set_(set), documents_(std::move(documents)), control_(control) {
        const int threads = qBound(1, jobs, 64);
        running_ = threads;
        try {
            for (int j = 0; j < threads; ++j) {
                threads_.emplace_back([this, makePrepare] { work(makePrepare()); });
            }
        } catch (...) {
            stop();  // the threads started end before this run is gone
            throw;
        }
    }
    ExtractionRun(const ExtractionRun&) = delete;
    ExtractionRun& operator=(const ExtractionRun&) = delete;
    ~ExtractionRun() { stop(); }

    // The next item ready; nothing once no thread has any more to give.
    std::optional<Item> next() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || running_ == 0; });
        if (queue_.empty()) {
            return std::nullopt;
        }
        std::optional<Item> item(std::move(queue_.front()));
        queue_.pop_front();
        room_.notify_one();
        return item;
    }

    // Ends the run: each thread finishes the document it reads and drops it. Waits for them.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        room_.notify_all();
        for (std::thread& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

private:
    void work(const Prepare& prepare) {
        for (;;) {
            const size_t n = next_.fetch_add(1);
            if (n >= documents_.size() || quit_.load() ||
                (control_ != nullptr && !control_->proceed())) {
                break;
            }
            const SourceDocument source = set_.document(documents_[n]);
            Item item = prepare(n, source, extractDocument(source));
            std::unique_lock lock(mutex_);
            room_.wait(lock, [&] { return queue_.size() < kWaiting || quit_.load(); });
            if (quit_.load()) {
                break;
            }
            queue_.push_back(std::move(item));
            ready_.notify_one();
        }
        std::lock_guard lock(mutex_);
        --running_;
        ready_.notify_one();
    }

    const DocumentSet& set_;
    const std::vector<qint32> documents_;
    const WorkControl* const control_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<Item> queue_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> quit_{false};
    int running_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace orvane::fulltext
