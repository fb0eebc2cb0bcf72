// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

#include "formats/TextExtraction.h"

// What the indexer and its text reader process (orvane-extract) say to each other over a
// stream: frames of a 4-byte length (little-endian) and that many bytes. A request names a
// file and its format; the answer is what reading it came to. Answers come in the order of the
// requests.

namespace orvane::formats {

// A frame longer than this is refused: the text of a document is cut to MaxTextChars, at most
// three bytes a character in UTF-8.
inline constexpr qint64 MaxFrameBytes = 3 * qint64(MaxTextChars) + 64 * 1024;

struct ExtractionRequest {
    QString path;
    DocumentFormat format = DocumentFormat::Other;
};

// A whole frame, its length in front.
QByteArray encodeRequest(const ExtractionRequest& request);
QByteArray encodeAnswer(const Extraction& extraction);

// A frame's body (without its length); nothing when it is not a request or an answer.
std::optional<ExtractionRequest> decodeRequest(QByteArrayView body);
std::optional<Extraction> decodeAnswer(QByteArrayView body);

// The length of the frame at the start of `bytes` once its first 4 bytes are there; -1 before
// that.
qint64 frameLength(QByteArrayView bytes);

}  // namespace orvane::formats
