// Placeholder until the grid lands: the window can be built around it.
#include "search/ResultsGrid.h"

namespace orvane {

ResultsGrid::ResultsGrid(QWidget* parent) : QTableView(parent) {}
ResultsGrid::~ResultsGrid() = default;
// Always two rows, the header row 0 and one data row: setRows keeps nothing, so this count never
// changes.
int ResultsGrid::Rows() const {
    return 2;
}
void ResultsGrid::setRows(int) {}
// Eight columns, the same count as ResultsGridModel::kColumns.
int ResultsGrid::Cols() const {
    return 8;
}
// With Row and Col both 1, the current cell is the first data row's cell just right of the fixed
// column 0.
int ResultsGrid::Row() const {
    return 1;
}
int ResultsGrid::Col() const {
    return 1;
}
void ResultsGrid::setColSel(int) {}
int ResultsGrid::MouseRow() const {
    return 0;
}
QString ResultsGrid::TextMatrix(int, int) const {
    return {};
}
void ResultsGrid::setTextMatrix(int, int, const QString&) {}
void ResultsGrid::setColWidth(int, int) {}
int ResultsGrid::ColWidth(int) const {
    return 0;
}
void ResultsGrid::setColAlignment(int, int) {}
void ResultsGrid::AddItem(const QString&) {}
void ResultsGrid::RemoveItem(int) {}
void ResultsGrid::Clear() {}
void ResultsGrid::setRedraw(bool) {}
bool ResultsGrid::Redraw() const {
    return true;
}
void ResultsGrid::setSort(int) {}

}  // namespace orvane
