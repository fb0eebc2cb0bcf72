// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QtTest>

#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    // Rows cover the accepted forms: blanks or tabs around the digits, a sign, leading zeros and
    // both ends of the 16-bit range, -32768 and 32767. Text that is not a plain whole number gives
    // failure 13. A whole number outside the range gives failure 6, even when it would not fit in
    // 64 bits.
    void toInt16_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // the value, or minus the failure number
        QTest::newRow("plain") << u"2"_s << 2;
        QTest::newRow("blanks around") << u"  7 "_s << 7;
        QTest::newRow("tab around") << u"\t3\t"_s << 3;
        QTest::newRow("negative") << u"-12"_s << -12;
        QTest::newRow("plus sign") << u"+5"_s << 5;
        QTest::newRow("leading zeros") << u"007"_s << 7;
        QTest::newRow("lowest") << u"-32768"_s << -32768;
        QTest::newRow("highest") << u"32767"_s << 32767;
        QTest::newRow("empty") << QString() << -13;
        QTest::newRow("blank only") << u"   "_s << -13;
        QTest::newRow("letters") << u"x"_s << -13;
        QTest::newRow("digits then letters") << u"12a"_s << -13;
        QTest::newRow("inner blank") << u"1 2"_s << -13;
        QTest::newRow("sign alone") << u"-"_s << -13;
        QTest::newRow("fraction") << u"1.5"_s << -13;
        QTest::newRow("just above") << u"32768"_s << -6;
        QTest::newRow("just below") << u"-32769"_s << -6;
        QTest::newRow("forty thousand") << u"40000"_s << -6;
        QTest::newRow("beyond 64 bits") << u"99999999999999999999999"_s << -6;
        // Only ASCII digits count as digits, so a digit from another script is a type mismatch and
        // not an overflow.
        QTest::newRow("arabic-indic digits") << u"\u0663"_s << -13;
    }
    void toInt16() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        try {
            // A row that expects a failure keeps minus its failure number in expected, so a parse
            // that wrongly succeeds fails this compare.
            const qint16 value = orvane::toInt16(text);
            QCOMPARE(int(value), expected);
            QVERIFY(expected >= -32768);
        } catch (const Failure& failure) {
            // Failure rows store the failure number negated, so it is negated back here. The
            // description must be the shared text for that number, not one made up at the throw.
            QCOMPARE(-failure.number, expected);
            QCOMPARE(failure.description, failureDescription(failure.number));
        }
    }

    // The same parsing with a 64-bit range: 40000, which overflows toInt16, reads fine, and the
    // lowest qint64 is accepted with its sign.
    void wholeNumberHasNo16BitLimit() {
        QCOMPARE(toWholeNumber(u" 40000 "), qint64(40000));
        QCOMPARE(toWholeNumber(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
        try {
            // A word fails the same way as in toInt16, with number 13 and the "Type mismatch"
            // text.
            toWholeNumber(u"two");
            QFAIL("a word is no number");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number, 13);
            QCOMPARE(failure.description, u"Type mismatch"_s);
        }
    }
};

ORVANE_TEST_MAIN(TestNumbers)
#include "test_numbers.moc"
