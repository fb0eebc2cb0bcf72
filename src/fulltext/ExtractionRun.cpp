// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/ExtractionRun.h"

namespace orvane::fulltext {

Extraction extractDocument(const SourceDocument& source) {
    if (source.path.isEmpty()) {
        return Extraction{Outcome::Failed, QString(), QStringLiteral("no such file")};
    }
    return extractFile(source.path, source.format);
}

}  // namespace orvane::fulltext
