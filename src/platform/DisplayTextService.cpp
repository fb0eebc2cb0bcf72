// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/DisplayTextService.h"

namespace orvane {

namespace {
DisplayTextService* g_override = nullptr;
}

// Returns a copy of the text unchanged; the reference is non-const, so a replacement service may
// also change the caller's string.
QString DisplayTextService::MapText(QString& text) {
    return text;
}

void DisplayTextService::PrepareWindow(QWidget&) {}

DisplayTextService& displayTextService() {
    static DisplayTextService identity;
    // A set override wins; the identity instance is built on the first call either way.
    return g_override ? *g_override : identity;
}

void setDisplayTextService(DisplayTextService* replacement) {
    g_override = replacement;
}

}  // namespace orvane
