// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace orvane::fulltext {

// What the window asks of the indexing threads: to stop, or to step aside for a moment while a
// person searches, sorts or reads, so that on a machine with few cores the window has them.
// Asked on any thread (a stop even from a signal handler); read by the workers between one unit
// of work and the next.
class WorkControl {
public:
    using Clock = std::chrono::steady_clock;

    void requestStop() { stop_.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

    // The workers hold back until `span` from now; a later call moves the end, either way (a
    // span of 0 lets them go on at once).
    void holdFor(std::chrono::milliseconds span);
    bool held() const;

    // Called by a worker between units of work: waits while the work is held (seeing a stop
    // within a few milliseconds), then tells whether to go on.
    bool proceed() const;

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> heldUntil_{0};  // Clock's count, in its own ticks
};

}  // namespace orvane::fulltext
