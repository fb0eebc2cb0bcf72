// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "support/RtfFixtures.h"

#include <QFile>

namespace orvane::test {

QString rtfFixturePath(const char* name) {
    // The fixture folder macro is a string literal joined to "/" at compile time; the name is read
    // as Latin-1.
    return QStringLiteral(ORVANE_RTF_FIXTURE_DIR "/") + QLatin1String(name);
}

QByteArray rtfFixture(const char* name) {
    QFile file(rtfFixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        // qFatal ends the program, so callers never receive empty bytes for a missing fixture.
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

}  // namespace orvane::test
