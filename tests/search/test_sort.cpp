// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The grid's sort of record rows, whose shared cells (a product's code and name, a language and
// type, a volume) are ordered once per entry, against the plain reference: a stable sort of
// the rows as they stand, comparing their cells with compareGeneric.

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <vector>

#include "catalogue/DocumentIndex.h"
#include "search/GenericSort.h"
#include "search/ResultsGridModel.h"
#include "search/SearchIndex.h"
#include "search/SortKeys.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Texts that tell the order's parts apart: empty, numbers (signs, decimals, spaces, the same
// value written twice), look-alikes that stay texts, letters in both cases, and characters
// whose capitals are not ASCII or are themselves (ß, ı and İ, a character beyond the BMP).
const QStringList kTexts = {
    u""_s,
    u""_s,
    u"-3"_s,
    u"2.50"_s,
    u"2.5"_s,
    u" 7 "_s,
    u"+4"_s,
    u".5"_s,
    u"007"_s,
    u"-0"_s,
    u"12E3"_s,
    u"1 2"_s,
    u"Crème"_s,
    u"CRÈME"_s,
    u"crème brûlée"_s,
    u"CRÈME BRÛLÉE"_s,
    u"Same Name"_s,
    u"same name"_s,
    u"SAME NAME "_s,
    u"straße"_s,
    u"STRASSE"_s,
    u"STRAẞE"_s,
    u"ıx"_s,
    u"IX"_s,
    u"İx"_s,
    u"ix"_s,
    u"\U0001D11E clef"_s,
    u"\uFFFD"_s,
    u"zeta"_s,
    u"Zeta"_s,
    u"Sodium Hydroxide Solution 50% technical grade"_s,
    u"SODIUM HYDROXIDE SOLUTION 50% TECHNICAL"_s,
    u"ab"_s,
};

const std::array<qint16, 7> kVolumes = {1, 1, 2, 0, -2, 32767, -32768};

// A catalogue whose products have one to four sheets each, codes and names drawn from kTexts
// (so equal names under different codes, and equal codes with different names), languages
// and types drawn from a few of them.
struct Catalogue {
    DocumentIndex index;
    int records = 0;

    explicit Catalogue(int products) {
        index.clear();
        QRandomGenerator random(11);
        const auto pick = [&random] { return kTexts.at(random.bounded(kTexts.size())); };
        for (int p = 0; p < products; ++p) {
            const QByteArray code = pick().toUtf8();
            const QByteArray name = pick().toUtf8();
            const int sheets = 1 + int(random.bounded(4));
            for (int s = 0; s < sheets; ++s) {
                const QByteArray path = (pick() + u'\\' + QString::number(records)).toUtf8();
                const QByteArray language = kTexts.at(random.bounded(6) * 4).toUtf8();
                const QByteArray type = kTexts.at(random.bounded(5) + 20).toUtf8();
                const QByteArray sku = pick().toUtf8();
                const QByteArrayView texts[RecordTextFieldCount] = {code,     name, path,
                                                                    language, type, sku};
                index.appendRecord(texts, kVolumes[random.bounded(int(kVolumes.size()))]);
                ++records;
            }
        }
    }
};

// A catalogue shaped like one whose products nearly all have a sheet or two of their own:
// random codes in lower case, padded with spaces or zeros or holding a dash, some all digits;
// names of accented words and symbols, some empty; SKUs and paths of every odd form.
struct ProductsCatalogue {
    DocumentIndex index;
    int records = 0;

