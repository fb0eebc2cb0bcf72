// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>

namespace orvane {

// The folder of the running executable, without a trailing "/" except at the root ("/").
QString ProgramFolder();

// Tests stand the program in another folder with this; an empty text restores the real one.
void setProgramFolderForTesting(const QString& folder);

}  // namespace orvane
