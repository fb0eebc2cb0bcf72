// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QWebEngineView>

#include "display/WebViewer.h"

namespace orvane::test {

// The engine's view inside a web viewer (made by the engine's module), or null while the viewer
// has shown no page. For tests that link the web engine's library.
inline QWebEngineView* webView(const WebViewer& viewer) {
    return qobject_cast<QWebEngineView*>(viewer.view());
}

}  // namespace orvane::test
