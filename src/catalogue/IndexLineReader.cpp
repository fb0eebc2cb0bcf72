// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/IndexLineReader.h"

#include <QByteArray>

#include <cstring>
#include <limits>

#include "platform/ByteScan.h"
#include "platform/Numbers.h"

namespace orvane {

// Each Windows-1252 byte as UTF-8: the bytes of decodeText(byte).toUtf8(), taken from decodeText
// itself so that the two cannot differ. A byte of the code page is a character on its own, so a
// text converts byte by byte.
struct IndexLineReader::Western {
    char utf8[256][3];
    quint8 length[256];

    Western() {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray bytes =
                decodeText(QByteArrayView(&byte, 1), TextEncoding::Windows1252).toUtf8();
            Q_ASSERT(bytes.size() >= 1 && bytes.size() <= 3);
            length[b] = quint8(bytes.size());
            std::memcpy(utf8[b], bytes.data(), size_t(bytes.size()));
        }
    }

    // Writes the UTF-8 of `bytes` at `out` (room for three bytes each); gives the end.
    char* convert(QByteArrayView bytes, char* out) const {
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                *out++ = c;
            } else {
                std::memcpy(out, utf8[b], 3);
                out += length[b];
            }
        }
        return out;
    }
};

namespace {

// A line of at most this many bytes can hold no position past the limit in any encoding (a
// byte never decodes to more than one UTF-16 unit), so its bytes can be cut directly.
constexpr qsizetype kLongestDirectLine = IndexLastPosition - 1;

// The volume's plain form ([blanks][sign]1-5 digits[blanks], in range) read without building a
// string. False for anything else, which then goes through the one conversion (toInt16), so
// both ways give the same value or the same failure.
bool plainVolume(QByteArrayView value, qint16& volume) {
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    const qsizetype firstDigit = i;
    int magnitude = 0;
    while (i < n && i - firstDigit < 6 && value[i] >= '0' && value[i] <= '9') {
        magnitude = magnitude * 10 + (value[i] - '0');
        ++i;
    }
    const qsizetype digits = i - firstDigit;
    while (i < n && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    const int number = negative ? -magnitude : magnitude;
    if (i != n || digits == 0 || digits > 5 || number < std::numeric_limits<qint16>::min() ||
        number > std::numeric_limits<qint16>::max()) {
        return false;
    }
    volume = qint16(number);
    return true;
}

// Appends the record of a line read as text: its fields stored as UTF-8.
void appendTextRecord(DocumentIndex& index, const IndexLine<QStringView>& read) {
    QByteArray utf8[RecordTextFieldCount];
    QByteArrayView views[RecordTextFieldCount];
    for (int k = 0; k < RecordTextFieldCount; ++k) {
        utf8[k] = read.texts[k].toUtf8();
        views[k] = utf8[k];
    }
    index.appendRecord(views, read.volume);
}

qint32 readTextVolume(QStringView field, qint16& volume) {
    try {
        volume = toInt16(field);
        return 0;
    } catch (const Failure& failure) {
        return failure.number;
    }
}

void readLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding,
               IndexLinesReport* report) {
    const QByteArrayView body = bytes.sliced(byteOrderMarkLength(bytes));
    // Bytes can be cut directly when each decodes on its own: always in the Western code page,
    // and in UTF-8 when it is valid (a file with a byte-order mark may not be).
    const bool cutBytes = encoding == TextEncoding::Windows1252 ||
                          byteOrderMarkLength(bytes) == 0 || isValidUtf8(body);
    const qsizetype lineEstimate = bytescan::count(body, '\n') + 1;
    index.reserve(index.count() + lineEstimate, body.size());

    IndexLineReader reader(index, encoding, cutBytes);
    LineSplitter lines(body);
    QByteArrayView line;
    for (qint64 number = 1; lines.next(line); ++number) {
        const bool failed = reader.read(line);
        if (report != nullptr) {
            report->separators.push_back(quint8(reader.separators()));
        }
        if (failed) {
            if (report == nullptr) {
                raise(reader.failureNumber());  // the record keeps the fields read before
            }
            report->failures.push_back(reader.failure(number));
        }
    }
}

}  // namespace

IndexLineReader::IndexLineReader(DocumentIndex& index, TextEncoding encoding, bool cutBytes)
    : index_(index),
      encoding_(encoding),
      western_(encoding == TextEncoding::Windows1252),
      cutBytes_(cutBytes),
      table_([]() -> const Western& {
          static const Western table;
          return table;
      }()) {}

void IndexLineReader::setMode(TextEncoding encoding, bool cutBytes) {
    encoding_ = encoding;
    western_ = encoding == TextEncoding::Windows1252;
    cutBytes_ = cutBytes;
}

bool IndexLineReader::read(QByteArrayView line) {
    line_ = line;
    direct_ = cutBytes_ && line.size() <= kLongestDirectLine;
    if (direct_) {
        readIndexLine(line, bytes_, false, [this](QByteArrayView field, qint16& volume) {
            if (plainVolume(field, volume)) {
                return qint32(0);
            }
            return readTextVolume(decodeText(field, encoding_), volume);
        });
        // The fields as cut from the bytes, converted to UTF-8 where they are not.
        QByteArrayView(&texts)[RecordTextFieldCount] = bytes_.texts;
        if (western_ && !bytescan::isAscii(line)) {
            // Three bytes of room for each byte of the line, so the fields already converted
            // stay where they are.
            if (converted_.size() < size_t(line.size()) * 3) {
                converted_.resize(size_t(line.size()) * 3);
            }
            char* out = converted_.data();
            for (QByteArrayView& text : texts) {
                if (!bytescan::isAscii(text)) {
                    char* const begin = out;
                    out = table_.convert(text, out);
                    text = QByteArrayView(begin, out - begin);
                }
            }
        }
        index_.appendRecord(texts, bytes_.volume);
        return bytes_.failed();
    }
    decoded_.clear();
    appendDecoded(decoded_, line, encoding_);
    readIndexLine(QStringView(decoded_), text_, true, readTextVolume);
    appendTextRecord(index_, text_);
    return text_.failed();
}

IndexLineFailure IndexLineReader::failure(qint64 number) const {
    IndexLineFailure failure;
    failure.line = number;
    failure.failure = makeFailure(failureNumber());
    if (direct_) {
        failure.atPosition = bytes_.fault == IndexLineFault::Position;
        failure.length = decodeText(line_, encoding_).size();
        failure.volume = decodeText(bytes_.volumeText, encoding_);
    } else {
        failure.atPosition = text_.fault == IndexLineFault::Position;
        failure.length = decoded_.size();
        failure.volume = text_.volumeText.toString();
    }
    return failure;
}

void AddIndexLine(DocumentIndex& index, const QString& line) {
    IndexLine<QStringView> read;
    readIndexLine(QStringView(line), read, true, readTextVolume);
    appendTextRecord(index, read);
    if (read.failed()) {
        raise(read.failure);
    }
}

void AddIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding) {
    readLines(index, bytes, encoding, nullptr);
}

void ReadIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding,
                    IndexLinesReport& report) {
    readLines(index, bytes, encoding, &report);
}

}  // namespace orvane
