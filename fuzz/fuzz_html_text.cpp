// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The HTML text extraction on any bytes: libxml2's parser in recovery mode, the charset
// choice, the walk over the tree and the words cut from the text. Besides crashes, hangs and
// leaks: a page is text only when it holds a word, its text stays within the limit, a refusal
// says why, and every word cut from the text is one the index can hold.

#include "ExtractionChecks.h"
#include "FuzzSupport.h"

#include "formats/HtmlText.h"
#include "fulltext/Terms.h"

using namespace orvane;
using namespace orvane::fulltext;
using namespace orvane::formats;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    prepareExtraction();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Extraction extraction = extractHtml(fuzz::bytesOf(data, size));
    fuzz::checkExtraction(extraction, "HTML left out");
    for (const Token& token : tokenize(extraction.text)) {
        if (token.term.empty() || token.term.size() > MaxTermBytes) {
            fuzz::broken("a term the index cannot hold", QString::fromStdString(token.term));
        }
    }
    return 0;
}
