// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QFrame>

#include "search/ui/Search.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace orvane {

struct CodeTables;
class LineControl;
class LinkLabel;
class ResultsGrid;

// picSearch, the search panel: the three links, the criteria, the results grid and the search
// message, placed as the window shows them. It owns its controls; the procedures work on it
// through what it offers here, and the user's actions on it arrive as its signals. Its own
// background sets the default pointer and the grid the hand (the links set theirs).
//
// A criterion is one box or list: `entries()` reads them all, `clear()` resets one. A new
// criterion is a new member of `Criterion` and of `SearchCriteria` (or `SearchEntries`, for
// one the index's keys do not answer), and its control here.
class SearchPanel : public QFrame {
    Q_OBJECT
public:
    enum class Criterion {
        ProductCode,
        ProductSku,
        ProductName,
        Language,
        Format,
        Subformat,
        Text,
    };

    explicit SearchPanel(QWidget* parent);

    // The criteria as the user left them.
    SearchEntries entries() const;
    // A box is emptied, a list shows its first entry (nothing when it has none).
    void clear(Criterion criterion);
    // Fills the three lists from the parameter file into `tables` (reports its own failures).
    void loadLists(CodeTables& tables);

    // The results grid that searches fill and documents are opened from.
    ResultsGrid& grid() const { return *hgDocs_; }

    // "Text in Document" cannot be searched: the box is disabled and tells why.
    void setTextSearchUnavailable(const QString& reason);

    // The search message under the grid.
    QString message() const;
    void setMessage(const QString& text);

    // "View Document": blue while it opens the grid's current row, grey while it does nothing.
    // Its underline Line4 takes the same colour: setViewLink colours the link, then the line;
    // a procedure that numbers the two steps takes them one by one.
    bool viewLinkActive() const;
    void setViewLink(bool active);
    void setViewLinkLabel(bool active);
    void setViewLinkLine(bool active);

signals:
    void runActivated();    // "Search Now"
    void clearActivated();  // "Clear Search"
    void viewActivated();   // "View Document", only while it is blue
    // Enter in a box that starts a search (the product code, the product name and the text in
    // the document).
    void searchKeyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    LinkLabel* lblRun_ = nullptr;
    LineControl* Line2_ = nullptr;
    LinkLabel* lblClear_ = nullptr;
    LineControl* Line3_ = nullptr;
    LinkLabel* lblView_ = nullptr;
    LineControl* Line4_ = nullptr;
    QLabel* lblTrak_ = nullptr;
    LineControl* Line1_ = nullptr;
    QLabel* lblProd_ = nullptr;
    QLineEdit* txtProd_ = nullptr;
    QLabel* lblProdSKU_ = nullptr;
    QLineEdit* txtProdSKU_ = nullptr;
    QLabel* lblProdName_ = nullptr;
    QLineEdit* txtProdName_ = nullptr;
    QLabel* lblLang_ = nullptr;
    QComboBox* cboLang_ = nullptr;
    QLabel* lblFormat_ = nullptr;
    QComboBox* cboFormat_ = nullptr;
    QLabel* lblSubformat_ = nullptr;
    QComboBox* cboSubformat_ = nullptr;
    QLabel* lblText_ = nullptr;
    QLineEdit* txtText_ = nullptr;
    ResultsGrid* hgDocs_ = nullptr;
    QLabel* lblMsg_ = nullptr;
};

}  // namespace orvane