    explicit ProductsCatalogue(int wanted) {
        index.clear();
        QRandomGenerator random(23);
        const QStringList words = {
            u"Émulsion"_s, u"émulsion"_s,  u"Résine"_s,  u"RÉSINE"_s,     u"Schäumer"_s,  u"Ølje"_s,
            u"øLJE"_s,     u"Peña"_s,      u"€ Saver"_s, u"© Original"_s, u"«Pro»"_s,     u"± 5%"_s,
            u"10 µm"_s,    u"“Classic”"_s, u"Straße"_s,  u"STRASSE"_s,    u"Æther"_s,     u"ıx"_s,
            u"İx"_s,       u"Primer"_s,    u"12"_s,      u"12.0"_s,       u"\U0001D11E"_s};
        const auto letter = [&random](bool lower) {
            return QChar(char16_t((lower ? u'a' : u'A') + random.bounded(26)));
        };
        while (records < wanted) {
            QString code;
            code += letter(random.bounded(2) == 0);
            code += letter(random.bounded(2) == 0);
            code += QString::number(random.bounded(10000)).rightJustified(4, u'0');
            switch (random.bounded(8)) {
                case 0:
                    code = u"  "_s + code + u" "_s;
                    break;
                case 1:
                    code = u"000"_s + code;
                    break;
                case 2:
                    code.insert(2, u'-');
                    break;
                case 3:
                    code = QString::number(random.bounded(100000));  // a number
                    break;
                default:
                    break;
            }
            QString name;
            for (int w = int(random.bounded(6)); w > 0; --w) {
                name += words.at(random.bounded(words.size())) + u' ';
            }
            const int sheets = 1 + int(random.bounded(10) < 3);
            for (int s = 0; s < sheets && records < wanted; ++s) {
                const QString sku = random.bounded(5) == 0
                                        ? QString()
                                        : QString::number(10000 + random.bounded(90000)) + u"-0"_s +
                                              words.at(random.bounded(words.size()));
                QString path;
                switch (random.bounded(6)) {
                    case 0:
                        break;
                    case 1:
                        path = u"----"_s;
                        break;
                    case 2:
                        path = u"loose\\"_s + code;
                        break;
                    default:
                        path = u"SDS\\"_s + code + u"-EN-SDS-GHS-0"_s +
                               QString::number(random.bounded(4)) + u".rtf"_s;
                        break;
                }
                const QByteArray fields[RecordTextFieldCount] = {
                    code.toUtf8(),     name.toUtf8(),
                    path.toUtf8(),     random.bounded(4) == 0 ? QByteArray() : "en",
                    QByteArray("RTF"), sku.toUtf8()};
                const QByteArrayView texts[RecordTextFieldCount] = {
                    fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
                index.appendRecord(texts, kVolumes[random.bounded(int(kVolumes.size()))]);
                ++records;
            }
        }
    }
};

// The cells of every row as the model shows them.
using Cells = std::vector<std::array<QString, ResultsGridModel::kColumns>>;

Cells cellsOf(const ResultsGridModel& model) {
    Cells cells(size_t(model.dataRows()));
    for (int r = 0; r < model.dataRows(); ++r) {
        for (int c = 0; c < ResultsGridModel::kColumns; ++c) {
            cells[size_t(r)][size_t(c)] = model.text(r, c);
        }
    }
    return cells;
}

// The reference: the rows as they stand, stably sorted by columns first..last.
Cells referenceSort(Cells cells, int first, int last, bool descending) {
    std::stable_sort(cells.begin(), cells.end(), [&](const auto& a, const auto& b) {
        for (int c = first; c <= last; ++c) {
            const int order = compareGeneric(a[size_t(c)], b[size_t(c)]);
            if (order != 0) {
                return descending ? order > 0 : order < 0;
            }
        }
        return false;
    });
    return cells;
}

QString describe(const Cells& cells, size_t row) {
    QStringList texts;
    for (const QString& text : cells[row]) {
        texts << u'"' + text + u'"';
    }
    return texts.join(u", "_s);
}

}  // namespace

class TestSort : public QObject {
    Q_OBJECT
private slots:
    void keysAgreeWithCompare_data();
    void keysAgreeWithCompare();
    void sameOrderAsReference_data();
    void sameOrderAsReference();
    void ranksOfEqualTexts();
    void ranksAgreeWithCompare_data();
    void ranksAgreeWithCompare();
};

