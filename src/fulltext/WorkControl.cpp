// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/WorkControl.h"

#include <thread>

namespace orvane::fulltext {

void WorkControl::holdFor(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    heldUntil_.store(until.time_since_epoch().count(), std::memory_order_relaxed);
}

bool WorkControl::held() const {
    return Clock::now().time_since_epoch().count() < heldUntil_.load(std::memory_order_relaxed);
}

bool WorkControl::proceed() const {
    // Short sleeps rather than a wait on a condition: the window only stores a time, so asking
    // for a hold costs it nothing, and a worker wakes a few times while one lasts.
    while (!stopRequested() && held()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopRequested();
}

}  // namespace orvane::fulltext
