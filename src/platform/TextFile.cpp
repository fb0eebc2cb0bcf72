// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Failure.h"
#include "platform/Utf8.h"

namespace orvane {

bool FileExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString encodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                          : QStringLiteral("Windows-1252");
}

namespace {

// Opens a file for reading, raising the failures readFileBytes documents.
void openForReading(QFile& file, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        raise(failures::FileNotFound);
    }
    if (info.isDir()) {
        raise(failures::PathFileAccessError);
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // QFile tells a refused open only as an open error; the file system says whether it was
        // the permissions.
        raise(!info.isReadable() ? failures::PermissionDenied : failures::PathFileAccessError);
    }
}

}  // namespace

QByteArray readFileBytes(const QString& path) {
    QFile file;
    openForReading(file, path);
    QByteArray bytes;
    try {
        const qint64 size = file.size();
        if (size > 0 && file.isSequential() == false) {
            bytes.resize(qsizetype(size));
            qint64 done = 0;
            while (done < size) {
                const qint64 got = file.read(bytes.data() + done, size - done);
                if (got < 0) {
                    raise(failures::DeviceIoError);
                }
                if (got == 0) {
                    break;  // the file shrank while we read it
                }
                done += got;
            }
            bytes.truncate(qsizetype(done));
        }
        // Files that report no size (pipes, /proc) are read to their end.
        for (;;) {
            char buffer[65536];
            const qint64 got = file.read(buffer, sizeof buffer);
            if (got < 0) {
                raise(failures::DeviceIoError);
            }
            if (got == 0) {
                break;
            }
            bytes.append(buffer, qsizetype(got));
        }
    } catch (const std::bad_alloc&) {
        raise(failures::OutOfMemory);
    }
    return bytes;
}

struct FileBlocks::Handle {
    QFile file;
};

FileBlocks::FileBlocks(const QString& path) : handle_(new Handle) {
    try {
        openForReading(handle_->file, path);
    } catch (...) {
        delete handle_;
        throw;
    }
    size_ = handle_->file.isSequential() ? 0 : std::max<qint64>(0, handle_->file.size());
}

FileBlocks::~FileBlocks() {
    delete handle_;
}

bool FileBlocks::read(QByteArray& out, qsizetype most) {
    try {
        const qsizetype old = out.size();
        out.resize(old + most);
        const qint64 got = handle_->file.read(out.data() + old, most);
        if (got < 0) {
            out.resize(old);
            raise(failures::DeviceIoError);
        }
        out.resize(old + qsizetype(got));
        return got > 0;
    } catch (const std::bad_alloc&) {
        raise(failures::OutOfMemory);
    }
}

void FileBlocks::seek(qint64 offset) {
    if (!handle_->file.seek(offset)) {
        raise(failures::DeviceIoError);
    }
}

qsizetype byteOrderMarkLength(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

bool isValidUtf8(QByteArrayView bytes) {
    return utf8::isValid(bytes);
}

TextEncoding detectEncoding(QByteArrayView bytes) {
    if (byteOrderMarkLength(bytes) > 0) {
        return TextEncoding::Utf8;
    }
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void appendDecoded(QString& out, QByteArrayView bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        // A file's byte-order mark is skipped by whoever cuts the file; anywhere else U+FEFF is a
        // character of the text. QString::fromUtf8 would drop it from the start of every piece,
        // so a line or a field would read differently depending on where it was cut.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                         QStringDecoder::Flag::Stateless);
        out.append(decoder.decode(bytes));
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + start;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding) {
    QString out;
    appendDecoded(out, bytes, encoding);
    return out;
}

bool LineSplitter::next(QByteArrayView& line) {
    const qsizetype n = bytes_.size();
    if (pos_ >= n) {
        return false;
    }
    const char* data = bytes_.data();
    const qsizetype start = pos_;
    qsizetype i = start;
    // memchr finds LF fast; a CR before it (or alone) is handled below.
    const void* lf = std::memchr(data + i, '\n', size_t(n - i));
    const qsizetype lfPos = lf ? qsizetype(static_cast<const char*>(lf) - data) : n;
    const void* cr = std::memchr(data + i, '\r', size_t(lfPos - i));
    if (cr) {
        const qsizetype crPos = qsizetype(static_cast<const char*>(cr) - data);
        line = bytes_.sliced(start, crPos - start);
        pos_ = (crPos + 1 < n && data[crPos + 1] == '\n') ? crPos + 2 : crPos + 1;
        return true;
    }
    line = bytes_.sliced(start, lfPos - start);
    pos_ = lfPos < n ? lfPos + 1 : n;
    return true;
}

TextLines::TextLines(const QString& path)
    : bytes_(readFileBytes(path)),
      encoding_(detectEncoding(bytes_)),
      splitter_(QByteArrayView(bytes_).sliced(byteOrderMarkLength(bytes_))) {}

bool TextLines::next(QString& line) {
    QByteArrayView raw;
    if (!splitter_.next(raw)) {
        return false;
    }
    line.clear();
    appendDecoded(line, raw, encoding_);
    return true;
}

}  // namespace orvane
