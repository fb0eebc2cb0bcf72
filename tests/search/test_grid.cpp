// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "platform/Failure.h"
#include "platform/ui/Twips.h"
#include "search/ui/ResultsGrid.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Records as the search keeps them, and the cells a row of one shows.
struct Record {
    // Columns 1 to 6 show these texts in order, and column 7 shows the volume as a decimal number.
    QString code, sku, name, path, language, type;
    int volume;
};

// A GridRowSource whose keys are indexes into records; rows added with AddRecordRows show these
// cells.
class RecordSource final : public GridRowSource {
public:
    QList<Record> records;
    // Column 0 and any column past 7 are empty, matching a text row whose first piece is empty.
    QString cell(quint32 key, int column) const override {
        const Record& r = records.at(qsizetype(key));
        switch (column) {
            case 1:
                return r.code;
            case 2:
                return r.sku;
            case 3:
                return r.name;
            case 4:
                return r.path;
            case 5:
                return r.language;
            case 6:
                return r.type;
            case 7:
                return QString::number(r.volume);
            default:
                return {};
        }
    }
    // Builds the tab-separated line AddItem takes for the same record. The leading tab leaves
    // column 0 empty, so text rows and record rows can be compared cell by cell.
    QString rowText(qsizetype key) const {
        const Record& r = records.at(key);
        return u"\t"_s + r.code + u'\t' + r.sku + u'\t' + r.name + u'\t' + r.path + u'\t' +
               r.language + u'\t' + r.type + u'\t' + QString::number(r.volume);
    }
};

// One text per key in column 1 and the key in column 2, given as strings or as UTF-8.
class KeySource final : public GridRowSource {
public:
    // When set, column 1 is offered as UTF-8 bytes through cellUtf8; when clear, cellUtf8 always
    // returns false.
    bool utf8 = false;
    QStringList texts;
    QList<QByteArray> bytes;
    // The second argument is ignored. texts and bytes grow together, so a key indexes the same
    // entry in both.
    void add(const QString& text, int) {
        texts << text;
        bytes << text.toUtf8();
    }
    QString cell(quint32 key, int column) const override {
        if (column == 1) {
            return texts.at(qsizetype(key));
        }
        // Column 2 is the key in decimal, which the sort check uses to see that equal keys kept
        // their old order.
        return column == 2 ? QString::number(key) : QString();
    }
    // Returns true and points utf8View at the stored bytes only for column 1 with utf8 set; in
    // every other case it returns false and leaves utf8View as it was.
    bool cellUtf8(quint32 key, int column, QByteArrayView& utf8View) const override {
        if (!utf8 || column != 1) {
            return false;
        }
        utf8View = bytes.at(qsizetype(key));
        return true;
    }
};

// All columns of one grid row; row 0 is the header.
QStringList rowOf(const ResultsGrid& grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c) {
        cells << grid.TextMatrix(row, c);
    }
    return cells;
}

// Rows 1 to Rows()-1, leaving out the header row.
QStringList columnOf(const ResultsGrid& grid, int column) {
    QStringList cells;
    for (int r = 1; r < grid.Rows(); ++r) {
        cells << grid.TextMatrix(r, column);
    }
    return cells;
}

// The failure number an operation raises, or 0.
template <typename Operation>
int failureOf(Operation&& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.number;
    }
    return 0;
}

// The centre of a header section, in the coordinates of the header's viewport, so mouse events
// sent there land on that column.
QPoint headerCell(ResultsGrid& grid, int column) {
    QHeaderView* header = grid.horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2};
}

// Grid rows count the header as row 0 and model rows do not, hence row - 1.
QPoint cell(ResultsGrid& grid, int row, int column) {
    return grid.visualRect(grid.model()->index(row - 1, column)).center();
}

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void initialShape();
    void addItemFillsColumns_data();
    void addItemFillsColumns();
    void removeItemAndRows();
    void clearKeepsShape();
    void outOfRange_data();
    void outOfRange();
    void recordRowsEqualTextRows();
    void widthsAndAlignment();
    void redrawIsOneBatch();
    void sortOrder_data();
    void sortOrder();
    void sortOverColumnRange();
    void sortAgreesWithGenericOrder_data();
    void sortAgreesWithGenericOrder();
    void sortMovesWholeRowsAndCurrent();
    void documentOfARowIsItsCells();
    void currentDocumentNeedsTheCurrentCell();

    void headerClick();
    void cellClicksAndDoubleClick();
    void mouseRowFollowsPointer();
    void keys();
    void focus();

private:
    // The window owns the edit and the grid as their Qt parent, so resetting it deletes both;
    // grid_ only points to the grid.
    std::unique_ptr<QWidget> window_;
    ResultsGrid* grid_ = nullptr;
    // Checks the model's invariants on every change it signals. It is reset first in cleanup,
    // before the grid it watches goes away.
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

