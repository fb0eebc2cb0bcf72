// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QList>
#include <QString>
#include <QTableView>

#include <array>
#include <optional>

#include "search/ResultsGridModel.h"

namespace orvane {

// The results grid: a table of text cells with one header row (row 0) and one narrow fixed
// column (column 0), offering the operations the rest of the program uses, named as the
// program names them. Row and column numbers count the header row and the fixed column, so
// data rows are 1 to Rows() - 1. Row 0 shows as the view's header; column 0 is a narrow
// empty-looking column.
//
// Operations outside their ranges (a row or column that does not exist) raise 9, subscript
// out of range; fewer than one data row raises 5.
class ResultsGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent = nullptr);
    ~ResultsGrid() override;

    // The number of rows, the header row included; setting it keeps the first rows or adds
    // empty ones. At least 2.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    // The row of the current cell: always a data row (1 when nothing was chosen yet).
    int Row() const;
    // The column of the current cell; a click on a header cell makes its column current.
    // The fixed column is never current: a click on its header makes column 1 current.
    int Col() const;
    // The far end of the column range that Sort keys on (Col to ColSel).
    void setColSel(int column);
    int ColSel() const;
    // The row under the pointer at the last mouse event over the grid; 0 over the header.
    int MouseRow() const;
    QString TextMatrix(int row, int column) const;
    void setTextMatrix(int row, int column, const QString& text);
    // Widths in twips, through the screen's logical DPI; 0 hides the column, whose texts stay.
    void setColWidth(int column, int twips);
    int ColWidth(int column) const;
    // 1: text at the left edge of the cell, centred vertically.
    void setColAlignment(int column, int alignment);
    int ColAlignment(int column) const;
    // Adds a row after the last one; the text, cut at each tab, fills columns 0, 1, 2 and on.
    // Pieces beyond the last column are dropped.
    void AddItem(const QString& text);
    void RemoveItem(int row);
    // Empties every cell, the header row included; the rows, columns and widths stay.
    void Clear();
    // False stops painting and model signals while the grid is changed; True brings the view
    // up to date in one reset and paints it.
    void setRedraw(bool on);
    bool Redraw() const;
    // Reorders all data rows by the columns Col to ColSel: 1 ascending, 2 descending, in the
    // generic order (see compareGeneric). Rows with equal keys keep their order.
    void setSort(int order);

    // Rows that refer to records: one row per key after the last row, its cells asked of the
    // row source when needed. The source must outlive its use by the grid.
    void setRowSource(const GridRowSource* source);
    void AddRecordRows(const QList<quint32>& keys);

    ResultsGridModel* gridModel() const { return model_; }

    // The document of the current row, or nothing when the current cell is empty: a
    // double-click there opens nothing, even when other cells of the row hold a document.
    std::optional<DocumentRef> currentDocument() const;
    // The columns shown (width above 0), in order, the fixed column left out.
    QList<int> shownColumns() const;
    // The data rows chosen for copying, as model rows in the grid's order: the selected rows,
    // or the current row when none is selected.
    QList<int> chosenRows() const;

    // Typing a character does not move to a row that starts with it: Enter must open the row
    // the person chose.
    void keyboardSearch(const QString& search) override;

signals:
    // A mouse click (button released) on a cell or a header cell.
    void Click();
    // A double click on the cells (not on the header).
    void DblClick();
    // A key that gives a character, with its code (Enter gives 13). The grid still handles
    // the key as usual afterwards.
    void KeyPress(int key);
    // The grid gained or lost the keyboard focus within the window (not when the whole window
    // is deactivated, say by a message box).
    void GotFocus();
    void LostFocus();
    // The pointer moved over the cells or the header.
    void MouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void checkRow(int row) const;
    void checkColumn(int column) const;
    int rowUnder(const QPoint& viewportPos) const;
    void applyWidths();
    void placeCurrent(int row);
    void noteMouseRow(int row);

    ResultsGridModel* model_;
    std::array<int, ResultsGridModel::kColumns> widths_{};
    std::array<int, ResultsGridModel::kColumns> alignments_{};
    int col_ = 1;
    int colSel_ = 1;
    int mouseRow_ = 0;
    bool redraw_ = true;
    bool skipNextRelease_ = false;
};

}  // namespace orvane