void TestSort::sameOrderAsReference_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("descending");
    // The sort before this one, by another column and the other way (-1: none, the rows in
    // record order as a search leaves them).
    QTest::addColumn<int>("before");
    // Rows other than the records': rows of their own text, empty rows, keys the index does
    // not hold.
    QTest::addColumn<bool>("otherRows");
    // The catalogue of products with one or two sheets each, instead of the one of kTexts.
    QTest::addColumn<bool>("products");

    for (int column = 1; column < ResultsGridModel::kColumns; ++column) {
        for (const bool descending : {false, true}) {
            const char* way = descending ? "descending" : "ascending";
            const int other = column == 3 ? 1 : 3;
            QTest::addRow("column %d %s", column, way)
                << column << column << descending << -1 << false << false;
            QTest::addRow("column %d %s after column %d", column, way, other)
                << column << column << descending << other << false << false;
            const int last = column == 7 ? 2 : 7;
            QTest::addRow("column %d %s after column %d, other rows", column, way, last)
                << column << column << descending << last << true << false;
            QTest::addRow("products, column %d %s after column %d", column, way, other)
                << column << column << descending << other << false << true;
        }
    }
    QTest::newRow("columns 1 to 3 ascending") << 1 << 3 << false << 4 << false << false;
    QTest::newRow("columns 5 to 7 descending, other rows") << 5 << 7 << true << 2 << true << false;
    QTest::newRow("products, columns 3 to 2 ascending, other rows")
        << 2 << 3 << false << 1 << true << true;
}

void TestSort::sameOrderAsReference() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, descending);
    QFETCH(int, before);
    QFETCH(bool, otherRows);
    QFETCH(bool, products);

    const Catalogue catalogue(300);
    const ProductsCatalogue productsCatalogue(products ? 4000 : 0);
    const DocumentIndex& index = products ? productsCatalogue.index : catalogue.index;
    const int records = products ? productsCatalogue.records : catalogue.records;
    const DocumentRows source(&index);
    ResultsGridModel model;
    model.setRowSource(&source);
    QList<quint32> keys;
    for (int key = 1; key <= records; ++key) {
        keys << quint32(key);
    }
    model.appendRecords(keys);
    if (otherRows) {
        model.appendText(u"\tSame Name\t\tCRÈME\tpath\tix\t7\t2"_s);
        model.appendText(u"\t-3\t2.5\t\t\t\t\t-2"_s);
        model.resizeDataRows(model.dataRows() + 2);
        model.appendRecords({0, quint32(records + 5), 3, 2, 1});
        model.appendText(u"\tZETA\tıx\tstraße\tz\t\tRTF\t1"_s);
    }
    if (before >= 0) {
        model.sortRows(before, before, !descending);
    }
    const Cells expected = referenceSort(cellsOf(model), first, last, descending);
    model.sortRows(first, last, descending);
    const Cells sorted = cellsOf(model);
    QCOMPARE(sorted.size(), expected.size());
    for (size_t r = 0; r < sorted.size(); ++r) {
        if (sorted[r] != expected[r]) {
            QFAIL(qPrintable(u"row %1 is [%2], expected [%3]"_s.arg(r).arg(describe(sorted, r),
                                                                           describe(expected, r))));
        }
    }
}