// Each test gets a new window. The line edit is created before the grid, so Tab moves from the
// edit to the grid in the focus test.
void TestGrid::init() {
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    auto* edit = new QLineEdit(window_.get());
    edit->setObjectName(u"edit"_s);
    layout->addWidget(edit);
    grid_ = new ResultsGrid(window_.get());
    layout->addWidget(grid_);
    window_->resize(900, 400);
    tester_ = std::make_unique<QAbstractItemModelTester>(
        grid_->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The tester goes before the window, and grid_ is cleared so nothing points at the deleted grid.
void TestGrid::cleanup() {
    tester_.reset();
    window_.reset();
    grid_ = nullptr;
}

// A new grid has a header row and one empty data row, eight columns, its current cell at row 1,
// column 1, Arial at 9.75 points, and drawing on.
void TestGrid::initialShape() {
    QCOMPARE(grid_->Rows(), 2);
    QCOMPARE(grid_->Cols(), 8);
    QCOMPARE(rowOf(*grid_, 0), QStringList(8, QString()));
    QCOMPARE(rowOf(*grid_, 1), QStringList(8, QString()));
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(grid_->Col(), 1);
    QCOMPARE(grid_->font().family(), u"Arial"_s);
    QCOMPARE(grid_->font().pointSizeF(), 9.75);
    QVERIFY(grid_->Redraw());
}

// AddItem splits its text on tabs and fills columns from 0. Missing pieces leave cells empty,
// pieces past column 7 are dropped, and an empty text gives an empty row.
void TestGrid::addItemFillsColumns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("eight pieces")
        << u"\tA1\tS1\tName one\t1\\a-b-c.rtf\tEN\tRTF\t1"_s
        << QStringList{{},      u"A1"_s,  u"S1"_s, u"Name one"_s, u"1\\a-b-c.rtf"_s,
                       u"EN"_s, u"RTF"_s, u"1"_s};
    QTest::newRow("fewer pieces") << u"x\ty"_s
                                  << QStringList{u"x"_s, u"y"_s, {}, {}, {}, {}, {}, {}};
    QTest::newRow("empty pieces") << u"\t\t\tN\t"_s
                                  << QStringList{{}, {}, {}, u"N"_s, {}, {}, {}, {}};
    QTest::newRow("more pieces than columns")
        << u"0\t1\t2\t3\t4\t5\t6\t7\t8\t9"_s
        << QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
    QTest::newRow("empty text") << QString() << QStringList(8, QString());
    QTest::newRow("no tab") << u"alone"_s << QStringList{u"alone"_s, {}, {}, {}, {}, {}, {}, {}};
}

void TestGrid::addItemFillsColumns() {
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    // An earlier row, so the row under test lands at grid row 3: header 0, empty row 1, "first" 2.
    grid_->AddItem(u"\tfirst"_s);
    grid_->AddItem(text);
    QCOMPARE(grid_->Rows(), 4);
    QCOMPARE(rowOf(*grid_, 3), cells);
    // Rows before it are untouched.
    QCOMPARE(grid_->TextMatrix(2, 1), u"first"_s);
    QCOMPARE(rowOf(*grid_, 1), QStringList(8, QString()));
}

void TestGrid::removeItemAndRows() {
    for (int i = 1; i <= 4; ++i) {
        grid_->AddItem(u"\tP"_s + QString::number(i));
    }
    QCOMPARE(grid_->Rows(), 6);
    grid_->RemoveItem(1);  // the empty placeholder row
    QCOMPARE(grid_->Rows(), 5);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}));
    // Removes grid row 2, which holds P2; the rows after it move up one.
    grid_->RemoveItem(2);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"P1"_s, u"P3"_s, u"P4"_s}));

    // A changed row is a row like the others.
    grid_->setTextMatrix(2, 3, u"named"_s);
    QCOMPARE(rowOf(*grid_, 2), (QStringList{{}, u"P3"_s, {}, u"named"_s, {}, {}, {}, {}}));

    // setRows shrinks by dropping rows from the end and grows by adding empty rows, and AddItem
    // appends after those.
    grid_->setRows(2);
    QCOMPARE(grid_->Rows(), 2);
    QCOMPARE(grid_->TextMatrix(1, 1), u"P1"_s);
    grid_->setRows(4);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"P1"_s, {}, {}}));
    grid_->AddItem(u"\tP5"_s);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"P1"_s, {}, {}, u"P5"_s}));

    // The header row and the last data row stay.
    QCOMPARE(failureOf([&] { grid_->RemoveItem(0); }), failures::InvalidArgument);
    grid_->setRows(2);
    QCOMPARE(failureOf([&] { grid_->RemoveItem(1); }), failures::InvalidArgument);
    QCOMPARE(failureOf([&] { grid_->setRows(1); }), failures::InvalidArgument);
    QCOMPARE(grid_->Rows(), 2);
}

