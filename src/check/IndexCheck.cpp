// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QByteArray>

#include <algorithm>

#include "catalogue/IndexLineReader.h"
#include "check/CheckParts.h"
#include "platform/ByteScan.h"
#include "platform/Failure.h"

// The index file read with the viewer's own line reader (ReadIndexLines: the reader start-up
// runs, reading on where start-up's load stops), so every line becomes record n of line n.

namespace orvane::check {

using namespace Qt::StringLiterals;

namespace {

// Field names in record order. missingSeparatorMessage indexes this with the separator count, so
// for 2 to 6 separators it names the first field that stays empty.
const char16_t* const kFieldNames[] = {u"product code", u"product name", u"path", u"language code",
                                       u"type",         u"volume",       u"SKU"};

// Only called with counts below FullSeparatorCount, so count runs from 0 to 6.
QString missingSeparatorMessage(int count) {
    if (count == 0) {
        return u"no \";::;\" separator: every field of the record stays empty"_s;
    }
    QString message = QString::number(count) + u" of the 7 \";::;\" separators: ";
    if (count == 1) {
        return message +
               u"the product name is the rest of the line and every later field "
               u"stays empty";
    }
    // Count 3 gives "3 of the 7 ";::;" separators: the language code and every later field stay
    // empty". Count 6 names only the SKU, the last field.
    message += u"the " + QString::fromUtf16(kFieldNames[count]);
    return message + (count == FullSeparatorCount - 1 ? u" stays empty"_s
                                                      : u" and every later field stay empty"_s);
}

// Turns one failure from the viewer's line reader into one problem. atPosition means a position
// overflow. Otherwise it is a bad volume, and the wording depends on the failure number and the
// volume text.
Problem loadFailureProblem(const QString& file, const IndexLineFailure& failed) {
    const Failure& failure = failed.failure;
    const QString stops = u" (" + failure.description + u", failure " +
                          QString::number(failure.number) +
                          u"); the viewer's load stops at this line and reads no further";
    if (failed.atPosition) {
        return makeProblem(file, failed.line, Kind::Overflow,
                           u"line of " + QString::number(failed.length) +
                               u" characters: a field begins or ends past position 32,767" + stops);
    }
    QString volume = failed.volume;
    // failures::Overflow means the number fell outside the qint16 range. Otherwise, a volume that
    // is blank after trimming is called empty, and anything else is called not a whole number.
    const QString what =
        failure.number == failures::Overflow
            ? u"is outside -32,768 to 32,767"_s
            : (volume.trimmed().isEmpty() ? u"is empty"_s : u"is not a whole number"_s);
    // Volume text longer than 40 characters is cut to 40 plus an ellipsis, so one bad line cannot
    // make a huge message.
    if (volume.size() > 40) {
        volume = volume.first(40) + u"…";
    }
    return makeProblem(file, failed.line, Kind::BadVolume,
                       u"volume \"" + volume + u"\" " + what + stops);
}

}  // namespace

// Nothing is reported for a file detected as UTF-8 that either has no byte-order mark or whose
// bytes after the mark are all valid UTF-8.
void checkEncoding(const QString& file, QByteArrayView bytes, std::vector<Problem>& problems) {
    const qsizetype bom = byteOrderMarkLength(bytes);
    const QByteArrayView body = bytes.sliced(bom);
    const TextEncoding encoding = detectEncoding(bytes);
    if (encoding == TextEncoding::Utf8 && (bom == 0 || isValidUtf8(body))) {
        return;
    }
    // Either a byte-order mark over bytes that are not all UTF-8, or a file read in the Western
    // code page: find its lines that are not UTF-8, and those that are (beyond plain ASCII).
    qint64 firstBad = 0;
    qint64 badLines = 0;
    qint64 utf8Lines = 0;
    // Lines are numbered from 1 over the bytes after the mark. Pure ASCII lines are skipped
    // because they read the same in either encoding.
    LineSplitter splitter(body);
    QByteArrayView line;
    for (qint64 number = 1; splitter.next(line); ++number) {
        if (bytescan::isAscii(line)) {
            continue;
        }
        if (isValidUtf8(line)) {
            ++utf8Lines;
        } else {
            ++badLines;
            if (firstBad == 0) {
                firstBad = number;
            }
        }
    }
    // If every non-ASCII line is valid UTF-8, there is no line to point at, so nothing is
    // reported.
    if (firstBad == 0) {
        return;
    }
    // Counts the bad lines after the first: 2 bad lines give " (and 1 more line)", 4 give " (and 3
    // more lines)", and 1 gives nothing.
    const QString others = badLines > 1 ? u" (and " + QString::number(badLines - 1) +
                                              u" more line" + (badLines > 2 ? u"s"_s : u""_s) + u")"
                                        : QString();
    // With a byte-order mark the bad lines turn into U+FFFD. Without one, a warning is given only
    // if some other lines hold UTF-8; a Windows-1252 file with no UTF-8 line is not reported.
    if (encoding == TextEncoding::Utf8) {
        problems.push_back(makeProblem(
            file, firstBad, Kind::Encoding,
            u"the file starts with a UTF-8 byte-order mark, so it is read as UTF-8, but this "
            u"line" +
                others +
                u" holds bytes that are not UTF-8: they are read as the replacement character "
                u"U+FFFD"));
    } else if (utf8Lines > 0) {
        problems.push_back(makeProblem(
            file, firstBad, Kind::Encoding,
            u"this line" + others +
                u" is not UTF-8, so the whole file is read as Windows-1252, yet " +
                QString::number(utf8Lines) + u" other line" + (utf8Lines > 1 ? u"s"_s : u""_s) +
                u" hold UTF-8 text, which shows garbled (\"é\" as \"Ã©\")"));
    }
}

// The bytes are read once. The encoding check and the viewer's line reader both work from them,
// with the detected encoding passed on so records decode as the viewer decodes them.
void scanIndexFile(const QString& path, IndexScan& scan, std::vector<Problem>& problems) {
    const QString file = QString::fromUtf16(IndexFileName);
    const QByteArray bytes = readFileBytes(path);
    scan.encoding = detectEncoding(bytes);
    checkEncoding(file, bytes, problems);

    IndexLinesReport report;
    scan.index.clear();
    ReadIndexLines(scan.index, bytes, scan.encoding, report);
    scan.index.squeeze();
    // report.separators holds one count per line. Entry k is line k + 1, and any count under seven
    // is reported as a missing separator.
    scan.lines = std::move(report.separators);
    for (size_t k = 0; k < scan.lines.size(); ++k) {
        if (scan.lines[k] < FullSeparatorCount) {
            problems.push_back(makeProblem(file, qint64(k) + 1, Kind::MissingSeparator,
                                           missingSeparatorMessage(scan.lines[k])));
        }
    }
    // A failing line keeps the fields read before the failure: the first five for a bad
    // volume, an unknown part for an overflow. Its separator count becomes the fields worth
    // checking.
    for (const IndexLineFailure& failed : report.failures) {
        problems.push_back(loadFailureProblem(file, failed));
        // failed.line counts from 1, hence the - 1. The count drops to at most 5 for a bad volume
        // (the fields before it) and to 0 for a position overflow. So a 7-separator line with a
        // bad volume becomes 5 | LoadFailed = 0x15, and a 3-separator line stays 3 | 0x10.
        quint8& flags = scan.lines[size_t(failed.line - 1)];
        const int kept = failed.atPosition ? 0 : 5;
        flags = quint8(std::min<int>(flags & SeparatorCountMask, kept) | LoadFailed);
    }
    // Holds because the reader adds one record per line, failing lines included.
    Q_ASSERT(size_t(scan.index.count()) == scan.lines.size());
}

}  // namespace orvane::check
