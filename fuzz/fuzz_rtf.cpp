// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The RTF reader on any bytes: it must build a document (or leave it empty) without crashing,
// hanging or taking memory out of proportion to its input, whatever the nesting, the \bin
// lengths, the picture data or the code pages.

#include "FuzzSupport.h"

#include <QTextDocument>

#include "formats/RtfReader.h"

using namespace orvane;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<QTextDocument> document = rtf::readRtf(fuzz::bytesOf(data, size));
    if (!document) {
        fuzz::broken("readRtf gave no document", QString());
    }
    // The viewer's text property, and what printing and the layout walk.
    (void)rtf::plainText(*document);
    (void)document->toPlainText();
    return 0;
}
