// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include <QtTest>

#include <algorithm>
#include <vector>

#include "platform/ByteScan.h"
#include "support/TestMain.h"

using namespace orvane;

// Every scan against its plain byte-by-byte form, over texts of every length from 0 to 40 (the
// sixteen-byte steps and the tails after them) with the byte of interest at every place, and
// over a few texts of the shapes the program scans.

namespace {

// Each plain helper here is the reference that one bytescan routine is compared with, result for
// result, on inputs built by variants. The two searches also get near-miss texts, altered at the
// needle's first byte for find and at its last byte for findUpperCased. So the scanners must
// reject a partial match as well as find a real one, whether it lies inside a sixteen-byte step or
// in the tail.
qsizetype plainAsciiPrefix(const QByteArray& bytes) {
    qsizetype i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    return i;
}

// Upper-cases only the ASCII prefix and drops everything after it, because upperAsciiPrefix writes
// only that many bytes. For 'z{' it gives 'Z{', since '{' lies just past 'z' and stays as it is.
QByteArray plainUpper(const QByteArray& bytes) {
    QByteArray out;
    for (const char c : bytes.first(plainAsciiPrefix(bytes))) {
        out.append(c >= 'a' && c <= 'z' ? char(c - 32) : c);
    }
    return out;
}

// Returns the first index at or after from where all four bytes match. It returns -1 when fewer
// than four bytes remain, including when from equals the size.
qsizetype plainFindQuad(const QByteArray& bytes, qsizetype from, const char* quad) {
    for (qsizetype i = from; i + 4 <= bytes.size(); ++i) {
        if (std::equal(quad, quad + 4, bytes.constData() + i)) {
            return i;
        }
    }
    return -1;
}

// An empty needle matches at 0, even in an empty haystack.
qsizetype plainFind(const QByteArray& haystack, const QByteArray& needle) {
    for (qsizetype i = 0; i + needle.size() <= haystack.size(); ++i) {
        if (haystack.mid(i, needle.size()) == needle) {
            return i;
        }
    }
    return -1;
}

// Texts of every length 0..40, plain letters with `special` written at one place (or none).
std::vector<QByteArray> variants(const QByteArray& special) {
    std::vector<QByteArray> texts;
    for (int length = 0; length <= 40; ++length) {
        QByteArray base(length, 'a');
        for (int i = 0; i < length; ++i) {
            // 7 and 26 share no factor, so every letter appears within 26 bytes. A one-letter
            // needle such as q is therefore already found in the base text at index 6, and the
            // reference search accounts for that.
            base[i] = char('a' + (i * 7) % 26);
        }
        texts.push_back(base);
        // Runs only while the pattern fits, so a pattern longer than the text adds just the base
        // text.
        for (int at = 0; at + special.size() <= length; ++at) {
            QByteArray text = base;
            text.replace(at, special.size(), special);
            texts.push_back(text);
        }
    }
    return texts;
}

}  // namespace

class TestByteScan : public QObject {
    Q_OBJECT
private slots:
    // The special patterns are a two-byte sequence above 0x7F, the lowest and the highest byte
    // above 0x7F, and 'z{'. out is sized to the whole text, but only the first written bytes are
    // compared.
    void asciiRunsAndUppercase() {
        for (const QByteArray& special :
             {QByteArray("\xC3\xA9"), QByteArray("\x80"), QByteArray("\xFF"), QByteArray("z{")}) {
            for (const QByteArray& text : variants(special)) {
                const qsizetype prefix = plainAsciiPrefix(text);
                QCOMPARE(bytescan::asciiPrefix(text.constData(), text.size()), prefix);
                QCOMPARE(bytescan::isAscii(text), prefix == text.size());
                QByteArray out(text.size(), '\0');
                const qsizetype written =
                    bytescan::upperAsciiPrefix(text.constData(), text.size(), out.data());
                QCOMPARE(written, prefix);
                QCOMPARE(out.first(written), plainUpper(text));
            }
        }
    }

    void counts() {
        for (const QByteArray& text : variants("\n")) {
            QCOMPARE(bytescan::count(text, '\n'), qsizetype(text.count('\n')));
        }
        // More than 255 sixteen-byte steps, every byte the one counted: no count wraps.
        const QByteArray lineFeeds(16 * 300 + 5, '\n');
        QCOMPARE(bytescan::count(lineFeeds, '\n'), lineFeeds.size());
        // With a signed char, 0xFF is negative, and both of them must still be counted.
        QCOMPARE(bytescan::count(QByteArray("\xFF\xFF\x0A", 3), '\xFF'), 2);
    }

