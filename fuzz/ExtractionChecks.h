// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

// What every text reader's answer must hold, whatever bytes it was given: text only with a
// word in it and within the limit, and a refusal that says why and holds nothing.

#include "FuzzSupport.h"

#include "formats/TextExtraction.h"

namespace orvane::fuzz {

inline void checkExtraction(const formats::Extraction& extraction, const char* leftOut) {
    using formats::Outcome;
    switch (extraction.outcome) {
        case Outcome::Text:
            if (extraction.text.trimmed().isEmpty()) {
                broken("text without a word", extraction.text);
            }
            break;
        case Outcome::NoText:
        case Outcome::Failed:
            if (!extraction.text.isEmpty() || extraction.reason.isEmpty()) {
                broken("a document without text must say why and hold nothing", extraction.reason);
            }
            break;
        case Outcome::LeftOut:
            broken(leftOut, extraction.reason);
    }
    if (extraction.text.size() > formats::MaxTextChars) {
        broken("text past the limit", QString::number(extraction.text.size()));
    }
}

}  // namespace orvane::fuzz
