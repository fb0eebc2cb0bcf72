// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <functional>

#include "catalogue/DocumentIndex.h"

namespace orvane {

// What LoadRecs shows before it reads the file, three steps of its own: "Searching..." in the
// status bar, then in the message label, then the window repainted. Each may be empty.
struct SearchingShown {
    std::function<void()> statusText;
    std::function<void()> message;
    std::function<void()> repaint;
};

// Start-up's loader: reads "norvaviewer.txt" of the home folder into the index, after showing
// `shown`. Reports every failure itself ("in  LoadRecs ") and a missing file with its own
// message; never raises. After a failure the records read so far stay.
void LoadRecs(DocumentIndex& index, const SearchingShown& shown);

}  // namespace orvane
