// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

namespace orvane {

// Settings the process needs before the application object exists: the web engine's shared
// graphics context, and its sandbox, which Chromium refuses to run as root.
void prepareProcess();

}  // namespace orvane
