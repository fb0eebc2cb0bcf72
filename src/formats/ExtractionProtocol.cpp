// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/ExtractionProtocol.h"

#include <QtEndian>

namespace orvane::formats {

namespace {

// A frame: its length, a code byte, then the parts; the first with its own length in front
// when another part follows it.
QByteArray frame(char code, QByteArrayView first, QByteArrayView second, bool firstSized) {
    QByteArray out;
    out.reserve(4 + 1 + 4 + first.size() + second.size());
    out.append(4, '\0');
    out.append(code);
    if (firstSized) {
        out.append(4, '\0');
        qToLittleEndian<quint32>(quint32(first.size()), out.data() + 5);
    }
    out.append(first);
    out.append(second);
    qToLittleEndian<quint32>(quint32(out.size() - 4), out.data());
    return out;
}

}  // namespace

QByteArray encodeRequest(const ExtractionRequest& request) {
    // The code byte is the format's number as an ASCII digit, counted from '0'; the path is the
    // only part, so it carries no length of its own and runs to the end of the frame.
    return frame(char('0' + int(request.format)), request.path.toUtf8(), {}, false);
}

QByteArray encodeAnswer(const Extraction& extraction) {
    // The reason gets its 4-byte length so the answer can be split; the text runs from after the
    // reason to the end of the frame, and either may be empty.
    return frame(char('0' + int(extraction.outcome)), extraction.reason.toUtf8(),
                 extraction.text.toUtf8(), true);
}

std::optional<ExtractionRequest> decodeRequest(QByteArrayView body) {
    if (body.size() < 2) {
        return std::nullopt;
    }
    // A body of one byte is refused, so a request with an empty path never decodes; submit answers
    // such requests itself and never sends them.
    const int format = body[0] - '0';
    if (format < int(DocumentFormat::Rtf) || format > int(DocumentFormat::Other)) {
        return std::nullopt;
    }
    return ExtractionRequest{QString::fromUtf8(body.sliced(1)), DocumentFormat(format)};
}

std::optional<Extraction> decodeAnswer(QByteArrayView body) {
    if (body.size() < 5) {
        return std::nullopt;
    }
    const int outcome = body[0] - '0';
    if (outcome < int(Outcome::Text) || outcome > int(Outcome::Failed)) {
        return std::nullopt;
    }
    const quint32 reasonBytes = qFromLittleEndian<quint32>(body.data() + 1);
    // Compared as 64-bit so a 32-bit length near its maximum cannot wrap; `body.size() - 5` is not
    // negative here because of the size check above.
    if (reasonBytes > quint64(body.size() - 5)) {
        return std::nullopt;
    }
    Extraction extraction;
    extraction.outcome = Outcome(outcome);
    extraction.reason = QString::fromUtf8(body.sliced(5, reasonBytes));
    extraction.text = QString::fromUtf8(body.sliced(5 + reasonBytes));
    return extraction;
}

// The value counts only the body, not the 4 length bytes, so a whole frame needs `4 + length`
// bytes.
qint64 frameLength(QByteArrayView bytes) {
    return bytes.size() < 4 ? -1 : qint64(qFromLittleEndian<quint32>(bytes.data()));
}

}  // namespace orvane::formats
