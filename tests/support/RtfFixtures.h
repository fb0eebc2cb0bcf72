// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::test {

// The small RTF documents the reader's tests are written over (tests/formats/data/rtf/), which
// the viewer's tests show too: the path of one, and its bytes. A missing one ends the test
// program.
QString rtfFixturePath(const char* name);
QByteArray rtfFixture(const char* name);

}  // namespace orvane::test