// Clear empties every cell, the header and record rows included, but keeps the row count (header,
// empty row, text row, record row: 4) and every column width, a hidden column included.
void TestGrid::clearKeepsShape() {
    RecordSource source;
    source.records = {{u"A"_s, u"S"_s, u"N"_s, u"p-f-s-x"_s, u"EN"_s, u"PDF"_s, 2}};
    grid_->setRowSource(&source);
    grid_->setTextMatrix(0, 1, u"Product"_s);
    grid_->AddItem(u"\tB\tT"_s);
    grid_->AddRecordRows({0});
    // Widths are in twips; a width of 0 hides the column.
    grid_->setColWidth(2, 4320);
    grid_->setColWidth(4, 0);
    grid_->Clear();
    QCOMPARE(grid_->Rows(), 4);
    for (int r = 0; r < grid_->Rows(); ++r) {
        QCOMPARE(rowOf(*grid_, r), QStringList(8, QString()));
    }
    QCOMPARE(grid_->ColWidth(2), 4320);
    QCOMPARE(grid_->ColWidth(4), 0);
    QVERIFY(grid_->isColumnHidden(4));
}

// A new grid has rows 0 and 1 and columns 0 to 7; each row goes one step outside on one side.
void TestGrid::outOfRange_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("row below the last") << 2 << 1;
    QTest::newRow("negative row") << -1 << 1;
    QTest::newRow("column 8") << 1 << 8;
    QTest::newRow("negative column") << 0 << -1;
}

void TestGrid::outOfRange() {
    QFETCH(int, row);
    QFETCH(int, column);
    // Reading and writing out of range both raise SubscriptOutOfRange.
    QCOMPARE(failureOf([&] { grid_->TextMatrix(row, column); }), failures::SubscriptOutOfRange);
    QCOMPARE(failureOf([&] { grid_->setTextMatrix(row, column, u"x"_s); }),
             failures::SubscriptOutOfRange);
}

