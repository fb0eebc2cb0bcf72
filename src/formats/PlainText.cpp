// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/PlainText.h"

#include "platform/TextFile.h"

namespace orvane::formats {

bool hasUtf16Mark(QByteArrayView bytes) {
    return bytes.size() >= 2 && ((uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) ||
                                 (uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF));
}

// Only the first 64 KiB are judged. A UTF-16 mark wins before the NUL test, since UTF-16 text is
// full of NUL bytes. Example: 1,000 bytes with 101 counted control bytes give 1,010 > 1,000, so
// binary; with 100 they do not. Empty input is never binary.
bool looksBinary(QByteArrayView bytes) {
    const QByteArrayView sample = bytes.first(qMin<qsizetype>(bytes.size(), 64 * 1024));
    if (hasUtf16Mark(sample)) {
        return false;
    }
    qsizetype controls = 0;
    for (const char ch : sample) {
        const uchar c = uchar(ch);
        if (c == 0) {
            return true;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1B) {
            ++controls;
        }
    }
    return controls * 10 > sample.size();
}

Extraction extractPlainText(QByteArrayView bytes) {
    if (bytes.size() > MaxReadBytes) {
        return failedExtraction(QStringLiteral("larger than 64 MB"));
    }
    if (looksBinary(bytes)) {
        return failedExtraction(QStringLiteral("not text: the file holds binary data"));
    }
    const TextEncoding encoding = detectEncoding(bytes);
    // The mark's bytes are cut off before decoding so that they do not become a character of the
    // text.
    const qsizetype mark = byteOrderMarkLength(bytes);
    return textExtraction(decodeText(bytes.sliced(mark), encoding),
                          QStringLiteral("an empty text file"));
}

}  // namespace orvane::formats
