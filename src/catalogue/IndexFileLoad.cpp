// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/IndexFileLoad.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "catalogue/IndexLineReader.h"
#include "platform/ByteScan.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"

// A failure to open the file (it vanished, cannot be opened) comes while 220 is noted, one to
// read it while 250 is, a line's own failure while 260 is.

namespace orvane {

namespace {

// The line ends that may end a block of a file read in blocks: the place after the last line
// end in `bytes`, 0 for none. A CR as the very last byte may be the first half of a CR LF, so it
// waits for the next block. Only bytes from `from` on are new; none before them ends a line.
qsizetype blockLinesEnd(QByteArrayView bytes, qsizetype from) {
    for (qsizetype i = bytes.size() - 1; i >= std::max<qsizetype>(0, from - 1); --i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size())) {
            return i + 1;
        }
    }
    return 0;
}

// What reading a part of the index file came to.
struct PartOutcome {
    qint32 failure = 0;         // the first failing line's failure (its record kept); 0: none
    bool utf8 = true;           // every byte of the part is UTF-8
    bool nonAsciiRead = false;  // lines with bytes past ASCII were read
    bool stopped = false;       // told to stop before its end
};

// Where a part of the file lies, and what is known of the file around it.
struct FilePart {
    qint64 begin = 0;
    qint64 end = -1;             // -1: the file's end
    bool byteOrderMark = false;  // the file has one (told for a part that starts later)
    qint64 room = 0;             // the bytes to reserve room in the store for
};

