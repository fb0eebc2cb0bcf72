// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// Inputs that once broke a fuzz target, replayed with the property they broke. Each lies in
// tests/<subsystem>/data/regressions/ as <target>-<what it shows>.

#include <QtTest>

#include <QDir>
#include <QFile>

#include "catalogue/DocumentIndex.h"
#include "catalogue/IndexLineReader.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

struct Outcome {
    qint32 count = 0;
    DocumentRecord record;
    qint32 failure = 0;

    bool operator==(const Outcome&) const = default;
};

char* toString(const Outcome& o) {
    const DocumentRecord& r = o.record;
    return QTest::toString(
        u"%1 record(s), failure %2, [%3|%4|%5|%6|%7|%8|%9]"_s.arg(o.count)
            .arg(o.failure)
            .arg(r.ProductCode, r.ProductName, r.DocumentPath, r.LanguageCode, r.DocumentType)
            .arg(r.Volume)
            .arg(r.ProductSku));
}

template <typename Fill>
Outcome load(Fill fill) {
    DocumentIndex index;
    index.clear();
    Outcome o;
    try {
        fill(index);
    } catch (const Failure& f) {
        o.failure = f.number;
    }
    o.count = index.count();
    if (o.count > 0) {
        o.record = index.record(1);
    }
    return o;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixtures of one fuzz target, one row each.
void addFixtures(const QString& target) {
    QTest::addColumn<QString>("path");
    const QDir folder(QStringLiteral(ORVANE_SOURCE_DIR) + u"/tests/catalogue/data/regressions"_s);
    const QStringList names = folder.entryList({target + u"-*"_s}, QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(folder.path()));
    for (const QString& name : names) {
        QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }
}

}  // namespace

class TestBadInputRegressions : public QObject {
    Q_OBJECT
private slots:
    // One index line makes the same record and failure whether the line is cut as decoded text
    // (AddIndexLine) or straight from the file's bytes (AddIndexLines), in UTF-8 with and without
    // a byte-order mark at the file's start.
    void indexLineCutBothWays_data() { addFixtures(u"index_line"_s); }
    void indexLineCutBothWays() {
        QFETCH(QString, path);
        const QByteArray line = readAll(path);
        QVERIFY(!line.contains('\n') && !line.contains('\r'));
        QVERIFY(isValidUtf8(line));
        const QString text = decodeText(line, TextEncoding::Utf8);
        const QByteArray marked = QByteArray("\xEF\xBB\xBF") + line;

        const Outcome expected = load([&](DocumentIndex& index) { AddIndexLine(index, text); });
        QCOMPARE(
            load([&](DocumentIndex& index) { AddIndexLines(index, line, TextEncoding::Utf8); }),
            expected);
        QCOMPARE(
            load([&](DocumentIndex& index) { AddIndexLines(index, marked, TextEncoding::Utf8); }),
            expected);
    }

    // U+FEFF inside a text is a character: only a file's own byte-order mark is skipped.
    void byteOrderMarkInsideTextIsKept_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("at the start of a piece") << QByteArray(
                                                        "\xEF\xBB\xBF"
                                                        "12")
                                                 << u"\uFEFF12"_s;
        QTest::newRow("twice") << QByteArray(
                                      "\xEF\xBB\xBF\xEF\xBB\xBF"
                                      "a")
                               << u"\uFEFF\uFEFFa"_s;
        QTest::newRow("inside") << QByteArray(
                                       "a\xEF\xBB\xBF"
                                       "b")
                                << u"a\uFEFFb"_s;
    }
    void byteOrderMarkInsideTextIsKept() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeText(bytes, TextEncoding::Utf8), text);
    }

    // Everything else decodes as before, broken sequences included.
    void otherBytesDecodeAsBefore_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << QByteArray("a\xEF\xBB");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80x");
        QTest::newRow("overlong") << QByteArray("\xC0\xAF");
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
        QTest::newRow("plain") << QByteArray("Caf\xC3\xA9");
    }
    void otherBytesDecodeAsBefore() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(decodeText(bytes, TextEncoding::Utf8), QString::fromUtf8(bytes));
    }
};

ORVANE_TEST_MAIN(TestBadInputRegressions)
#include "test_badinput_regressions.moc"
