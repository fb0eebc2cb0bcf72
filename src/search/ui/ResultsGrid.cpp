// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "search/ui/ResultsGrid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "platform/Failure.h"
#include "platform/ui/Twips.h"

namespace orvane {

namespace {

// The width a column has until the program sets one.
constexpr int kDefaultWidthTwips = 960;

// Alignment values 0 to 8: left, centre, right, each at the top, centred or at the bottom.
Qt::Alignment alignmentOf(int value) {
    // Maps an alignment value from 0 to 8 onto a column and a row of these two tables: value / 3
    // picks the horizontal flag and value % 3 the vertical one. For example, 1 gives horizontal[0]
    // and vertical[1], which is left and vertically centred. setColAlignment checks the 0 to 8
    // range before it calls this.
    static constexpr Qt::AlignmentFlag horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter,
                                                       Qt::AlignRight};
    static constexpr Qt::AlignmentFlag vertical[] = {Qt::AlignTop, Qt::AlignVCenter,
                                                     Qt::AlignBottom};
    return horizontal[value / 3] | vertical[value % 3];
}

// These are the reasons Qt gives when the whole window is activated or deactivated, or when a
// popup takes the focus. The focus handlers below send no signal for them.
bool isWindowFocusChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

// The model is created with this grid as its Qt parent, so the grid deletes it.
ResultsGrid::ResultsGrid(QWidget* parent) : QTableView(parent), model_(new ResultsGridModel(this)) {
    setModel(model_);
    // The grid starts with one data row, so Rows() is 2 from the start. That is the lowest count
    // setRows accepts.
    model_->resizeDataRows(1);

    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSizeF(9.75);
    gridFont.setWeight(QFont::Normal);
    setFont(gridFont);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click or an arrow key selects one row as ever; Shift and Ctrl take in more rows for
    // copying, while the current row stays the one that opens.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control, as in the rest of the window.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is fixed at the font's height plus 6 pixels, so every row has the same height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    // The filter lets eventFilter see the mouse on the header. Mouse tracking is on so that moves
    // arrive even with no button held.
    header->viewport()->installEventFilter(this);
    // Pressing a header cell makes its column the current column; section 0 (the fixed column)
    // becomes 1. If there is a current cell, it moves to that column in the same row without
    // changing the selection.
    connect(header, &QHeaderView::sectionPressed, this, [this](int section) {
        col_ = std::max(1, section);
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            selectionModel()->setCurrentIndex(model_->index(current.row(), col_),
                                              QItemSelectionModel::NoUpdate);
        }
    });
    // sectionClicked comes on release. If a header double click came before it, eventFilter has
    // set skipNextRelease_, and that release is swallowed here instead of becoming a second Click.
    connect(header, &QHeaderView::sectionClicked, this, [this](int) {
        if (skipNextRelease_) {
            skipNextRelease_ = false;
            return;
        }
        emit Click();
    });

    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    // Every column starts at the default width. applyWidths then sends each one through
    // setColWidth, which also shows the column and converts the width to pixels.
    widths_.fill(kDefaultWidthTwips);
    applyWidths();
}

ResultsGrid::~ResultsGrid() = default;

void ResultsGrid::checkRow(int row) const {
    // Row 0 (the header) passes this check. Only rows below 0 or at Rows() and beyond raise the
    // error.
    if (row < 0 || row >= Rows()) {
        orvane::raise(failures::SubscriptOutOfRange);
    }
}

void ResultsGrid::checkColumn(int column) const {
    if (column < 0 || column >= Cols()) {
        orvane::raise(failures::SubscriptOutOfRange);
    }
}

int ResultsGrid::Rows() const {
    // The model holds only data rows, and the header row is counted here. So model row r is grid
    // row r + 1 everywhere in this class.
    return model_->dataRows() + 1;
}

void ResultsGrid::setRows(int rows) {
    // Fewer than 2 rows would leave no data row. setRows(5) keeps the header and 4 data rows.
    if (rows < 2) {
        orvane::raise(failures::InvalidArgument);
    }
    model_->resizeDataRows(rows - 1);
}

int ResultsGrid::Cols() const {
    return ResultsGridModel::kColumns;
}

int ResultsGrid::Row() const {
    const QModelIndex current = currentIndex();
    // Turns the model row back into a grid row. With no current cell this gives 1, the first data
    // row.
    return current.isValid() ? current.row() + 1 : 1;
}

