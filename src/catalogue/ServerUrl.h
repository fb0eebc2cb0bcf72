// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

namespace orvane {

// The address of the plant's web server for this catalogue (orvane-serve's public address, as
// the floor's phones reach it), kept beside HomeFolder in the settings file's section "Settings"
// under the key ServerUrl. It is read afresh on every call, as the home folder is. Without it
// the window offers nothing that needs the server.

// The stored address with spaces trimmed from both ends, or "" when there is none or it is
// blank. Raises the store's failure when the settings file exists but cannot be read.
QString GetServerUrl();

// Stores the address as the new setting. Raises the store's failure when the settings file
// cannot be written; the old value then stays.
void SaveServerUrl(const QString& url);

}  // namespace orvane