// Rows that refer to records read exactly like the same records added as text, before and
// after a sort.
void TestGrid::recordRowsEqualTextRows() {
    RecordSource source;
    source.records = {
        {u"B-2"_s, u"S9"_s, u"Beta"_s, u"1\\b-F-S-x.pdf"_s, u"EN"_s, u"PDF"_s, 1},
        {u"a-1"_s, u"S10"_s, u"alpha"_s, u"2\\a-F-S-y.rtf"_s, u"DE"_s, u"RTF"_s, 2},
        {u""_s, u""_s, u"Gamma"_s, u""_s, u"FR"_s, u"HTML"_s, -3},
    };
    // A second grid holding the same records as text rows, with its own model tester.
    ResultsGrid texts;
    QAbstractItemModelTester textTester(texts.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (qsizetype i = 0; i < source.records.size(); ++i) {
        texts.AddItem(source.rowText(i));
    }
    grid_->setRowSource(&source);
    grid_->AddRecordRows({0, 1, 2});
    QCOMPARE(grid_->Rows(), texts.Rows());
    // For each last column of the range, both grids sort descending and then ascending, and after
    // each sort every row, the header included, must read the same in both.
    for (int column : {0, 1, 2, 7}) {
        for (ResultsGrid* g : {grid_, &texts}) {
            g->setColSel(column);
        }
        // Col() stays 1, so the sort keys on the columns from 1 to this one.
        for (int order : {2, 1}) {
            grid_->setSort(order);
            texts.setSort(order);
            for (int r = 0; r < texts.Rows(); ++r) {
                QCOMPARE(rowOf(*grid_, r), rowOf(texts, r));
            }
        }
    }
    // The last sort was ascending on columns 1 to 7; the empty placeholder row comes first.
    QCOMPARE(columnOf(*grid_, 1), (QStringList{{}, {}, u"a-1"_s, u"B-2"_s}));
}

// twipsX gives the pixel width this grid uses for a twips value. Column 0 takes a width too. Width
// 0 hides a column but keeps its text, and a positive width shows it again.
void TestGrid::widthsAndAlignment() {
    window_->show();
    grid_->AddItem(u"\tA\tB\tC\tD\tE\tF\t1"_s);
    grid_->setColWidth(1, 1440);
    QCOMPARE(grid_->ColWidth(1), 1440);
    QCOMPARE(grid_->columnWidth(1), twipsX(grid_, 1440));
    grid_->setColWidth(0, 250);
    QCOMPARE(grid_->columnWidth(0), twipsX(grid_, 250));
    QVERIFY(!grid_->isColumnHidden(0));

    grid_->setColWidth(4, 0);
    QVERIFY(grid_->isColumnHidden(4));
    QCOMPARE(grid_->TextMatrix(2, 4), u"D"_s);
    grid_->setColWidth(4, 720);
    QVERIFY(!grid_->isColumnHidden(4));

    grid_->setColAlignment(3, 1);
    QCOMPARE(grid_->ColAlignment(3), 1);
    // Model row 1 is grid row 2, the row added above. Alignment value 1 gives left and vertically
    // centred text. A column whose alignment was never set returns no alignment data.
    const QModelIndex index = grid_->model()->index(1, 3);
    QCOMPARE(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(!grid_->model()->index(1, 4).data(Qt::TextAlignmentRole).isValid());
}

// Redraw False is a batch: the view hears of nothing until one reset at the end, and the
// column layout survives that reset.
void TestGrid::redrawIsOneBatch() {
    window_->show();
    // Waits until the window is on screen, so the view has really laid out its columns.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The layout is set before the batch, so the test can check it survives the reset at the end.
    grid_->setColWidth(4, 0);
    grid_->setColWidth(1, 1440);
    QAbstractItemModel* model = grid_->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    // Turning Redraw off also turns off the widget's own updates.
    grid_->setRedraw(false);
    QVERIFY(!grid_->Redraw());
    QVERIFY(!grid_->updatesEnabled());
    grid_->Clear();
    grid_->setRows(2);
    for (int i = 0; i < 100; ++i) {
        grid_->AddItem(u"\tP"_s + QString::number(i));
    }
    grid_->RemoveItem(1);
    grid_->setTextMatrix(0, 1, u"Product"_s);
    // Clear keeps two rows and setRows(2) changes nothing. The hundred items make 102 rows, and
    // removing the empty row leaves 101.
    QCOMPARE(grid_->Rows(), 101);
    QCOMPARE(grid_->TextMatrix(1, 1), u"P0"_s);
    // While drawing is off the model signals nothing at all.
    QCOMPARE(inserted.count() + removed.count() + changed.count() + reset.count(), 0);

    grid_->setRedraw(true);
    QVERIFY(grid_->Redraw());
    QVERIFY(grid_->updatesEnabled());
    // Turning drawing back on sends exactly one reset. The model has 100 rows because the header
    // is not a model row, and the header text comes through headerData.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count() + removed.count() + changed.count(), 0);
    QCOMPARE(model->rowCount(), 100);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"Product"_s);
    QVERIFY(grid_->isColumnHidden(4));
    QCOMPARE(grid_->columnWidth(1), twipsX(grid_, 1440));

    // Setting it True again changes nothing.
    grid_->setRedraw(true);
    QCOMPARE(reset.count(), 1);
}

// Keys that read as numbers, with blanks around, a sign, a leading dot, leading zeros or an
// exponent, compare by value and come before other texts. An empty key comes first of all. Texts
// compare without regard to letter case, and descending is the reverse, except that equal keys
// keep their order.
void TestGrid::sortOrder_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("9 before 10 ascending")
        << QStringList{u"10"_s, u"9"_s} << 1 << QStringList{u"9"_s, u"10"_s};
    QTest::newRow("10 before 9 descending")
        << QStringList{u"9"_s, u"10"_s} << 2 << QStringList{u"10"_s, u"9"_s};
    QTest::newRow("numbers by value")
        << QStringList{u"2.5"_s, u"-3"_s, u"100"_s, u" 7 "_s, u"+4"_s, u".5"_s, u"007"_s} << 1
        << QStringList{u"-3"_s, u".5"_s, u"2.5"_s, u"+4"_s, u" 7 "_s, u"007"_s, u"100"_s};
    QTest::newRow("numbers before texts, empty first")
        << QStringList{u"abc"_s, u"12"_s, u""_s, u"12E3"_s, u"3"_s} << 1
        << QStringList{u""_s, u"3"_s, u"12"_s, u"12E3"_s, u"abc"_s};
    QTest::newRow("descending is the reverse")
        << QStringList{u"abc"_s, u"12"_s, u""_s, u"12E3"_s, u"3"_s} << 2
        << QStringList{u"abc"_s, u"12E3"_s, u"12"_s, u"3"_s, u""_s};
    QTest::newRow("texts ignore letter case")
        << QStringList{u"beta"_s, u"Alpha"_s, u"ALPHA2"_s, u"alpha1"_s, u"Beta1"_s} << 1
        << QStringList{u"Alpha"_s, u"alpha1"_s, u"ALPHA2"_s, u"beta"_s, u"Beta1"_s};
    // Keys equal but for letter case keep their order, in both directions.
    QTest::newRow("equal keys stay in order ascending")
        << QStringList{u"b"_s, u"B"_s, u"a"_s, u"b2"_s} << 1
        << QStringList{u"a"_s, u"b"_s, u"B"_s, u"b2"_s};
    QTest::newRow("equal keys stay in order descending")
        << QStringList{u"b"_s, u"B"_s, u"a"_s, u"b2"_s} << 2
        << QStringList{u"b2"_s, u"b"_s, u"B"_s, u"a"_s};
    // 7, 7.0 and 07 have the same value, so even in descending order they stay as given.
    QTest::newRow("equal numbers stay in order")
        << QStringList{u"7"_s, u"7.0"_s, u"07"_s} << 2 << QStringList{u"7"_s, u"7.0"_s, u"07"_s};
    // Long texts: the order goes on past any fixed number of characters.
    QTest::newRow("long texts with a long common start")
        << QStringList{u"SODIUM HYPOCHLORITE"_s, u"sodium hydroxide 50%"_s, u"SODIUM HYDROXIDE"_s,
                       u"Sodium Hydroxide 50%"_s}
        << 1
        << QStringList{u"SODIUM HYDROXIDE"_s, u"sodium hydroxide 50%"_s, u"Sodium Hydroxide 50%"_s,
                       u"SODIUM HYPOCHLORITE"_s};
    // A text that is the start of a longer one sorts below it, and ABCDEFGH equals abcdefgh, so in
    // descending order the equal pair keeps its given order.
    QTest::newRow("eight characters and one more")
        << QStringList{u"ABCDEFGHI"_s, u"ABCDEFGH"_s, u"abcdefgh"_s, u"ABCDEFG"_s} << 2
        << QStringList{u"ABCDEFGHI"_s, u"ABCDEFGH"_s, u"abcdefgh"_s, u"ABCDEFG"_s};
    // The bare sixteen Xs come first as a prefix. Then "a" and "A" tie and keep their given order,
    // and "B" comes last.
    QTest::newRow("differing after sixteen characters")
        << QStringList{u"XXXXXXXXXXXXXXXXa"_s, u"xxxxxxxxxxxxxxxxB"_s, u"XXXXXXXXXXXXXXXXA"_s,
                       u"XXXXXXXXXXXXXXXX"_s}
        << 1
        << QStringList{u"XXXXXXXXXXXXXXXX"_s, u"XXXXXXXXXXXXXXXXa"_s, u"XXXXXXXXXXXXXXXXA"_s,
                       u"xxxxxxxxxxxxxxxxB"_s};
    // None of these reads as a number, so all compare as text character by character: '-', '.',
    // then "1" followed by a blank, a comma or a dot.
    QTest::newRow("not numbers") << QStringList{u"1.2.3"_s, u"1,5"_s, u"-"_s, u"."_s, u"1 2"_s} << 1
                                 << QStringList{u"-"_s, u"."_s, u"1 2"_s, u"1,5"_s, u"1.2.3"_s};
    // Letters compare by their capitals, and É as a capital comes after Z, so "z" sorts first. Éa
    // and éb tie on the É, so "a" before "b" decides.
    QTest::newRow("accented letters by their capitals")
        << QStringList{u"\u00E9b"_s, u"\u00C9a"_s, u"z"_s} << 1
        << QStringList{u"z"_s, u"\u00C9a"_s, u"\u00E9b"_s};
}

