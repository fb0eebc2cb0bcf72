// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArrayView>
#include <QString>

#include "formats/TextExtraction.h"

namespace orvane::formats {

// The text of every page of a PDF file, read page by page (the file is never read whole into
// memory); a PDF locked by a password fails.
Extraction extractPdf(const QString& path);
// The same over a PDF's bytes, for the fuzzer.
Extraction extractPdfData(QByteArrayView bytes);

// Sets poppler up (its messages kept quiet, its global tables kept); prepareExtraction calls
// it once.
void preparePdfText();

}  // namespace orvane::formats
