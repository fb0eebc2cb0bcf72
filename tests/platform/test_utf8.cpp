// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include <QStringDecoder>

#include "platform/TextFile.h"
#include "platform/Utf8.h"
#include "support/TestMain.h"

using namespace orvane;

// The UTF-8 helper against a plain reference: Qt's own decoder says whether bytes are valid
// UTF-8 (it flags every invalid sequence), and QString::fromUtf8 gives the code units.

namespace {

bool referenceValid(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// Sequences that are valid and invalid, to be set inside ASCII texts of many lengths.
const QList<QByteArray>& pieces() {
    static const QList<QByteArray> all = {
        "\xC3\xA9",          // é
        "\xE2\x84\xA2",      // ™
        "\xF0\x9F\x98\x80",  // beyond the BMP
        "\xEF\xBB\xBF",      // U+FEFF
        "\x80",              // a stray continuation byte
        "\xC3",              // cut short
        "\xE2\x84",          // cut short
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF8\x88\x80\x80",  // no such lead byte
        "\xC3\x41",          // a lead byte without its continuation
    };
    return all;
}

// ASCII texts of every length 0..40 with `piece` at every place (and once without it).
QList<QByteArray> texts(const QByteArray& piece) {
    QList<QByteArray> out;
    for (int length = 0; length <= 40; ++length) {
        const QByteArray base(length, 'x');
        out.append(base);
        for (int at = 0; at <= length; ++at) {
            out.append(base.first(at) + piece + base.sliced(at));
        }
    }
    return out;
}

}  // namespace

class TestUtf8 : public QObject {
    Q_OBJECT
private slots:
    void validity() {
        for (const QByteArray& piece : pieces()) {
            for (const QByteArray& text : texts(piece)) {
                QCOMPARE(utf8::isValid(text), referenceValid(text));
                QCOMPARE(isValidUtf8(text), referenceValid(text));
            }
        }
    }

    // Blocks cut anywhere, a character split between two blocks included, check as the whole.
    void streamCheck() {
        QList<QByteArray> samples;
        for (const QByteArray& piece : pieces()) {
            samples.append(texts(piece).mid(0, 200));
        }
        samples.append(QByteArray("a\xC3\xA9\xE2\x84\xA2\xF0\x9F\x98\x80z"));
        for (const QByteArray& text : samples) {
            const bool expected = referenceValid(text);
            for (qsizetype cut = 0; cut <= text.size(); ++cut) {
                utf8::StreamCheck check;
                check.feed(text.first(cut));
                check.feed(text.sliced(cut));
                QCOMPARE(check.finish(), expected);
            }
            // One byte at a time.
            utf8::StreamCheck bytewise;
            for (const char c : text) {
                bytewise.feed(QByteArrayView(&c, 1));
            }
            QCOMPARE(bytewise.finish(), expected);
        }
    }

    void decodeAndEncode() {
        for (const QByteArray& piece : pieces()) {
            const auto* p = reinterpret_cast<const unsigned char*>(piece.constData());
            const utf8::Char c = utf8::decode(p, p + piece.size());
            QCOMPARE(c.length != 0, referenceValid(piece));
            if (c.length != 0) {
                QCOMPARE(c.length, piece.size());
                char out[4];
                QCOMPARE(QByteArray(out, utf8::encode(c.point, out) - out), piece);
            }
        }
    }

    // Valid UTF-8 reads as the code units QString::fromUtf8 gives.
    void utf16Units() {
        for (const QByteArray& piece : pieces()) {
            if (!referenceValid(piece)) {
                continue;
            }
            for (const QByteArray& text : texts(piece).mid(0, 100)) {
                const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
                utf8::Utf16Units units(p, p + text.size());
                QString read;
                char16_t unit;
                while (units.next(unit)) {
                    read.append(QChar(unit));
                }
                QStringDecoder decoder(QStringDecoder::Utf8,
                                       QStringDecoder::Flag::ConvertInitialBom);
                QCOMPARE(read, QString(decoder.decode(text)));
            }
        }
        // A byte that starts no valid sequence reads as one replacement character.
        const QByteArray bad(
            "a\x80"
            "b");
        const auto* p = reinterpret_cast<const unsigned char*>(bad.constData());
        utf8::Utf16Units units(p, p + bad.size());
        QString read;
        char16_t unit;
        while (units.next(unit)) {
            read.append(QChar(unit));
        }
        QCOMPARE(read, QStringLiteral("a\uFFFDb"));
    }
};

ORVANE_TEST_MAIN(TestUtf8)
#include "test_utf8.moc"