void TestSort::keysAgreeWithCompare_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("accents") << QStringList{
        u"Émulsion"_s, u"émulsion"_s, u"EMULSION"_s, u"Émulsión"_s, u"Æther"_s,  u"æther"_s,
        u"Ølje"_s,     u"øLJE"_s,     u"Straße"_s,   u"STRASSE"_s,  u"STRAẞE"_s, u"Blüte"_s,
        u"BLÜTE"_s,    u"Blute"_s,    u"ÿ"_s,        u"Ÿ"_s,        u"y"_s};
    QTest::newRow("mixed case") << QStringList{u"abc"_s, u"ABC"_s, u"aBc"_s, u"abcd"_s,
                                               u"ABD"_s, u"İx"_s,  u"ıx"_s,  u"IX"_s,
                                               u"ix"_s,  u"_x"_s,  u"[x"_s,  u"{x"_s};
    QTest::newRow("padded codes") << QStringList{u"  ab12 "_s, u"ab12"_s,  u"000AB12"_s, u"ab-12"_s,
                                                 u" AB12"_s,   u"AB12 "_s, u"00012"_s,   u" 12 "_s,
                                                 u"0012"_s,    u"12"_s,    u"-12"_s,     u"12-"_s};
    QTest::newRow("empty cells") << QStringList{u""_s, u" "_s, u"  "_s, u"0"_s, u""_s, u"a"_s};
    QTest::newRow("numbers") << QStringList{u"9"_s,
                                            u"10"_s,
                                            u"-3"_s,
                                            u"+4"_s,
                                            u".5"_s,
                                            u"2.50"_s,
                                            u"2.5"_s,
                                            u"-0"_s,
                                            u"0"_s,
                                            u"007"_s,
                                            u"1e3"_s,
                                            u"12E3"_s,
                                            u"1.2.3"_s,
                                            u"- 1"_s,
                                            u"1."_s,
                                            u"."_s,
                                            u"-"_s,
                                            u"+"_s,
                                            u"-.5"_s,
                                            u"-10"_s,
                                            u"-9"_s,
                                            u"1"_s + QString(300, u'0'),
                                            u"1"_s + QString(399, u'0'),
                                            u"1"_s + QString(400, u'0')};
    // Keys are read fifteen bytes at a time: characters of two, three and six key bytes across
    // those edges, texts that differ only far on, a text that begins another, and a text that
    // holds U+0000 where another ends.
    QStringList edges;
    for (const QString& tail : {u"É"_s, u"€"_s, u"\U0001D11E"_s, u"é"_s, u"z"_s}) {
        for (const int length : {12, 13, 14, 27, 28, 29, 43, 44}) {
            edges << QString(length, u'a') + tail << QString(length, u'A') + tail + u'b';
        }
    }
    edges << QString(40, u'x') + u"1"_s << QString(40, u'X') + u"2"_s << QString(40, u'x')
          << QString(40, u'x') + u"10"_s << u"AB"_s << u"AB\u0000"_s << u"AB\u0001"_s
          << u"AB\u0000C"_s;
    QTest::newRow("chunk edges") << edges;
    // Texts compare by UTF-16 code units: the surrogates of characters beyond the BMP before
    // U+E000 and after U+D7FF.
    QTest::newRow("beyond the BMP")
        << QStringList{u"\U0001D11E"_s, u"\uFFFD"_s, u"\uE000"_s,     u"\uD7FF"_s,
                       u"\U00010000"_s, u"\u4E2D"_s, u"\U0001D11Ea"_s};
}

// Each text's key orders it as compareGeneric does against every other, read as UTF-8 or as
// UTF-16; and sorting the texts by their keys, a chunk at a time, gives the very places a
// stable sort with compareGeneric gives, both ways.
void TestSort::keysAgreeWithCompare() {
    QFETCH(QStringList, texts);
    std::vector<QByteArray> utf8;
    for (const QString& text : texts) {
        utf8.push_back(text.toUtf8());
    }
    const auto keyOf = [&](qsizetype i, bool asUtf8) {
        return asUtf8
                   ? sortkeys::keyOf(SortText{utf8[size_t(i)].data(), utf8[size_t(i)].size(), true})
                   : sortkeys::keyOf(SortText{texts[i].utf16(), texts[i].size(), false});
    };
    const auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    for (qsizetype a = 0; a < texts.size(); ++a) {
        QCOMPARE(keyOf(a, true), keyOf(a, false));
        for (qsizetype b = 0; b < texts.size(); ++b) {
            const QByteArray ka = keyOf(a, true);
            const QByteArray kb = keyOf(b, true);
            const int byKeys = ka < kb ? -1 : (kb < ka ? 1 : 0);
            if (byKeys != sign(compareGeneric(texts[a], texts[b]))) {
                QFAIL(qPrintable(
                    u"\"%1\" and \"%2\": keys say %3"_s.arg(texts[a], texts[b]).arg(byKeys)));
            }
        }
    }
    // Every text twice, once as UTF-8 and once as UTF-16, in a shuffled order.
    std::vector<QString> strings;
    std::vector<SortText> sortTexts;
    QRandomGenerator random(3);
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        order.push_back(i);
        order.push_back(i);
    }
    std::shuffle(order.begin(), order.end(), random);
    std::vector<bool> utf8Taken(size_t(texts.size()), false);
    for (const qsizetype i : order) {
        strings.push_back(texts[i]);
        if (!utf8Taken[size_t(i)]) {
            utf8Taken[size_t(i)] = true;
            sortTexts.push_back(SortText{utf8[size_t(i)].data(), utf8[size_t(i)].size(), true});
        } else {
            sortTexts.push_back(SortText{texts[i].utf16(), texts[i].size(), false});
        }
    }
    for (const bool descending : {false, true}) {
        std::vector<quint32> expected(strings.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            expected[i] = quint32(i);
        }
        std::stable_sort(expected.begin(), expected.end(), [&](quint32 a, quint32 b) {
            const int c = compareGeneric(strings[a], strings[b]);
            return descending ? c > 0 : c < 0;
        });
        std::vector<quint32> places;
        sortGeneric(sortTexts, descending, places);
        QCOMPARE(places, expected);
    }
}

