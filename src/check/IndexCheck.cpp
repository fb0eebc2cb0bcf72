#include <QByteArray>

#include <algorithm>
#include <limits>

#include "check/CheckParts.h"
#include "platform/Failure.h"
#include "platform/Numbers.h"

// The index file read with the viewer's own loader (AddIndexLines, exactly what start-up
// runs), reading on where it stops: after a failing line the loader is started again on the
// bytes after that line, so every line still becomes record n of line n.

namespace orvane::check {

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kSeparator = ";::;";

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Separators as the loader finds them: left to right, each search starting after the last
// one found. Counts up to seven; more do not matter.
int countSeparators(QByteArrayView line) {
    int count = 0;
    qsizetype from = 0;
    while (count < FullSeparatorCount) {
        const qsizetype found = line.indexOf(kSeparator, from);
        if (found < 0) {
            break;
        }
        ++count;
        from = found + kSeparator.size();
    }
    return count;
}

const char16_t* const kFieldNames[] = {u"product code", u"product name", u"path", u"language code",
                                       u"type",         u"volume",       u"SKU"};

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
    message += u"the " + QString::fromUtf16(kFieldNames[count]);
    return message + (count == FullSeparatorCount - 1 ? u" stays empty"_s
                                                      : u" and every later field stay empty"_s);
}

// Tells which of the loader's two failures stopped it at a line: a position past 32,767 on
// the way to the volume, or the volume itself. The walk is the loader's: a separator's
// position, then the next field's start, each counted from 1 in the decoded line.
bool positionOverflowsBeforeVolume(QStringView line) {
    constexpr qsizetype last = std::numeric_limits<qint16>::max();
    qsizetype from = 0;
    for (int place = 1; place <= 6; ++place) {
        if (from + 1 > last) {
            return true;
        }
        const qsizetype found = line.indexOf(u";::;", from);
        if (found < 0) {
            return false;
        }
        if (found + 1 > last) {
            return true;
        }
        from = found + 4;
    }
    return false;
}

QString volumeField(QStringView line) {
    qsizetype from = 0;
    for (int place = 1; place < 6; ++place) {
        const qsizetype found = line.indexOf(u";::;", from);
        if (found < 0) {
            return {};
        }
        from = found + 4;
    }
    const qsizetype end = line.indexOf(u";::;", from);
    return line.sliced(from, end < 0 ? line.size() - from : end - from).toString();
}

Problem loadFailureProblem(const QString& file, qint64 lineNumber, QStringView line,
                           const Failure& failure) {
    const QString stops = u" (" + failure.description + u", failure " +
                          QString::number(failure.number) +
                          u"); the viewer's load stops at this line and reads no further";
    if (failure.number == failures::Overflow && positionOverflowsBeforeVolume(line)) {
        return makeProblem(file, lineNumber, Kind::Overflow,
                           u"line of " + QString::number(line.size()) +
                               u" characters: a field begins or ends past position 32,767" + stops);
    }
    if (failure.number == failures::Overflow || failure.number == failures::TypeMismatch) {
        QString volume = volumeField(line);
        const QString what =
            failure.number == failures::Overflow
                ? u"is outside -32,768 to 32,767"_s
                : (volume.trimmed().isEmpty() ? u"is empty"_s : u"is not a whole number"_s);
        if (volume.size() > 40) {
            volume = volume.first(40) + u"…";
        }
        return makeProblem(file, lineNumber, Kind::BadVolume,
                           u"volume \"" + volume + u"\" " + what + stops);
    }
    // Nothing else is raised per line; a failure such as running out of memory ends the check.
    throw failure;
}

}  // namespace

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
    LineSplitter splitter(body);
    QByteArrayView line;
    for (qint64 number = 1; splitter.next(line); ++number) {
        if (isAscii(line)) {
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
    if (firstBad == 0) {
        return;
    }
    const QString others = badLines > 1 ? u" (and " + QString::number(badLines - 1) +
                                              u" more line" + (badLines > 2 ? u"s"_s : u""_s) + u")"
                                        : QString();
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

void scanIndexFile(const QString& path, IndexScan& scan, std::vector<Problem>& problems) {
    const QString file = QString::fromUtf16(IndexFileName);
    const QByteArray bytes = readFileBytes(path);
    scan.encoding = detectEncoding(bytes);
    checkEncoding(file, bytes, problems);

    const qsizetype bom = byteOrderMarkLength(bytes);
    const QByteArrayView body = QByteArrayView(bytes).sliced(bom);

    // Where each line ends, and its separators.
    std::vector<qsizetype> lineEnds;
    scan.lines.clear();
    {
        LineSplitter splitter(body);
        QByteArrayView line;
        while (splitter.next(line)) {
            lineEnds.push_back(splitter.position());
            scan.lines.push_back(quint8(countSeparators(line)));
        }
    }
    const auto lineAt = [&](qint64 number) {
        const qsizetype begin = number == 1 ? 0 : lineEnds[size_t(number - 2)];
        QByteArrayView line;
        LineSplitter(body.sliced(begin)).next(line);
        return line;
    };

    scan.index.clear();
    for (size_t k = 0; k < scan.lines.size(); ++k) {
        if (scan.lines[k] < FullSeparatorCount) {
            problems.push_back(makeProblem(file, qint64(k) + 1, Kind::MissingSeparator,
                                           missingSeparatorMessage(scan.lines[k])));
        }
    }
    // A failing line keeps the fields set before the failure: the first five for a bad volume,
    // an unknown part for an overflow. Its separator count becomes the fields worth checking.
    const auto failedAt = [&](qint64 number, const Failure& failure) {
        quint8& flags = scan.lines[size_t(number - 1)];
        const QString line = decodeText(lineAt(number), scan.encoding);
        problems.push_back(loadFailureProblem(file, number, line, failure));
        const int kept = problems.back().kind == Kind::BadVolume ? 5 : 0;
        flags = quint8(std::min<int>(flags & SeparatorCountMask, kept) | LoadFailed);
    };
    // A byte-order mark over bytes that are not all UTF-8: the loader decodes such a file line
    // by line, and so must every restart (a restart sees no mark and would cut raw bytes).
    bool loaded = false;
    if (scan.encoding == TextEncoding::Utf8 && bom > 0 && !isValidUtf8(body)) {
        loaded = true;
        LineSplitter splitter(body);
        QByteArrayView line;
        for (qint64 number = 1; splitter.next(line); ++number) {
            try {
                AddIndexLine(scan.index, decodeText(line, scan.encoding));
            } catch (const Failure& failure) {
                failedAt(number, failure);
            }
        }
    }
    qsizetype offset = 0;
    while (!loaded && offset < body.size()) {
        try {
            // The first run gets the whole file, byte-order mark and all, as start-up does.
            AddIndexLines(scan.index, offset == 0 ? QByteArrayView(bytes) : body.sliced(offset),
                          scan.encoding);
            break;
        } catch (const Failure& failure) {
            const qint64 number = scan.index.count();
            failedAt(number, failure);
            offset = lineEnds[size_t(number - 1)];
        }
    }
    scan.index.squeeze();
    // The loader and the splitter above cut lines by the same rules, so the two agree; were
    // they ever not to, the checks must still not read past the per-line flags.
    Q_ASSERT(size_t(scan.index.count()) == scan.lines.size());
    scan.lines.resize(size_t(scan.index.count()), FullSeparatorCount);
}

}  // namespace orvane::check