// Reads the lines of one part of the file (which begins at a line's start and ends at a line's
// end or the file's) into `index`, a block of `blockSize` bytes at a time, and stops at the
// first failing line. Raises only what is no line's fault (reading, running out of memory).
void readPart(DocumentIndex& index, FileBlocks& file, const FilePart& part, qsizetype blockSize,
              const std::function<void(int)>& at, const std::atomic<bool>* stop,
              PartOutcome& outcome) {
    // Until the whole part has been read, nobody knows whether it is all UTF-8: the lines are
    // read as UTF-8 while every byte so far is, and the moment one is not, the part is read in
    // the Western code page instead (from its start again, unless all read so far was ASCII,
    // which both read alike). A file with a byte-order mark stays UTF-8; from its first byte
    // that is not, its lines are decoded (each bad byte a replacement character) instead of cut.
    bool started = false;
    bool checking = true;
    bool nonAsciiRead = false;
    utf8::StreamCheck check;
    bool byteOrderMark = part.byteOrderMark;
    IndexLineReader reader(index, TextEncoding::Utf8, !byteOrderMark || part.begin == 0);
    QByteArray pending;  // read and not yet cut into lines
    qsizetype seen = 0;  // of those, the bytes already checked and looked at for line ends
    qint64 position = part.begin;
    pending.reserve(blockSize + 1024);
    if (part.begin > 0) {
        file.seek(part.begin);
    }
    const auto read = [&](QByteArray& out) {
        qsizetype most = blockSize;
        if (part.end >= 0) {
            if (position >= part.end) {
                return false;
            }
            most = qsizetype(std::min<qint64>(most, part.end - position));
        }
        const qsizetype before = out.size();
        // A failure to read (a scratched disc) leaves the records read so far in the store.
        const bool more = file.read(out, most);
        position += out.size() - before;
        return more;
    };
    const auto notUtf8 = [&]() -> bool {  // true when the part must be read again
        checking = false;
        if (byteOrderMark) {
            reader.setMode(TextEncoding::Utf8, false);
            return false;
        }
        reader.setMode(TextEncoding::Windows1252, true);
        return nonAsciiRead;
    };
    const auto finish = [&] {
        outcome.utf8 = checking;
        outcome.nonAsciiRead = nonAsciiRead;
    };

    // Back to the part's start, to read it again in the Western code page.
    const auto startAgain = [&] {
        index.clear();
        file.seek(part.begin);
        position = part.begin;
        pending.clear();
        seen = 0;
        started = false;
    };
    // Feeds the check the bytes not read yet, up to the first that is not UTF-8; true when the
    // whole part is UTF-8.
    const auto restIsUtf8 = [&]() -> bool {
        QByteArray rest;
        bool again = true;
        while (again && check.valid()) {
            rest.clear();
            again = read(rest);
            check.feed(rest);
        }
        return check.finish();
    };

    for (bool more = true; more;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            outcome.stopped = true;
            return;
        }
        at(250);
        more = read(pending);
        if (!started) {
            if (part.begin == 0) {
                if (more && pending.size() < 3) {
                    continue;  // the byte-order mark may not be whole yet
                }
                byteOrderMark = byteOrderMarkLength(pending) > 0;
                if (byteOrderMark) {
                    pending.remove(0, 3);
                }
            }
            started = true;
            // Room for the records: as many as the first block's line ends promise, and more,
            // which costs nothing while it is not written.
            const qsizetype ends =
                std::max(bytescan::count(pending, '\n'), bytescan::count(pending, '\r'));
            const double perByte = pending.isEmpty() ? 0.0 : double(ends) / double(pending.size());
            const qint64 total = std::max<qint64>(part.room, pending.size());
            index.reserve(qsizetype(double(total) * perByte * 1.25) + 1024, qsizetype(total));
        }
        if (checking) {
            check.feed(QByteArrayView(pending).sliced(seen));
            if ((!check.valid() || (!more && !check.finish())) && notUtf8()) {
                startAgain();
                more = true;
                continue;
            }
        }
        const qsizetype end = more ? blockLinesEnd(pending, seen) : pending.size();
        seen = pending.size();
        if (end == 0) {
            continue;
        }
        const QByteArrayView lines = QByteArrayView(pending).first(end);
        if (!nonAsciiRead && !bytescan::isAscii(lines)) {
            nonAsciiRead = true;
        }
        at(260);
        LineSplitter splitter(lines);
        QByteArrayView line;
        bool readAgain = false;
        while (splitter.next(line)) {
            if (reader.read(line)) {
                // While the rest of the part is unread its encoding is not known yet, and the
                // failing line and its record may read otherwise in the Western code page:
                // the rest is checked first, and the part read again if it is not UTF-8.
                if (checking && more && !restIsUtf8() && notUtf8()) {
                    readAgain = true;
                    break;
                }
                outcome.failure = reader.failureNumber();  // the record keeps the fields read
                finish();
                return;
            }
        }
        if (readAgain) {
            startAgain();
            more = true;
            continue;
        }
        pending.remove(0, end);
        seen -= end;
    }
    finish();
}

// Where the file's second part begins: just after the first LF at or after `from`; -1 when
// there is none, or no line after it. The file is back at its start after.
qint64 secondPartStart(FileBlocks& file, qint64 from) {
    QByteArray bytes;
    file.seek(from);
    qint64 at = from;
    while (true) {
        bytes.clear();
        if (!file.read(bytes, qsizetype(1) << 16)) {
            break;
        }
        const qsizetype lf = bytes.indexOf('\n');
        if (lf >= 0) {
            at += lf + 1;
            file.rewind();
            return at < file.size() ? at : -1;
        }
        at += bytes.size();
    }
    file.rewind();
    return -1;
}

