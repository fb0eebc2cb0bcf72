// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// One index line. AddIndexLine cuts the decoded line; AddIndexLines cuts the file's bytes
// directly (and falls back to decoding for long lines and broken UTF-8). Both must make the same
// record and raise the same failure for every line, in both encodings.

#include "FuzzSupport.h"

#include "catalogue/DocumentIndex.h"
#include "catalogue/IndexLineReader.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"

using namespace orvane;

namespace {

struct Outcome {
    qint32 count = 0;
    DocumentRecord record;
    qint32 failure = 0;
};

QString describe(const Outcome& o) {
    const DocumentRecord& r = o.record;
    return QStringLiteral("count %1 failure %2 [%3|%4|%5|%6|%7|%8|%9]")
        .arg(o.count)
        .arg(o.failure)
        .arg(r.ProductCode, r.ProductName, r.DocumentPath, r.LanguageCode, r.DocumentType)
        .arg(r.Volume)
        .arg(r.ProductSku);
}

Outcome fromText(const QString& line) {
    DocumentIndex index;
    index.clear();
    Outcome o;
    try {
        AddIndexLine(index, line);
    } catch (const Failure& f) {
        o.failure = f.number;
    }
    o.count = index.count();
    if (o.count > 0) {
        o.record = index.record(1);
    }
    return o;
}

Outcome fromBytes(QByteArrayView bytes, TextEncoding encoding) {
    DocumentIndex index;
    index.clear();
    Outcome o;
    try {
        AddIndexLines(index, bytes, encoding);
    } catch (const Failure& f) {
        o.failure = f.number;
    }
    o.count = index.count();
    if (o.count > 0) {
        o.record = index.record(1);
    }
    return o;
}

void compare(const char* what, const Outcome& text, const Outcome& bytes) {
    if (text.count != bytes.count || text.failure != bytes.failure ||
        !(text.record == bytes.record)) {
        fuzz::broken(what,
                     u"AddIndexLine:  " + describe(text) + u"\nAddIndexLines: " + describe(bytes));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArrayView line = fuzz::bytesOf(data, size);
    // One line: what a file would give before its first line end.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\n' || line[i] == '\r') {
            line = line.first(i);
            break;
        }
    }
    while (line.startsWith("\xEF\xBB\xBF")) {
        line = line.sliced(3);  // a byte-order mark belongs to a file, not to a line
    }

    const Outcome western = fromText(decodeText(line, TextEncoding::Windows1252));
    if (western.count != 1) {
        fuzz::broken("AddIndexLine must append exactly one record", describe(western));
    }
    if (line.isEmpty()) {
        return 0;  // bytes without any line hold no line at all
    }
    compare("Windows-1252 line", western, fromBytes(line, TextEncoding::Windows1252));

    // UTF-8 with a byte-order mark: broken sequences decode to U+FFFD in both ways.
    const QString utf8 = decodeText(line, TextEncoding::Utf8);
    const QByteArray marked = QByteArray("\xEF\xBB\xBF") + line;
    compare("UTF-8 line after a byte-order mark", fromText(utf8),
            fromBytes(marked, TextEncoding::Utf8));
    if (isValidUtf8(line)) {
        compare("UTF-8 line", fromText(utf8), fromBytes(line, TextEncoding::Utf8));
    }
    return 0;
}
