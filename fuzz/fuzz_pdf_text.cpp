// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The PDF text extraction on any bytes: poppler's parser (not instrumented: its crashes and
// hangs count, its coverage does not guide) and the text taken page by page. Besides crashes,
// hangs (the per-input timeout of scripts/fuzz.sh) and leaks: a document is text only when it
// holds a word, its text stays within the limit, and a refusal says why.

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
    switch (extraction.outcome) {
        case Outcome::Text:
            if (extraction.text.trimmed().isEmpty()) {
                fuzz::broken("text without a word", extraction.text);
            }
            break;
        case Outcome::NoText:
        case Outcome::Failed:
            if (!extraction.text.isEmpty() || extraction.reason.isEmpty()) {
                fuzz::broken("a PDF without text must say why and hold nothing", extraction.reason);
            }
            break;
        case Outcome::LeftOut:
            fuzz::broken("PDF left out", extraction.reason);
    }
    if (extraction.text.size() > MaxTextChars) {
        fuzz::broken("text past the limit", QString::number(extraction.text.size()));
    }
    return 0;
}
