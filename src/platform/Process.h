// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

namespace orvane {

// Settings the process needs before the application object exists: the web engine's shared
// graphics context, and its sandbox, which Chromium refuses to run as root; and large blocks
// given back to the system when freed (see giveBackLargeBlocks).
void prepareProcess();

// Has every block of memory of a few hundred kilobytes or more mapped on its own, so that it
// goes back to the system the moment it is freed. The C library otherwise raises that bound
// after the first large block is freed and keeps later ones in its heap, where a sort's or a
// load's scratch of tens of megabytes would stay resident after the step.
void giveBackLargeBlocks();

}  // namespace orvane
