// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/ServerUrl.h"

#include "platform/Blanks.h"
#include "platform/SettingsStore.h"

namespace orvane {

QString GetServerUrl() {
    // No Failure is caught here: a settings file that cannot be read raises to the caller, while
    // an absent key gives empty text.
    const std::optional<QString> stored =
        SettingsStore().read(programSettingsSection(), QStringLiteral("ServerUrl"));
    return stored ? trimSpaces(*stored).toString() : QString();
}

void SaveServerUrl(const QString& url) {
    SettingsStore().write(programSettingsSection(), QStringLiteral("ServerUrl"), url);
}

}  // namespace orvane
