// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/ProgramFolder.h"

#include <QCoreApplication>

namespace orvane {

namespace {
QString g_override;
}

QString ProgramFolder() {
    // An empty override counts as none and the executable's folder is used.
    QString folder = g_override.isEmpty() ? QCoreApplication::applicationDirPath() : g_override;
    // All trailing slashes are cut but one character always stays, so "/" stays "/" and
    // "/opt/app//" becomes "/opt/app".
    while (folder.size() > 1 && folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

void setProgramFolderForTesting(const QString& folder) {
    g_override = folder;
}

}  // namespace orvane
