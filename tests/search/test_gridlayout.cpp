/*
 * Tests how SetGrid lays out the results grid's columns and how SortGrid, triggered by a click on
 * the header row, sorts, toggles direction and reports its outcome. Each test starts from init,
 * which builds a window holding a ResultsGrid and a message label and applies SetGrid once. A
 * shared sortedDescending_ flag is passed to every SortGrid call, so consecutive header clicks on
 * any columns alternate the direction. A model tester watches the grid's model the whole time, and
 * FailingSource drives the failure path through the grid's row source.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "platform/Failure.h"
#include "platform/ui/Twips.h"
#include "search/ui/GridLayout.h"
#include "search/ui/ResultsGrid.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Row 0 is the header, so the collected cells are the data rows only, top to bottom.
QStringList columnOf(const ResultsGrid& grid, int column) {
    QStringList cells;
    for (int r = 1; r < grid.Rows(); ++r) {
        cells << grid.TextMatrix(r, column);
    }
    return cells;
}

// A row source that can be made to fail, as a source over a damaged store would.
class FailingSource final : public GridRowSource {
public:
    // Set from the test, and cleared by the scripted desktop's message hook, so a failure affects
    // only the sort that was running.
    bool failing = false;
    QString cell(quint32 key, int column) const override {
        if (failing) {
            raise(failures::SubscriptOutOfRange);
        }
        // Only column 1 gets text, "K" followed by the key, so key 2 reads "K2".
        return column == 1 ? u"K"_s + QString::number(key) : QString();
    }
};

}  // namespace

class TestGridLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setGridWritesColumnTable_data();
    void setGridWritesColumnTable();
    void headerClicksSortAndToggle_data();
    void headerClicksSortAndToggle();
    void dataRowClickDoesNotSort();
    void gridWithoutMatchesStillSorts();
    void afterClearTheMessageNamesNothing();
    void failureIsReported();

private:
    void fill();
    void clickHeader(int column);

    // Owns the grid and the label, which are parented to it; grid_ and lblMsg_ only point into it.
    std::unique_ptr<QWidget> window_;
    ResultsGrid* grid_ = nullptr;
    QLabel* lblMsg_ = nullptr;
    // The direction toggle handed to SortGrid; starting false means the first sort is descending.
    bool sortedDescending_ = false;
    // Checks the grid's model for consistency on every change while a test runs.
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

void TestGridLayout::init() {
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    grid_ = new ResultsGrid(window_.get());
    lblMsg_ = new QLabel(window_.get());
    layout->addWidget(grid_);
    layout->addWidget(lblMsg_);
    window_->resize(1200, 400);
    sortedDescending_ = false;
    // As the window wires it: a click on the grid sorts when it was on the header row.
    connect(grid_, &ResultsGrid::Click, this, [this] {
        if (grid_->MouseRow() == 0) {
            SortGrid(
                *grid_, [this](const QString& text) { lblMsg_->setText(text); }, sortedDescending_);
        }
    });
    // Created before SetGrid so the model changes SetGrid makes are checked too.
    tester_ = std::make_unique<QAbstractItemModelTester>(
        grid_->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    SetGrid(*grid_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestGridLayout::cleanup() {
    // Dropped before the window so the tester never outlives the model it watches.
    tester_.reset();
    window_.reset();
}

// Rows as a search leaves them.
void TestGridLayout::fill() {
    // The leading tab leaves column 0, the fixed column, empty in each row.
    grid_->AddItem(u"\tB20\t10\tbeta\tp1\tEN\tRTF\t1"_s);
    grid_->AddItem(u"\ta100\t9\tAlpha\tp2\tDE\tPDF\t2"_s);
    grid_->AddItem(u"\tC3\t100\tgamma\tp3\tFR\tHTML\t1"_s);
    // Removes the row that sits in row 1 before the adds, so the three added rows are rows 1 to 3
    // in the order B20, a100, C3.
    grid_->RemoveItem(1);
}

void TestGridLayout::clickHeader(int column) {
    QHeaderView* header = grid_->horizontalHeader();
    // Aims at the middle of the section; sectionViewportPosition accounts for scrolling, so only
    // visible columns can be clicked.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void TestGridLayout::setGridWritesColumnTable_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");  // 0: not set

    // Widths are in twips; 0 means the column is hidden, and alignment 0 means none was set.
    QTest::newRow("fixed") << 0 << QString() << 250 << 0;
    QTest::newRow("product") << 1 << u"Product"_s << 1440 << 1;
    QTest::newRow("sku") << 2 << u"Product SKU"_s << 4320 << 1;
    QTest::newRow("name") << 3 << u"Product Name"_s << 4320 << 1;
    QTest::newRow("path") << 4 << u"Path"_s << 0 << 0;
    QTest::newRow("language") << 5 << u"Language"_s << 1440 << 1;
    QTest::newRow("type") << 6 << u"Type"_s << 0 << 0;
    QTest::newRow("volume") << 7 << u"Volume"_s << 0 << 1;
}

void TestGridLayout::setGridWritesColumnTable() {
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(int, width);
    QFETCH(int, alignment);
    fill();
    const QStringList before = columnOf(*grid_, column);
    // A second SetGrid over filled rows, to show it rewrites only the header row and the column
    // settings.
    SetGrid(*grid_);
    QCOMPARE(grid_->TextMatrix(0, column), header);
    QCOMPARE(grid_->ColWidth(column), width);
    QCOMPARE(grid_->isColumnHidden(column), width == 0);
    if (width > 0) {
        // A width of 1440 twips converts to pixels for this grid through twipsX.
        QCOMPARE(grid_->columnWidth(column), twipsX(grid_, width));
    }
    QCOMPARE(grid_->ColAlignment(column), alignment);
    QCOMPARE(grid_->model()->headerData(column, Qt::Horizontal).toString(), header);
    // Data rows are untouched, hidden columns included.
    QCOMPARE(columnOf(*grid_, column), before);
}

void TestGridLayout::headerClicksSortAndToggle_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("descending");

    // Product keys compare without regard to case, so a100 sorts as the lowest.
    QTest::newRow("first click sorts descending")
        << QList<int>{1} << u"Sorted Descending by Product"_s << 1
        << QStringList{u"C3"_s, u"B20"_s, u"a100"_s} << true;
    QTest::newRow("second click sorts ascending")
        << QList<int>{1, 1} << u"Sorted Ascending by Product"_s << 1
        << QStringList{u"a100"_s, u"B20"_s, u"C3"_s} << false;
    // Clicking column 5 after column 1 gives ascending, because the flag is not reset per column.
    QTest::newRow("the toggle is shared by all columns")
        << QList<int>{1, 5} << u"Sorted Ascending by Language"_s << 5
        << QStringList{u"DE"_s, u"EN"_s, u"FR"_s} << false;
    // Clicking column 3 first flips the flag to descending, so the click on column 2 sorts
    // ascending; text order would put 10 before 9.
    QTest::newRow("numbers by value: 9 before 10")
        << QList<int>{3, 2} << u"Sorted Ascending by Product SKU"_s << 2
        << QStringList{u"9"_s, u"10"_s, u"100"_s} << false;
    QTest::newRow("third click descending again")
        << QList<int>{3, 3, 3} << u"Sorted Descending by Product Name"_s << 3
        << QStringList{u"gamma"_s, u"beta"_s, u"Alpha"_s} << true;
}

void TestGridLayout::headerClicksSortAndToggle() {
    QFETCH(QList<int>, clicks);
    QFETCH(QString, message);
    QFETCH(int, keyColumn);
    QFETCH(QStringList, keys);
    QFETCH(bool, descending);
    fill();
    for (int column : clicks) {
        clickHeader(column);
    }
    QCOMPARE(lblMsg_->text(), message);
    QCOMPARE(columnOf(*grid_, keyColumn), keys);
    QCOMPARE(sortedDescending_, descending);
    // Whole rows move; the hidden columns go with them.
    const int alpha = int(columnOf(*grid_, 1).indexOf(u"a100"_s)) + 1;
    QCOMPARE(grid_->TextMatrix(alpha, 4), u"p2"_s);
    QCOMPARE(grid_->TextMatrix(alpha, 6), u"PDF"_s);
    QCOMPARE(grid_->TextMatrix(alpha, 7), u"2"_s);
    QCOMPARE(grid_->TextMatrix(0, 1), u"Product"_s);
}

void TestGridLayout::dataRowClickDoesNotSort() {
    fill();
    lblMsg_->setText(u"Search found 3 documents"_s);
    // Model row 1 is grid row 2, a100, since grid row 0 is shown by the header, as MouseRow
    // confirms.
    const QPoint at = grid_->visualRect(grid_->model()->index(1, 1)).center();
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(grid_->MouseRow(), 2);
    QCOMPARE(lblMsg_->text(), u"Search found 3 documents"_s);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"B20"_s, u"a100"_s, u"C3"_s}));
    QCOMPARE(sortedDescending_, false);
}

void TestGridLayout::gridWithoutMatchesStillSorts() {
    // SetGrid alone leaves the header row and one data row.
    QCOMPARE(grid_->Rows(), 2);
    clickHeader(1);
    QCOMPARE(lblMsg_->text(), u"Sorted Descending by Product"_s);
    QCOMPARE(sortedDescending_, true);
    QCOMPARE(grid_->Rows(), 2);
}

void TestGridLayout::afterClearTheMessageNamesNothing() {
    fill();
    grid_->Clear();
    clickHeader(3);
    // Clear also empties the header row, so the message ends with an empty column name while the
    // toggle still flips.
    QCOMPARE(lblMsg_->text(), u"Sorted Descending by "_s);
    clickHeader(1);
    QCOMPARE(lblMsg_->text(), u"Sorted Ascending by "_s);
}

// A failure stops the sort where it happened and is reported with the step's number; what
// was done before stays done, nothing after it is done.
void TestGridLayout::failureIsReported() {
    test::ScriptedDesktop desktop;
    FailingSource source;
    grid_->setRowSource(&source);
    // Adds rows for keys 2 and 1; the RemoveItem that follows removes the row sitting in row 1
    // before them, leaving K2 above K1.
    grid_->AddRecordRows({2, 1});
    grid_->RemoveItem(1);
    lblMsg_->setText(u"before"_s);
    // Clearing the flag when the failure is reported means the next click sorts normally unless
    // the test sets it again.
    desktop.onMessage = [&](const QString&) { source.failing = false; };

    source.failing = true;
    clickHeader(1);
    // The trailing number is the step that failed; the flag, the label and the row order all show
    // the sort stopped there.
    QCOMPARE(desktop.messages(), QStringList{u"9 Sort Grid Subscript out of range 128"_s});
    QCOMPARE(sortedDescending_, false);
    QCOMPARE(lblMsg_->text(), u"before"_s);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"K2"_s, u"K1"_s}));

    sortedDescending_ = true;
    source.failing = true;
    clickHeader(1);
    // Starting from true, the sort heads ascending and fails at a different step; the flag still
    // does not flip.
    QCOMPARE(desktop.messages().last(), u"9 Sort Grid Subscript out of range 120"_s);
    QCOMPARE(sortedDescending_, true);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"K2"_s, u"K1"_s}));

    // The hook cleared failing, so this click succeeds: no new message, ascending order, and the
    // flag flips to false.
    clickHeader(1);
    QCOMPARE(desktop.messages().size(), 2);
    QCOMPARE(columnOf(*grid_, 1), (QStringList{u"K1"_s, u"K2"_s}));
    QCOMPARE(lblMsg_->text(), u"Sorted Ascending by Product"_s);
}

ORVANE_TEST_MAIN(TestGridLayout)
#include "test_gridlayout.moc"
