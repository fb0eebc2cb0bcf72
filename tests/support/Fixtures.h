// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace orvane::test {

// Writes bytes to a file below a folder, creating the folders between; returns the path.
inline QString writeFile(const QString& folder, const QString& relative, const QByteArray& bytes) {
    const QString path = folder + u'/' + relative;
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

}  // namespace orvane::test
