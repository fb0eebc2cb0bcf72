// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

namespace orvane::serve {

// The server's log: one line at a time on standard error, with the time (UTC), from any thread.
// A service manager keeps it (the journal); a person running the server sees it.
void logLine(const QString& text);

// Lines are kept out of the log while a test wants them quiet.
void setLogQuiet(bool quiet);

}  // namespace orvane::serve