int ResultsGrid::Col() const {
    // Both writers of col_ keep it at 1 or above.
    return col_;
}

void ResultsGrid::setColSel(int column) {
    checkColumn(column);
    colSel_ = column;
}

int ResultsGrid::ColSel() const {
    return colSel_;
}

int ResultsGrid::MouseRow() const {
    return mouseRow_;
}

QString ResultsGrid::TextMatrix(int row, int column) const {
    checkRow(row);
    checkColumn(column);
    // For example, TextMatrix(3, 2) reads model row 2, column 2, while row 0 reads the header
    // text.
    return row == 0 ? model_->header(column) : model_->text(row - 1, column);
}

void ResultsGrid::setTextMatrix(int row, int column, const QString& text) {
    checkRow(row);
    checkColumn(column);
    if (row == 0) {
        model_->setHeader(column, text);
    } else {
        model_->setText(row - 1, column, text);
    }
}

void ResultsGrid::setColWidth(int column, int twips) {
    checkColumn(column);
    if (twips < 0) {
        orvane::raise(failures::InvalidArgument);
    }
    // The width is stored as given, 0 included, so ColWidth and shownColumns read the same value
    // that hid the column.
    widths_[size_t(column)] = twips;
    if (twips == 0) {
        setColumnHidden(column, true);
    } else {
        setColumnHidden(column, false);
        setColumnWidth(column, twipsX(this, twips));
    }
}

int ResultsGrid::ColWidth(int column) const {
    checkColumn(column);
    return widths_[size_t(column)];
}

// Applies the stored widths again, for example after a model reset.
void ResultsGrid::applyWidths() {
    for (int column = 0; column < Cols(); ++column) {
        setColWidth(column, widths_[size_t(column)]);
    }
}

void ResultsGrid::setColAlignment(int column, int alignment) {
    checkColumn(column);
    if (alignment < 0 || alignment > 8) {
        orvane::raise(failures::InvalidArgument);
    }
    // The number is kept so ColAlignment can return it, and the model gets the matching Qt flags.
    alignments_[size_t(column)] = alignment;
    model_->setAlignment(column, alignmentOf(alignment));
}

int ResultsGrid::ColAlignment(int column) const {
    checkColumn(column);
    return alignments_[size_t(column)];
}

void ResultsGrid::AddItem(const QString& text) {
    model_->appendText(text);
}

void ResultsGrid::RemoveItem(int row) {
    checkRow(row);
    // The header stays, and so does the last data row.
    if (row == 0 || Rows() <= 2) {
        orvane::raise(failures::InvalidArgument);
    }
    model_->removeDataRow(row - 1);
}

void ResultsGrid::Clear() {
    model_->clearTexts();
}

void ResultsGrid::setRedraw(bool on) {
    // A repeated call returns early, so beginBatch and endBatch always come in pairs.
    if (on == redraw_) {
        return;
    }
    redraw_ = on;
    if (!on) {
        setUpdatesEnabled(false);
        model_->beginBatch();
        return;
    }
    model_->endBatch();
    // A reset may leave the header with its own idea of the sections; the widths are ours.
    applyWidths();
    setUpdatesEnabled(true);
    // The rows' layout and the scroll bars' ranges now rather than from the event loop, so
    // the window's next paint shows the new rows once instead of painting again after it.
    doItemsLayout();
}

bool ResultsGrid::Redraw() const {
    return redraw_;
}

void ResultsGrid::setSort(int order) {
    if (order != 1 && order != 2) {
        orvane::raise(failures::InvalidArgument);
    }
    // The order of the two columns does not matter. With Col 4 and ColSel 2, the sort keys on
    // columns 2 to 4. An order of 2 sorts descending.
    model_->sortRows(std::min(col_, colSel_), std::max(col_, colSel_), order == 2);
}

void ResultsGrid::setRowSource(const GridRowSource* source) {
    model_->setRowSource(source);
}

void ResultsGrid::AddRecordRows(const QList<quint32>& keys) {
    model_->appendRecords(keys);
}

std::optional<DocumentRef> ResultsGrid::currentDocument() const {
    const int row = Row();
    // The check looks only at the current column's cell, even when other cells in the row are
    // filled. Row() is a grid row, so row - 1 is the model row.
    if (TextMatrix(row, Col()).isEmpty()) {
        return std::nullopt;
    }
    return model_->documentAt(row - 1);
}

