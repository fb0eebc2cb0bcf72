// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The HTML text extraction on any bytes: libxml2's parser in recovery mode, the charset
// choice, the walk over the tree and the words cut from the text. Besides crashes, hangs and
// leaks: a page is text only when it holds a word, its text stays within the limit, a refusal
// says why, and every word cut from the text is one the index can hold.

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
    switch (extraction.outcome) {
        case Outcome::Text:
            if (extraction.text.trimmed().isEmpty()) {
                fuzz::broken("text without a word", extraction.text);
            }
            break;
        case Outcome::NoText:
        case Outcome::Failed:
            if (!extraction.text.isEmpty() || extraction.reason.isEmpty()) {
                fuzz::broken("a page without text must say why and hold nothing",
                             extraction.reason);
            }
            break;
        case Outcome::LeftOut:
            fuzz::broken("HTML left out", extraction.reason);
    }
    if (extraction.text.size() > MaxTextChars) {
        fuzz::broken("text past the limit", QString::number(extraction.text.size()));
    }
    for (const Token& token : tokenize(extraction.text)) {
        if (token.term.empty() || token.term.size() > MaxTermBytes) {
            fuzz::broken("a term the index cannot hold", QString::fromStdString(token.term));
        }
    }
    return 0;
}
