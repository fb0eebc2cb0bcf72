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

#include "formats/ExtractionWorker.h"
#include "formats/TextExtraction.h"
#include "fulltext/DocumentSet.h"
#include "fulltext/WorkControl.h"

namespace orvane::fulltext {

// The extraction step of a build: reads the listed documents of a set on `jobs` threads (1 to
// 64) while the build's thread takes what they read, one item at a time, in the order the
// items are ready.
//
// Each thread has a text reader process of its own (formats::ExtractionWorker), kept for the
// whole run: it takes the next documents of the list, hands a few at a time to its process,
// and turns each answer into an `Item` with its own preparer, on its own thread, while the
// process reads the next document. `makePrepare` is called once on each thread, so that a
// preparer can keep state of its own. A document that breaks its reader process comes back as
// Failed with the reason, and a new process goes on with the rest. At most kWaiting items wait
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
                  const WorkControl* control, const std::function<Prepare()>& makePrepare,
                  formats::WorkerSettings workers = {})
        : set_(set),
          documents_(std::move(documents)),
          control_(control),
          workers_(std::move(workers)) {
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

    // Ends the run: each thread drops the document it reads, its reader process ended within a
    // tenth of a second. Waits for them.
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
        formats::WorkerSettings settings = workers_;
        settings.cancel = &quit_;  // a stop does not wait for a slow document
        formats::ExtractionWorker reader(settings);
        // The documents handed to the reader, in its order: their place in the list.
        std::deque<std::pair<size_t, SourceDocument>> handed;
        for (;;) {
            if (quit_.load() || (control_ != nullptr && !control_->proceed())) {
                break;
            }
            while (reader.wantsMore()) {
                const size_t n = next_.fetch_add(1);
                if (n >= documents_.size()) {
                    break;
                }
                SourceDocument source = set_.document(documents_[n]);
                reader.submit(source.path, source.format, source.size);
                handed.emplace_back(n, std::move(source));
            }
            if (handed.empty()) {
                break;
            }
            auto [n, source] = std::move(handed.front());
            handed.pop_front();
            Item item = prepare(n, source, reader.take());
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
    const formats::WorkerSettings workers_;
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
