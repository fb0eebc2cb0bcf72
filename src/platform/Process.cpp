// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/Process.h"

#include <QCoreApplication>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvane {

void giveBackLargeBlocks() {
#if defined(__GLIBC__)
    // Setting the bound also keeps it where it is set.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void prepareProcess() {
    giveBackLargeBlocks();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) {
        // Chromium will not start as root with its sandbox on; everyone else keeps it.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

}  // namespace orvane
