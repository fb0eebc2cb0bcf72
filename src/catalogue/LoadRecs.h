// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <functional>

#include "catalogue/DocumentIndex.h"

namespace orvane {

// Start-up's loader: reads "norvaviewer.txt" of the home folder into the index. First calls
// `showSearching` (which shows "Searching..." in the status bar and the message label and
// repaints). Reports every failure itself ("in  LoadRecs ") and a missing file with its own
// message; never raises. After a failure the records read so far stay.
void LoadRecs(DocumentIndex& index, const std::function<void()>& showSearching);

}  // namespace orvane