// Reads the file in two parts on two threads (see IndexLoadSplit). True when done, raising
// what the load raises; false (with `index` empty and the file at its start) when it is to be
// read on one thread.
bool readInTwo(DocumentIndex& index, FileBlocks& file, const QString& path, qsizetype blockSize,
               const std::function<void(int)>& at, const IndexLoadSplit& split) {
    const qint64 size = file.size();
    if (size < std::max<qint64>(split.twoThreadsFrom, 2) ||
        std::thread::hardware_concurrency() == 1) {
        return false;
    }
    FilePart first{0, -1, false, size};
    FilePart second{-1, -1, false, 0};
    try {
        QByteArray start;
        file.read(start, 3);
        second.byteOrderMark = byteOrderMarkLength(start) > 0;
        file.rewind();
        second.begin = secondPartStart(
            file, split.cutFrom >= 0 ? std::min(split.cutFrom, size) : size / 20 * 9);
    } catch (...) {
        return false;  // reading on one thread meets whatever failed here again
    }
    if (second.begin <= 0) {
        return false;
    }
    first.end = second.begin;
    second.room = size - second.begin;

    DocumentIndex secondIndex;
    PartOutcome secondOutcome;
    std::exception_ptr secondError;
    std::atomic<bool> stop{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                FileBlocks again(path);
                if (again.size() != size) {
                    raise(failures::DeviceIoError);  // not the file this one has open
                }
                secondIndex.clear();
                readPart(
                    secondIndex, again, second, blockSize, [](int) {}, &stop, secondOutcome);
            } catch (...) {
                secondError = std::current_exception();
            }
        });
    } catch (...) {
        return false;  // no thread to be had
    }
    // Stops and waits for the second part's thread on every way out.
    struct Join {
        std::thread& worker;
        std::atomic<bool>& stop;
        void operator()(bool now) {
            if (now) {
                stop.store(true, std::memory_order_relaxed);
            }
            if (worker.joinable()) {
                worker.join();
            }
        }
        ~Join() { (*this)(true); }
    } join{worker, stop};
    const auto oneThread = [&] {
        join(true);
        secondIndex.unload();
        index.clear();
        file.rewind();
        return false;
    };

    PartOutcome firstOutcome;
    try {
        readPart(index, file, first, blockSize, at, nullptr, firstOutcome);
    } catch (...) {
        return oneThread();  // out of memory or a failure to read: again on one thread
    }
    if (firstOutcome.failure != 0) {
        // The first failing line of the file. The records before it read as in the whole
        // file's encoding unless this part, all UTF-8 itself, read bytes past ASCII, and the
        // second part may be what shows that the file is not UTF-8.
        join(true);
        if (second.byteOrderMark || !firstOutcome.utf8 || !firstOutcome.nonAsciiRead) {
            raise(firstOutcome.failure);
        }
        return oneThread();
    }
    join(false);
    if (secondError || secondOutcome.stopped) {
        return oneThread();
    }
    // The file is UTF-8 when both parts are; a part that read bytes past ASCII as UTF-8 in a
    // file that is not would read otherwise.
    if (!second.byteOrderMark && firstOutcome.utf8 != secondOutcome.utf8 &&
        ((firstOutcome.utf8 && firstOutcome.nonAsciiRead) ||
         (secondOutcome.utf8 && secondOutcome.nonAsciiRead))) {
        return oneThread();
    }
    try {
        index.appendRecords(std::move(secondIndex));
    } catch (...) {
        return oneThread();
    }
    secondIndex.unload();
    if (secondOutcome.failure != 0) {
        at(260);
        raise(secondOutcome.failure);
    }
    return true;
}

}  // namespace

void LoadIndexFile(DocumentIndex& index, const QString& path, qsizetype blockSize,
                   const std::function<void(int)>& note, const IndexLoadSplit& split) {
    const std::function<void(int)> at = [&](int statement) {
        if (note) {
            note(statement);
        }
    };
    blockSize = std::max<qsizetype>(blockSize, 1);
    at(220);
    FileBlocks file(path);
    index.clear();
    if (readInTwo(index, file, path, blockSize, at, split)) {
        return;
    }
    PartOutcome outcome;
    readPart(index, file, FilePart{0, -1, false, file.size()}, blockSize, at, nullptr, outcome);
    if (outcome.failure != 0) {
        raise(outcome.failure);
    }
}

}  // namespace orvane
