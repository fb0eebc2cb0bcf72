// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/ServerUrl.h"

#include "platform/Blanks.h"
#include "platform/SettingsStore.h"

namespace orvane {

namespace {

const QString& section() {
    static const QString name = QStringLiteral("Settings");
    return name;
}

}  // namespace

QString GetServerUrl() {
    const std::optional<QString> stored =
        SettingsStore().read(section(), QStringLiteral("ServerUrl"));
    return stored ? trimSpaces(*stored).toString() : QString();
}

void SaveServerUrl(const QString& url) {
    SettingsStore().write(section(), QStringLiteral("ServerUrl"), url);
}

}  // namespace orvane
