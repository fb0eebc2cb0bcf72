// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/Process.h"

#include <QCoreApplication>

#include <unistd.h>

namespace orvane {

void prepareProcess() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) {
        // Chromium will not start as root with its sandbox on; everyone else keeps it.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

}  // namespace orvane
