// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include <QtTest>

#include <vector>

#include "platform/PackedNumbers.h"
#include "support/TestMain.h"

using namespace orvane;

class TestPackedNumbers : public QObject {
    Q_OBJECT
private slots:
    // Numbers read back as pushed while the width grows at the edges of one and two bytes,
    // straight from one byte to four, and after a truncation.
    void readBackAsPushed_data() {
        QTest::addColumn<std::vector<quint32>>("numbers");
        QTest::addColumn<int>("width");
        QTest::newRow("one byte") << std::vector<quint32>{0, 7, 255, 1} << 1;
        QTest::newRow("to two bytes") << std::vector<quint32>{3, 255, 256, 0, 65535} << 2;
        QTest::newRow("to three bytes") << std::vector<quint32>{1, 300, 65536, 0xFFFFFF, 2} << 3;
        QTest::newRow("three to four bytes")
            << std::vector<quint32>{70000, 5, 0x1000000, 0xFFFFFF} << 4;
        QTest::newRow("one byte to four") << std::vector<quint32>{9, 0xFFFFFFFFu, 8} << 4;
        QTest::newRow("none") << std::vector<quint32>{} << 1;
    }
    void readBackAsPushed() {
        QFETCH(std::vector<quint32>, numbers);
        QFETCH(int, width);
        PackedNumbers packed;
        packed.reserve(2);
        for (size_t i = 0; i < numbers.size(); ++i) {
            packed.push_back(numbers[i]);
            for (size_t k = 0; k <= i; ++k) {
                QCOMPARE(packed[k], numbers[k]);
            }
        }
        QCOMPARE(packed.size(), numbers.size());
        QCOMPARE(packed.width(), width);
        // A scan over a part visits each number of it once, in order, as indexing reads it.
        for (size_t from = 0; from <= numbers.size(); ++from) {
            std::vector<std::pair<size_t, quint32>> visited;
            packed.forEach(from, numbers.size(),
                           [&](size_t i, quint32 n) { visited.emplace_back(i, n); });
            QCOMPARE(visited.size(), numbers.size() - from);
            for (size_t k = 0; k < visited.size(); ++k) {
                QCOMPARE(visited[k].first, from + k);
                QCOMPARE(visited[k].second, numbers[from + k]);
            }
        }
        packed.truncate(numbers.size() / 2);
        packed.push_back(42);
        QCOMPARE(packed.size(), numbers.size() / 2 + 1);
        QCOMPARE(packed[numbers.size() / 2], 42u);
        for (size_t k = 0; k < numbers.size() / 2; ++k) {
            QCOMPARE(packed[k], numbers[k]);
        }
        packed.clear();
        QVERIFY(packed.empty());
        QCOMPARE(packed.width(), 1);
    }

    // Appending another list's numbers, moved, at once gives what pushing each would: split
    // every list of the table in two and append the second half, shifted, to the first.
    void appendMappedAsPushed() {
        const std::vector<std::vector<quint32>> lists = {
            {0, 7, 255, 1}, {3, 255, 256, 0, 65535}, {1, 300, 65536, 0xFFFFFF, 2}, {9, 70000}};
        for (const std::vector<quint32>& numbers : lists) {
            for (const quint32 shift : {0u, 1u, 0xFFFFu, 0xFFFFFFu}) {
                for (size_t cut = 0; cut <= numbers.size(); ++cut) {
                    PackedNumbers pushed;
                    PackedNumbers first;
                    PackedNumbers second;
                    for (size_t i = 0; i < numbers.size(); ++i) {
                        pushed.push_back(i < cut ? numbers[i] : numbers[i] + shift);
                        (i < cut ? first : second).push_back(numbers[i]);
                    }
                    first.appendMapped(second, [&](quint32 n) { return n + shift; });
                    QVERIFY(first == pushed);
                }
            }
        }
    }
};

ORVANE_TEST_MAIN(TestPackedNumbers)
#include "test_packednumbers.moc"
