// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "platform/SettingsStore.h"
#include "support/Fixtures.h"

namespace orvane::test {

// A catalogue folder in a temporary folder, named by the user's HomeFolder setting.
class TempCatalogue {
public:
    TempCatalogue() { setHomeFolder(home() + u'/'); }

    QString home() const { return dir_.path(); }

    QString write(const QString& relative, const QByteArray& bytes) const {
        return writeFile(home(), relative, bytes);
    }
    void writeParameters(const QByteArray& bytes) const {
        write(QStringLiteral("norvaparams.txt"), bytes);
    }
    void writeIndex(const QByteArray& bytes) const {
        write(QStringLiteral("norvaviewer.txt"), bytes);
    }

    static void setHomeFolder(const QString& folder) {
        SettingsStore().write(QStringLiteral("Settings"), QStringLiteral("HomeFolder"), folder);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace orvane::test
