// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QtTest>

#include <unistd.h>

#include "platform/Failure.h"
#include "platform/TextFile.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
// Takes lines from TextLines::next until it returns false. The detected encoding is read only
// after the last line, and only when the caller asks for it.
QStringList readAll(const QString& path, TextEncoding* encoding = nullptr) {
    TextLines lines(path);
    QStringList out;
    QString line;
    while (lines.next(line)) {
        out.append(line);
    }
    if (encoding) {
        *encoding = lines.encoding();
    }
    return out;
}
}  // namespace

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    // LF, CRLF and a lone CR each end a line, and a last line without an end still counts. A final
    // line end adds no empty line: "\n\na\n\n" is four lines. CR CR LF is a CR line end and then a
    // CRLF, so "a\r\r\nb" gives a, an empty line, b.
    void lineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd")
                               << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty lines kept")
            << QByteArray("\n\na\n\n") << QStringList{QString(), QString(), u"a"_s, QString()};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb")
                                  << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::newRow("NUL bytes are text")
            << QByteArray("a\0b\n", 4) << QStringList{QString::fromUtf16(u"a\0b", 3)};
    }
    void lineEnds() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QCOMPARE(readAll(test::writeFile(dir.path(), u"f.txt"_s, bytes)), lines);
    }

    // The file is taken as UTF-8 only when all of it is valid UTF-8, and plain ASCII counts as
    // valid. Otherwise every byte is read as Windows-1252, including the parts that were valid
    // UTF-8. So "\xC3\xA9 and \xE9" gives U+00C3 U+00A9 and U+00E9. A byte that code page leaves
    // undefined, such as 0x81, becomes the code point of the same value, and a leading UTF-8 BOM
    // is dropped.
    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        const int cp1252 = int(TextEncoding::Windows1252);
        const int utf8 = int(TextEncoding::Utf8);
        QTest::newRow("ascii") << QByteArray("Acid") << u"Acid"_s << utf8;
        QTest::newRow("1252 registered sign and accents")
            << QByteArray("Clean\xAE caf\xE9 \x80 \x99") << u"Clean\u00AE caf\u00E9 \u20AC \u2122"_s
            << cp1252;
        QTest::newRow("1252 undefined byte") << QByteArray("x\x81y") << u"x\u0081y"_s << cp1252;
        QTest::newRow("valid UTF-8")
            << QByteArray("Clean\xC2\xAE caf\xC3\xA9") << u"Clean\u00AE caf\u00E9"_s << utf8;
        QTest::newRow("UTF-8 BOM is not text")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9") << u"\u00E9t\u00E9"_s << utf8;
        QTest::newRow("looked like UTF-8 but one bad byte")
            << QByteArray("\xC3\xA9 and \xE9") << u"\u00C3\u00A9 and \u00E9"_s << cp1252;
        QTest::newRow("truncated UTF-8 sequence at end")
            << QByteArray("ok \xE2\x82") << u"ok \u00E2\u201A"_s << cp1252;
        QTest::newRow("overlong UTF-8 is not UTF-8")
            << QByteArray("\xC0\xAF") << u"\u00C0\u00AF"_s << cp1252;
        QTest::newRow("encoded surrogate is not UTF-8")
            << QByteArray("\xED\xA0\x80") << u"\u00ED\u00A0\u20AC"_s << cp1252;
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QTemporaryDir dir;
        TextEncoding found;
        QCOMPARE(readAll(test::writeFile(dir.path(), u"f.txt"_s, bytes), &found),
                 QStringList{text});
        QCOMPARE(int(found), encoding);
    }

    // A line of a million bytes comes back whole as one line, with the following line intact.
    void longLine() {
        QTemporaryDir dir;
        const QByteArray line(1'000'000, 'x');
        const QStringList lines = readAll(test::writeFile(dir.path(), u"f.txt"_s, line + "\nz"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].size(), 1'000'000);
    }

    // FileExists is true only for an existing file. It is false for a folder, a missing path and
    // an empty string.
    void fileExists() {
        QTemporaryDir dir;
        const QString file = test::writeFile(dir.path(), u"f.txt"_s, "x");
        QVERIFY(FileExists(file));
        QVERIFY(!FileExists(dir.path()));
        QVERIFY(!FileExists(dir.path() + u"/missing.txt"_s));
        QVERIFY(!FileExists(QString()));
    }

    // Failure numbers that the TextLines constructor raises: 53 for a missing file, 75 for a
    // folder, 70 for a file that cannot be read.
    void failures_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << u"missing"_s << 53;
        QTest::newRow("a folder") << u"folder"_s << 75;
        QTest::newRow("unreadable") << u"unreadable"_s << 70;
    }
    void failures() {
        QFETCH(QString, which);
        QFETCH(int, number);
        QTemporaryDir dir;
        QString path = dir.path() + u"/missing.txt"_s;
        if (which == u"folder") {
            path = dir.path();
        } else if (which == u"unreadable") {
            // Running as root ignores file permissions, so an unreadable file cannot be made.
            if (::geteuid() == 0) {
                QSKIP("permissions do not stop root");
            }
            path = test::writeFile(dir.path(), u"secret.txt"_s, "x");
            // Leaves only the owner's write permission, so opening the file for reading fails.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
        try {
            TextLines lines(path);
            QFAIL("opening should fail");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number, number);
            QVERIFY(!failure.description.isEmpty());
        }
    }
};

ORVANE_TEST_MAIN(TestTextFile)
#include "test_textfile.moc"