    // The patterns are the exact quad, its first three bytes alone, and an overlapping run whose
    // match starts at index 2. Every start offset is tried, up to and including the end.
    void quads() {
        for (const QByteArray& special :
             {QByteArray(";::;"), QByteArray(";::"), QByteArray(";:;::;")}) {
            for (const QByteArray& text : variants(special)) {
                for (qsizetype from = 0; from <= text.size(); ++from) {
                    QCOMPARE(bytescan::findQuad(text.constData(), text.size(), from, ";::;"),
                             plainFindQuad(text, from, ";::;"));
                }
            }
        }
    }

    void find_data() {
        QTest::addColumn<QByteArray>("needle");
        QTest::newRow("one byte") << QByteArray("q");
        QTest::newRow("two bytes") << QByteArray("qz");
        QTest::newRow("three bytes") << QByteArray("q-z");
        QTest::newRow("dashed code") << QByteArray("-F1-");
        QTest::newRow("long") << QByteArray("abcdefghijklmnopqrstu");
        QTest::newRow("non-ASCII") << QByteArray("\xC3\xA9t\xC3\xA9");
    }
    void find() {
        QFETCH(QByteArray, needle);
        std::vector<QByteArray> texts = variants(needle);
        // Near misses: the two bytes a candidate is chosen by, but not the rest.
        QByteArray nearMiss = needle;
        // Only the first byte changes, to '#', or to '%' if it already is '#', so a text that
        // matches everything but that byte must be rejected.
        nearMiss[0] = nearMiss[0] == '#' ? '%' : '#';
        for (const QByteArray& miss : variants(nearMiss)) {
            texts.push_back(miss);
        }
        for (const QByteArray& text : texts) {
            const char* found = bytescan::find(text.constData(), size_t(text.size()),
                                               needle.constData(), size_t(needle.size()));
            const qsizetype expected = plainFind(text, needle);
            // find returns a pointer, which is turned into an offset to compare with the
            // reference's index.
            QCOMPARE(found == nullptr ? -1 : found - text.constData(), expected);
            QCOMPARE(bytescan::contains(text, needle), expected >= 0);
        }
        // An empty view holds nothing, so no needle is found in it.
        QVERIFY(!bytescan::contains(QByteArrayView(), needle));
    }

    // The haystack read with a-z as A-Z, the needle as it stands: every place and length, the
    // letters' neighbours ('`', '{', '@', '['), bytes above ASCII, and needles that cannot be
    // found because they hold a lower-case letter.
    void findUpperCased_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("needle");
        QTest::newRow("one letter") << QByteArray("q") << QByteArray("Q");
        QTest::newRow("mixed case") << QByteArray("kA7") << QByteArray("KA7");
        QTest::newRow("dashed") << QByteArray("-f1-") << QByteArray("-F1-");
        QTest::newRow("neighbours") << QByteArray("`z{@") << QByteArray("`Z{@");
        QTest::newRow("brackets stay") << QByteArray("[a]") << QByteArray("[A]");
        QTest::newRow("long") << QByteArray("NovaSeal Primer Extra")
                              << QByteArray("NOVASEAL PRIMER EXTRA");
        QTest::newRow("high bytes") << QByteArray("\xC3\xA9t") << QByteArray("\xC3\xA9T");
        QTest::newRow("lower-case needle") << QByteArray("ab") << QByteArray("ab");
    }
    void findUpperCased() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, needle);
        std::vector<QByteArray> texts = variants(written);
        QByteArray nearMiss = written;
        // The last byte becomes '#', so the match fails only at its end, after every earlier byte
        // agreed.
        nearMiss[nearMiss.size() - 1] = '#';
        for (const QByteArray& miss : variants(nearMiss)) {
            texts.push_back(miss);
        }
        for (const QByteArray& text : texts) {
            const char* found = bytescan::findUpperCased(text.constData(), size_t(text.size()),
                                                         needle.constData(), size_t(needle.size()));
            // Only the haystack is upper-cased and the needle is left as it is, so a needle
            // holding a lower-case letter can never match.
            QByteArray upper = text;
            for (char& c : upper) {
                c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
            }
            const qsizetype expected = plainFind(upper, needle);
            QCOMPARE(found == nullptr ? -1 : found - text.constData(), expected);
            QCOMPARE(bytescan::containsUpperCased(text, needle), expected >= 0);
        }
        QVERIFY(!bytescan::containsUpperCased(QByteArrayView(), needle));
    }

    // Compared with QByteArray::lastIndexOf, which returns -1 for the empty text and for texts
    // without a dash.
    void lastIndexOf() {
        for (const QByteArray& text : variants("-")) {
            QCOMPARE(bytescan::lastIndexOf(text, '-'), text.lastIndexOf('-'));
        }
    }
};

ORVANE_TEST_MAIN(TestByteScan)
#include "test_bytescan.moc"