// Each key goes in column 1 and the empty row is removed, so only the keys are sorted. With ColSel
// equal to Col, column 1 alone is the key.
void TestGrid::sortOrder() {
    QFETCH(QStringList, keys);
    QFETCH(int, order);
    QFETCH(QStringList, sorted);
    for (const QString& key : keys) {
        grid_->AddItem(u"\t"_s + key);
    }
    grid_->RemoveItem(1);
    grid_->setColSel(1);
    grid_->setSort(order);
    QCOMPARE(columnOf(*grid_, 1), sorted);
}

// Many random texts, numbers and look-alikes: every neighbour pair after the sort is in the
// generic order, and pairs with equal keys are in their old order.
void TestGrid::sortAgreesWithGenericOrder_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("rows");
    // "long": texts of up to twelve pieces, read block after block, with pairs of surrogates
    // across the blocks' edges.
    // "many": enough rows for the sort to take both cores.
    for (const QString& rows :
         {u"text"_s, u"strings"_s, u"utf-8"_s, u"utf-8 long"_s, u"utf-8 long many"_s}) {
        QTest::addRow("%s, ascending", qPrintable(rows)) << 1 << rows;
        QTest::addRow("%s, descending", qPrintable(rows)) << 2 << rows;
    }
}

// Many random texts, numbers and look-alikes, as rows of text, as record rows of a source
// that gives strings, and of one that gives UTF-8: every neighbour pair after the sort is in
// the generic order, and pairs with equal keys are in their old order.
void TestGrid::sortAgreesWithGenericOrder() {
    QFETCH(int, order);
    QFETCH(QString, rows);
    const QStringList pieces = {u"a"_s,      u"A"_s,      u"b"_s,          u"1"_s,
                                u"9"_s,      u"10"_s,     u"."_s,          u"-"_s,
                                u" "_s,      u"\u00E9"_s, u"\u00C9"_s,     u"ABCDEFGH"_s,
                                u"\u00AE"_s, u"\u00DF"_s, u"\U0001D11E"_s, u"\u20AC"_s};
    // A fixed seed, so a failing run gives the same rows every time.
    QRandomGenerator random(7);
    KeySource source;
    source.utf8 = rows.startsWith(u"utf-8"_s);
    // bounded(most) picks from 0 to most-1 pieces, so a key has up to 4 or up to 12 pieces, and
    // empty keys occur.
    const int most = rows.contains(u"long"_s) ? 13 : 5;
    QList<quint32> keys;
    // Drawing is off while the rows are added, and turned on again before the sort.
    grid_->setRedraw(false);
    const int total = rows.endsWith(u"many"_s) ? 70000 : 3000;
    for (int i = 0; i < total; ++i) {
        QString key;
        const int count = int(random.bounded(most));
        for (int p = 0; p < count; ++p) {
            key += pieces.at(random.bounded(pieces.size()));
        }
        source.add(key, i);
        if (rows == u"text"_s) {
            // Column 2 holds i as text, just as KeySource gives the key for record rows, so the
            // tie check reads the same in both.
            grid_->AddItem(u"\t"_s + key + u'\t' + QString::number(i));
        } else {
            // Record rows are added only for the source kinds; for "text" this list stays empty.
            keys << quint32(i);
        }
    }
    grid_->setRowSource(&source);
    grid_->AddRecordRows(keys);
    grid_->RemoveItem(1);
    grid_->setRedraw(true);
    grid_->setColSel(1);
    grid_->setSort(order);
    // Multiplying by the sign lets one compareGeneric check serve both orders.
    const int sign = order == 1 ? 1 : -1;
    for (int r = 1; r + 1 < grid_->Rows(); ++r) {
        const QString a = grid_->TextMatrix(r, 1);
        const QString b = grid_->TextMatrix(r + 1, 1);
        const int c = sign * compareGeneric(a, b);
        // A positive c means the pair is out of order. With c of 0 the keys are equal, and column
        // 2 must still rise, which shows the rows kept their old order.
        if (c > 0 ||
            (c == 0 && grid_->TextMatrix(r, 2).toInt() > grid_->TextMatrix(r + 1, 2).toInt())) {
            QFAIL(qPrintable(
                u"rows %1 and %2 out of order: \"%3\", \"%4\""_s.arg(r).arg(r + 1).arg(a, b)));
        }
    }
    // Every row is still there, once.
    QStringList after = columnOf(*grid_, 1);
    after.sort();
    QStringList before = source.texts;
    before.sort();
    QCOMPARE(after, before);
}