QList<int> ResultsGrid::shownColumns() const {
    QList<int> columns;
    // The loop starts at 1, so the fixed column is never listed.
    for (int column = 1; column < Cols(); ++column) {
        if (widths_[size_t(column)] > 0) {
            columns.append(column);
        }
    }
    return columns;
}

QList<int> ResultsGrid::chosenRows() const {
    QList<int> rows;
    if (const QItemSelectionModel* selection = selectionModel()) {
        // selectedRows lists rows in the order they were selected, so the sort below puts them
        // back in grid order. The values are model rows, counted from 0.
        for (const QModelIndex& index : selection->selectedRows()) {
            rows.append(index.row());
        }
    }
    if (rows.isEmpty() && currentIndex().isValid()) {
        rows.append(currentIndex().row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ResultsGrid::rowUnder(const QPoint& viewportPos) const {
    // rowAt gives a model row, and -1 below the last row. For example, rowAt 0 becomes grid row 1,
    // and -1 becomes Rows() - 1.
    const int row = rowAt(viewportPos.y());
    // Below the last row counts as the last row: anything but the header.
    return row >= 0 ? row + 1 : Rows() - 1;
}

void ResultsGrid::noteMouseRow(int row) {
    mouseRow_ = row;
}

bool ResultsGrid::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse event on the header counts as row 0. A press clears a skip left over from an
    // earlier double click.
    if (watched == horizontalHeader()->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                skipNextRelease_ = false;
                noteMouseRow(0);
                break;
            case QEvent::MouseButtonDblClick:
                // The second click of a double click is no second Click.
                skipNextRelease_ = true;
                noteMouseRow(0);
                break;
            case QEvent::MouseButtonRelease:
                noteMouseRow(0);
                break;
            case QEvent::MouseMove:
                noteMouseRow(0);
                emit MouseMove();
                break;
            default:
                break;
        }
    }
    // The event is always passed on, so the header still handles it.
    return QTableView::eventFilter(watched, event);
}

void ResultsGrid::mousePressEvent(QMouseEvent* event) {
    // A new press on the cells starts a fresh click, so any skip left from an earlier double click
    // is dropped.
    skipNextRelease_ = false;
    noteMouseRow(rowUnder(event->position().toPoint()));
    QTableView::mousePressEvent(event);
}

void ResultsGrid::mouseMoveEvent(QMouseEvent* event) {
    noteMouseRow(rowUnder(event->position().toPoint()));
    QTableView::mouseMoveEvent(event);
    emit MouseMove();
}

void ResultsGrid::mouseReleaseEvent(QMouseEvent* event) {
    noteMouseRow(rowUnder(event->position().toPoint()));
    // The view handles the release first, so the selection and current cell are up to date before
    // Click is sent. Only the left button gives a Click.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // This is the release that ends a double click; it gives no Click.
    if (skipNextRelease_) {
        skipNextRelease_ = false;
        return;
    }
    emit Click();
}

void ResultsGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    noteMouseRow(rowUnder(event->position().toPoint()));
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The release that follows this double click must not send Click as well.
    skipNextRelease_ = true;
    emit DblClick();
}

void ResultsGrid::keyPressEvent(QKeyEvent* event) {
    int code = -1;
    // Return and Enter both give 13. Other keys give the first UTF-16 unit of their text. Keys
    // with no text, such as the arrows, send nothing but still reach the view below.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        code = 13;
    } else if (!event->text().isEmpty()) {
        code = event->text().at(0).unicode();
    }
    if (code >= 0) {
        emit KeyPress(code);
    }
    QTableView::keyPressEvent(event);
}

// Left empty so typed characters never move the current row.
void ResultsGrid::keyboardSearch(const QString& /*search*/) {}

void ResultsGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The base handler runs first either way. Only focus changes inside the window send a signal.
    if (!isWindowFocusChange(event->reason())) {
        emit GotFocus();
    }
}

void ResultsGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (!isWindowFocusChange(event->reason())) {
        emit LostFocus();
    }
}

void ResultsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Keeps Col in step with the current cell and never lets it be 0. An invalid index leaves col_
    // as it was.
    if (current.isValid()) {
        col_ = std::max(1, current.column());
    }
}

}  // namespace orvane
