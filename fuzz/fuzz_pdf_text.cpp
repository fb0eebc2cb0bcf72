// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The PDF text extraction on any bytes: poppler's parser (not instrumented: its crashes and
// hangs count, its coverage does not guide) and the text taken page by page. Besides crashes,
// hangs (the per-input timeout of scripts/fuzz.sh) and leaks: a document is text only when it
// holds a word, its text stays within the limit, and a refusal says why.

#include "ExtractionChecks.h"
#include "FuzzSupport.h"

#include "formats/PdfText.h"

using namespace orvane;
using namespace orvane::formats;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    prepareExtraction();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Extraction extraction = extractPdfData(fuzz::bytesOf(data, size));
    fuzz::checkExtraction(extraction, "PDF left out");
    return 0;
}