// The key is column 1 without regard to case, then column 2 by value. Ascending: a and A with 10
// tie and keep their order (second, fourth), then b with 2 (first, fifth), then b with 10 (third).
// Descending reverses the groups but not the order within a tie.
void TestGrid::sortOverColumnRange() {
    // Keys on columns 1 to 2; equal keys keep their order in both directions.
    const QStringList rows = {u"\tb\t2\tfirst"_s, u"\ta\t10\tsecond"_s, u"\tb\t10\tthird"_s,
                              u"\tA\t10\tfourth"_s, u"\tb\t2\tfifth"_s};
    for (const QString& row : rows) {
        grid_->AddItem(row);
    }
    grid_->RemoveItem(1);
    grid_->setColSel(2);
    // setColSel sets only the end of the range; the current column stays 1.
    QCOMPARE(grid_->Col(), 1);
    grid_->setSort(1);
    QCOMPARE(columnOf(*grid_, 3),
             (QStringList{u"second"_s, u"fourth"_s, u"first"_s, u"fifth"_s, u"third"_s}));
    grid_->setSort(2);
    QCOMPARE(columnOf(*grid_, 3),
             (QStringList{u"third"_s, u"first"_s, u"fifth"_s, u"second"_s, u"fourth"_s}));
}

void TestGrid::sortMovesWholeRowsAndCurrent() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    grid_->setTextMatrix(0, 1, u"Product"_s);
    grid_->AddItem(u"\tB\tsku-b\tname-b\tpath-b\tEN\tRTF\t1"_s);
    grid_->AddItem(u"\tA\tsku-a\tname-a\tpath-a\tDE\tPDF\t2"_s);
    grid_->RemoveItem(1);
    // The user chooses the row of B, then sorts ascending: B's row moves, and stays chosen.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 1, 3));
    QCOMPARE(grid_->Row(), 1);
    grid_->setColSel(1);
    grid_->setSort(1);
    // The header row does not take part in the sort.
    QCOMPARE(rowOf(*grid_, 0), (QStringList{{}, u"Product"_s, {}, {}, {}, {}, {}, {}}));
    QCOMPARE(
        rowOf(*grid_, 1),
        (QStringList{{}, u"A"_s, u"sku-a"_s, u"name-a"_s, u"path-a"_s, u"DE"_s, u"PDF"_s, u"2"_s}));
    QCOMPARE(
        rowOf(*grid_, 2),
        (QStringList{{}, u"B"_s, u"sku-b"_s, u"name-b"_s, u"path-b"_s, u"EN"_s, u"RTF"_s, u"1"_s}));
    // The current row follows B's row to its new place, row 2.
    QCOMPARE(grid_->Row(), 2);
}

