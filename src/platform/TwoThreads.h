// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <exception>
#include <optional>
#include <system_error>
#include <thread>

namespace orvane {

// Runs `second` on a thread of its own while `first` runs on this one, and returns once both
// are done; both run here, one after the other, when no thread can be had. A failure of either
// is raised here after both have ended (the first's when both fail), so a thread is never left
// running over data that goes away.
template <typename First, typename Second>
void inTwo(First&& first, Second&& second) {
    std::exception_ptr secondFailed;
    std::optional<std::thread> other;
    try {
        other.emplace([&] {
            try {
                second();
            } catch (...) {
                secondFailed = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        second();
    }
    std::exception_ptr firstFailed;
    try {
        first();
    } catch (...) {
        firstFailed = std::current_exception();
    }
    if (other) {
        other->join();
    }
    if (firstFailed) {
        std::rethrow_exception(firstFailed);
    }
    if (secondFailed) {
        std::rethrow_exception(secondFailed);
    }
}

}  // namespace orvane
