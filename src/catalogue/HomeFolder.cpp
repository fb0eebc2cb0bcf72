// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/HomeFolder.h"

#include <QCoreApplication>

#include "platform/Blanks.h"
#include "platform/Desktop.h"
#include "platform/ProgramFolder.h"
#include "platform/Reports.h"
#include "platform/SettingsStore.h"

namespace orvane {

QString GetHomeFolder() {
    // The key's spelling differs from the writer's on purpose: the store ignores case.
    QString folder = SettingsStore()
                         .read(programSettingsSection(), QStringLiteral("Homefolder"))
                         .value_or(ProgramFolder());
    // Only one "/" is removed, so "/srv/cat//" stays "/srv/cat/".
    if (folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

// No fallback and no trimming: "" means nothing is stored.
QString GetHomeFolderSetting() {
    return SettingsStore()
        .read(programSettingsSection(), QStringLiteral("HomeFolder"))
        .value_or(QString());
}

void SaveHomeFolder(const QString& folder) {
    SettingsStore().write(programSettingsSection(), QStringLiteral("HomeFolder"), folder);
}

QString BrowseForFolder(const QString& title, const QString& startFolder) {
    QString folder = desktop().pickFolder(reportWindow(), title, startFolder);
    QCoreApplication::processEvents();
    if (folder.isEmpty()) {
        return {};
    }
    // The saved folder always ends with "/", so lowVolumeLocation appends the volume text without
    // a separator.
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

void ChooseHomeFolder() {
    const QString folder = BrowseForFolder(QStringLiteral("Select Document folder"));
    // A cancelled pick returns "", which leaves the stored setting unchanged.
    if (!isBlank(folder)) {
        SaveHomeFolder(folder);
    }
}

}  // namespace orvane