// The document of a row holds the texts of its cells, hidden ones included, whether the row
// refers to a record, was given as text or was changed since; a sort moves it with its row.
void TestGrid::documentOfARowIsItsCells() {
    // A text row, a record row, and a text row with nine pieces (the ninth is dropped), with the
    // empty row removed. After that the third data row gets column 6 changed by hand.
    RecordSource source;
    source.records = {{u"R1"_s, u"S1"_s, u"Record"_s, u"SDS\\r1.rtf"_s, u"EN"_s, u"RTF"_s, -2}};
    grid_->setRowSource(&source);
    grid_->AddItem(u"\tT1\t\tText row\tHTML\\t1.htm\tDE\tHTML\t3"_s);
    grid_->AddRecordRows({0});
    grid_->AddItem(u"\tV1\tS3\tVolume text\tv.pdf\tFR\tPDF\ttwo\textra"_s);
    grid_->RemoveItem(1);
    grid_->setTextMatrix(3, 6, u"pdf"_s);
    // documentAt takes model rows, so grid row r is documentAt(r - 1).
    const ResultsGridModel& model = *grid_->gridModel();
    const auto cellsOf = [&](int row) {
        return DocumentRef{grid_->TextMatrix(row, 1), grid_->TextMatrix(row, 2),
                           grid_->TextMatrix(row, 3), grid_->TextMatrix(row, 4),
                           grid_->TextMatrix(row, 5), grid_->TextMatrix(row, 6),
                           grid_->TextMatrix(row, 7)};
    };
    // An empty SKU piece reads as a null QString, and the volume stays text, as with "-2" and
    // "two" below.
    QCOMPARE(model.documentAt(0), (DocumentRef{u"T1"_s, QString(), u"Text row"_s, u"HTML\\t1.htm"_s,
                                               u"DE"_s, u"HTML"_s, u"3"_s}));
    QCOMPARE(model.documentAt(1), (DocumentRef{u"R1"_s, u"S1"_s, u"Record"_s, u"SDS\\r1.rtf"_s,
                                               u"EN"_s, u"RTF"_s, u"-2"_s}));
    QCOMPARE(model.documentAt(2), (DocumentRef{u"V1"_s, u"S3"_s, u"Volume text"_s, u"v.pdf"_s,
                                               u"FR"_s, u"pdf"_s, u"two"_s}));
    grid_->setColSel(1);
    // After each sort, each row's document must still equal its cells, so documents move with
    // their rows.
    for (const int order : {2, 1}) {
        grid_->setSort(order);
        for (int row = 1; row < grid_->Rows(); ++row) {
            QCOMPARE(model.documentAt(row - 1), cellsOf(row));
        }
    }
}

// The current row's document, unless the current cell is empty: then nothing, even when the
// row's other cells hold a document.
void TestGrid::currentDocumentNeedsTheCurrentCell() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // On a new grid the current cell is in the empty row, so there is no document.
    QVERIFY(!grid_->currentDocument());  // the empty row of a new grid
    grid_->AddItem(u"\tA1\t\tNo SKU\ta.pdf\tEN\tPDF\t1"_s);
    grid_->AddItem(u"\tA2\tS2\tSecond\tb.rtf\tDE\tRTF\t2"_s);
    grid_->RemoveItem(1);
    // Clicking grid row 2 makes it current; its document is model row 1, with path b.rtf.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 2, 3));
    QCOMPARE(grid_->currentDocument(), grid_->gridModel()->documentAt(1));
    QCOMPARE(grid_->currentDocument()->path, u"b.rtf"_s);
    // Column 2 of row 1 is the empty SKU, so there is no document even though the row has one.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 1, 2));
    QCOMPARE(grid_->Col(), 2);
    QVERIFY(!grid_->currentDocument());
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 1, 1));
    // The current cell in column 1 is not empty, so the row's document is back, and its product
    // name is column 3.
    QCOMPARE(grid_->currentDocument()->productName, u"No SKU"_s);
}

// A header click emits Click and sets MouseRow to 0 and Col to the clicked column, but leaves Row
// alone.
void TestGrid::headerClick() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    grid_->AddItem(u"\tA\tB\tC\tD\tE"_s);
    QSignalSpy clicks(grid_, &ResultsGrid::Click);
    QSignalSpy doubles(grid_, &ResultsGrid::DblClick);
    QWidget* header = grid_->horizontalHeader()->viewport();

    QTest::mouseClick(header, Qt::LeftButton, {}, headerCell(*grid_, 3));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(grid_->MouseRow(), 0);
    QCOMPARE(grid_->Col(), 3);
    QCOMPARE(grid_->Row(), 1);

    QTest::mouseClick(header, Qt::LeftButton, {}, headerCell(*grid_, 5));
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(grid_->Col(), 5);

    // The fixed column never becomes current: its header makes the first column current.
    QTest::mouseClick(header, Qt::LeftButton, {}, headerCell(*grid_, 0));
    QCOMPARE(grid_->Col(), 1);

    // A double click on the header is one click, and opens nothing.
    clicks.clear();
    QTest::mouseClick(header, Qt::LeftButton, {}, headerCell(*grid_, 2));
    QTest::mouseDClick(header, Qt::LeftButton, {}, headerCell(*grid_, 2));
    QTest::mouseRelease(header, Qt::LeftButton, {}, headerCell(*grid_, 2));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(doubles.count(), 0);
}

