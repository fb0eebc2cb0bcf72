// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/Log.h"

#include <QDateTime>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace orvane::serve {

namespace {
// Taken only around the write and the flush, so lines that several threads log at once come out
// whole and one after another, never interleaved.
std::mutex g_logMutex;
std::atomic<bool> g_quiet{false};
}  // namespace

void logLine(const QString& text) {
    if (g_quiet.load()) {
        return;
    }
    // The line is built before the lock is taken, so formatting never waits for another thread's
    // write.
    const QByteArray line =
        (QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + text + u'\n').toUtf8();
    const std::lock_guard<std::mutex> lock(g_logMutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void setLogQuiet(bool quiet) {
    g_quiet.store(quiet);
}

}  // namespace orvane::serve
