// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvane {

// True when a regular file (not a folder) exists at the path; links are followed.
bool FileExists(const QString& path);

// How the bytes of a data file are turned into text. The catalogues were written on Windows in
// its Western code page; files that carry a UTF-8 byte-order mark, or whose bytes are valid
// UTF-8 throughout, are read as UTF-8 instead.
enum class TextEncoding { Windows1252, Utf8 };

QString encodingName(TextEncoding encoding);

// Reads a whole file. Raises 53 when it does not exist, 75 when the path is a folder or cannot
// be opened, 70 when permission is denied, 57 when reading fails part way.
QByteArray readFileBytes(const QString& path);

// A file read block after block, for files too large to hold whole beside what is made of them.
// Raises what readFileBytes raises.
class FileBlocks {
public:
    explicit FileBlocks(const QString& path);
    ~FileBlocks();
    FileBlocks(const FileBlocks&) = delete;
    FileBlocks& operator=(const FileBlocks&) = delete;

    // The size the file had when opened (0 when it tells none).
    qint64 size() const { return size_; }
    // Appends up to `most` bytes to `out`; false at the end of the file. Raises 57 (device I/O
    // error) when reading fails, 7 when the bytes cannot be held.
    bool read(QByteArray& out, qsizetype most);
    // Back to the file's start.
    void rewind() { seek(0); }
    // To `offset` bytes from the file's start. Raises 57 when the file cannot go there.
    void seek(qint64 offset);

private:
    struct Handle;
    Handle* handle_;
    qint64 size_ = 0;
};

// The encoding of a file's bytes (see TextEncoding), and the length of a UTF-8 byte-order mark
// at its start (0 or 3).
TextEncoding detectEncoding(QByteArrayView bytes);
qsizetype byteOrderMarkLength(QByteArrayView bytes);

// True when the bytes are valid UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

// Decodes bytes in the given encoding. Windows-1252 maps every byte: the five bytes that code
// page leaves undefined become the C1 control of the same value, as Windows itself does.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);
void appendDecoded(QString& out, QByteArrayView bytes, TextEncoding encoding);

// Cuts bytes into lines. CR LF, LF and a lone CR each end a line; line ends are not part of
// the line. A last line without a line end is a line; a file that ends with a line end has no
// empty line after it.
class LineSplitter {
public:
    explicit LineSplitter(QByteArrayView bytes) : bytes_(bytes) {}
    bool next(QByteArrayView& line);
    // Offset of the next unread byte.
    qsizetype position() const { return pos_; }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

// A text file read line by line, each line decoded to text. The whole file is read when it is
// opened (so the file is closed again at once, whatever the reader does with the lines).
class TextLines {
public:
    // Raises the failures of readFileBytes.
    explicit TextLines(const QString& path);

    bool next(QString& line);
    TextEncoding encoding() const { return encoding_; }

private:
    QByteArray bytes_;
    TextEncoding encoding_;
    LineSplitter splitter_;
};

}  // namespace orvane