// A cell click emits Click and sets MouseRow, Row and Col to that cell.
void TestGrid::cellClicksAndDoubleClick() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    grid_->AddItem(u"\tA1\tS1\tN1"_s);
    grid_->AddItem(u"\tA2\tS2\tN2"_s);
    grid_->RemoveItem(1);
    QSignalSpy clicks(grid_, &ResultsGrid::Click);
    QSignalSpy doubles(grid_, &ResultsGrid::DblClick);

    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 2, 3));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(grid_->MouseRow(), 2);
    QCOMPARE(grid_->Row(), 2);
    QCOMPARE(grid_->Col(), 3);
    QCOMPARE(grid_->TextMatrix(grid_->Row(), grid_->Col()), u"N2"_s);

    // A click on the fixed column chooses the row but leaves column 0 out of Col.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 1, 0));
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(grid_->Col(), 1);

    // A double click as the window system delivers it: one Click, one DblClick.
    clicks.clear();
    // The first click gives a Click. The press that follows it gives none, and the double click
    // and release give one DblClick, and the row stays current.
    const QPoint p = cell(*grid_, 2, 1);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, p);
    QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(grid_->Row(), 2);

    // The next single click is a Click again.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(clicks.count(), 2);
    // Other buttons are no Click.
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, p);
    QCOMPARE(clicks.count(), 2);
}

// MouseRow follows the pointer, and over the header it is 0. QTRY_COMPARE waits because move
// events arrive later.
void TestGrid::mouseRowFollowsPointer() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    for (int i = 0; i < 3; ++i) {
        grid_->AddItem(u"\tP"_s + QString::number(i));
    }
    QSignalSpy moves(grid_, &ResultsGrid::MouseMove);
    QTest::mouseMove(grid_->viewport(), cell(*grid_, 3, 1));
    QTRY_COMPARE(grid_->MouseRow(), 3);
    QTest::mouseMove(grid_->horizontalHeader()->viewport(), headerCell(*grid_, 1));
    QTRY_COMPARE(grid_->MouseRow(), 0);
    QTest::mouseMove(grid_->viewport(), cell(*grid_, 2, 2));
    QTRY_COMPARE(grid_->MouseRow(), 2);
    QVERIFY(moves.count() >= 3);
    // Below the last row is no header.
    QTest::mouseMove(grid_->viewport(), QPoint(5, grid_->viewport()->height() - 2));
    // Below the last row, MouseRow is the last row, not 0.
    QTRY_COMPARE(grid_->MouseRow(), grid_->Rows() - 1);
}

// KeyPress reports the key as a character code: Return and Enter both give 13, and A without Shift
// gives 'a'. Down emits no KeyPress, so three signals in all.
void TestGrid::keys() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    grid_->AddItem(u"\tA1"_s);
    grid_->AddItem(u"\tA2"_s);
    grid_->RemoveItem(1);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 1, 1));
    QSignalSpy keys(grid_, &ResultsGrid::KeyPress);
    QSignalSpy activated(grid_, &QAbstractItemView::activated);

    QTest::keyClick(grid_, Qt::Key_Return);
    QTest::keyClick(grid_, Qt::Key_Enter);
    QTest::keyClick(grid_, Qt::Key_A);
    QTest::keyClick(grid_, Qt::Key_Down);
    QCOMPARE(keys.count(), 3);
    QCOMPARE(keys.at(0).at(0).toInt(), 13);
    QCOMPARE(keys.at(1).at(0).toInt(), 13);
    QCOMPARE(keys.at(2).at(0).toInt(), int('a'));
    // The grid still handles its keys: Enter activates the row, Down moves to the next.
    QCOMPARE(activated.count(), 2);
    QCOMPARE(grid_->Row(), 2);
}

void TestGrid::focus() {
    window_->show();
    // Focus events need an active window, not just a shown one.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* edit = window_->findChild<QLineEdit*>(u"edit"_s);
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QSignalSpy got(grid_, &ResultsGrid::GotFocus);
    QSignalSpy lost(grid_, &ResultsGrid::LostFocus);

    // Tab from the edit enters the grid once, emitting GotFocus and no LostFocus.
    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_VERIFY(grid_->hasFocus());
    QCOMPARE(got.count(), 1);
    QCOMPARE(lost.count(), 0);

    // Tab leaves the grid for the next control instead of moving between cells.
    QTest::keyClick(grid_, Qt::Key_Tab);
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(lost.count(), 1);

    // A mouse click brings focus back to the grid and a second GotFocus; clicking the edit takes
    // it away again.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell(*grid_, 1, 1));
    QTRY_VERIFY(grid_->hasFocus());
    QCOMPARE(got.count(), 2);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(lost.count(), 2);
}

ORVANE_TEST_MAIN(TestGrid)
#include "test_grid.moc"