// Texts equal in the generic order share a rank whichever way they are kept; the ranks count
// the distinct texts before each.
void TestSort::ranksOfEqualTexts() {
    const QStringList strings = {u"b"_s, u"2.0"_s, u"B"_s, u""_s, u"2"_s, u"ıx"_s, u"IX"_s, u"a"_s};
    std::vector<QByteArray> bytes;
    std::vector<SortText> texts;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        // Every other text as UTF-8.
        if (i % 2 == 0) {
            bytes.push_back(strings[i].toUtf8());
        }
    }
    for (qsizetype i = 0, b = 0; i < strings.size(); ++i) {
        if (i % 2 == 0) {
            const QByteArray& utf8 = bytes[size_t(b++)];
            texts.push_back(SortText{utf8.data(), utf8.size(), true});
        } else {
            texts.push_back(SortText{strings[i].utf16(), strings[i].size(), false});
        }
    }
    std::vector<quint32> ranks;
    QCOMPARE(rankGeneric(texts, ranks), 5u);
    QCOMPARE(ranks, (std::vector<quint32>{3, 1, 3, 0, 1, 4, 4, 2}));

    std::vector<quint32> places;
    sortByRank(ranks, 5, false, places);
    QCOMPARE(places, (std::vector<quint32>{3, 1, 4, 7, 0, 2, 5, 6}));
    sortByRank(ranks, 5, true, places);
    QCOMPARE(places, (std::vector<quint32>{5, 6, 0, 2, 7, 1, 4, 3}));
}

void TestSort::ranksAgreeWithCompare_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("few") << 2000;
    // Enough texts for the sort to take both cores.
    QTest::newRow("many") << 70000;
}

// Random texts of kTexts pieces, half of them as UTF-8: a text's rank is the number of
// distinct texts before it by compareGeneric.
void TestSort::ranksAgreeWithCompare() {
    QFETCH(int, count);
    QRandomGenerator random(5);
    QStringList strings;
    for (int i = 0; i < count; ++i) {
        QString text;
        for (int p = int(random.bounded(3)); p > 0; --p) {
            text += kTexts.at(random.bounded(kTexts.size()));
        }
        strings << text;
    }
    std::vector<QByteArray> bytes(size_t(strings.size()));
    std::vector<SortText> texts;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        if (i % 2 == 0) {
            bytes[size_t(i)] = strings[i].toUtf8();
            texts.push_back(SortText{bytes[size_t(i)].data(), bytes[size_t(i)].size(), true});
        } else {
            texts.push_back(SortText{strings[i].utf16(), strings[i].size(), false});
        }
    }
    std::vector<quint32> ranks;
    const quint32 distinct = rankGeneric(texts, ranks);

    QStringList sorted = strings;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return compareGeneric(a, b) < 0; });
    std::vector<QString> firsts;  // the first of each run of equal texts
    for (const QString& text : sorted) {
        if (firsts.empty() || compareGeneric(firsts.back(), text) != 0) {
            firsts.push_back(text);
        }
    }
    QCOMPARE(distinct, quint32(firsts.size()));
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const auto at = std::lower_bound(
            firsts.begin(), firsts.end(), strings[i],
            [](const QString& a, const QString& b) { return compareGeneric(a, b) < 0; });
        if (ranks[size_t(i)] != quint32(at - firsts.begin())) {
            QFAIL(qPrintable(u"\"%1\" has rank %2, expected %3"_s.arg(strings[i])
                                 .arg(ranks[size_t(i)])
                                 .arg(at - firsts.begin())));
        }
    }
}

ORVANE_TEST_MAIN(TestSort)
#include "test_sort.moc"
