#pragma once

#include <QString>
#include <QTableView>

namespace orvane {

// The results grid: a table of text cells with one header row (row 0) and one narrow fixed
// column (column 0), offering the operations the rest of the program uses, named as the
// program names them. Row and column numbers count the header row and the fixed column.
class ResultsGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent = nullptr);
    ~ResultsGrid() override;

    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    int Row() const;
    int Col() const;
    void setColSel(int column);
    int MouseRow() const;
    QString TextMatrix(int row, int column) const;
    void setTextMatrix(int row, int column, const QString& text);
    void setColWidth(int column, int twips);
    int ColWidth(int column) const;
    void setColAlignment(int column, int alignment);
    void AddItem(const QString& text);
    void RemoveItem(int row);
    void Clear();
    void setRedraw(bool on);
    bool Redraw() const;
    void setSort(int order);

signals:
    void Click();
    void DblClick();
    void KeyPress(int key);
    void GotFocus();
    void LostFocus();
};

}  // namespace orvane
