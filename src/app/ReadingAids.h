// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;

namespace orvane {

namespace labels {
struct ProductLabel;
}

class DocumentViewer;
class FindBar;
class MainWindow;
class ResultsGrid;
class ViewerZoom;
struct DisplayControls;
struct OpenedDocument;
struct RecentDocument;
struct ResultsList;

// The reading aids of the main window: the find bar under the shown sheet, the "Go to section"
// list and the "Recent documents" menu on the toolbar after its buttons, zoom, the results grid's
// context menu, and their keys. They only add to the window: without them being used, every
// command does what it did.
class ReadingAids : public QObject {
    Q_OBJECT
public:
    // display: the controls opening works on; open: the opening of the grid's current row (the
    // DblClick event of the grid), telling what it opened; showSearch: the "open" command.
    ReadingAids(MainWindow& window, std::shared_ptr<DisplayControls> display,
                std::function<std::optional<OpenedDocument>()> open,
                std::function<void()> showSearch);
    ~ReadingAids() override;

    // The area the viewers fill: the client area less the find bar while it is shown.
    QRect viewerArea() const;

    // Opens the grid's current row as the DblClick event does and, when it opened, notes it
    // among the recent documents.
    void openCurrentRow();
    // Opens a recent document exactly as a double-click on its row would, and notes it first
    // among the recent documents when it opened.
    void openRecent(const RecentDocument& document);

    // The commands behind the keys.
    void find();          // Ctrl+F
    void findNext();      // F3
    void findPrevious();  // Shift+F3
    void goToSection(int number);

    FindBar* findBar() const { return findBar_; }
    QComboBox* sectionList() const { return sections_; }
    QToolButton* recentButton() const { return recent_; }
    QMenu* recentMenu() const { return recentMenu_; }
    QMenu* gridMenu() const { return gridMenu_; }
    // "Print QR labels…": in the grid's menu only while the settings name the plant's server.
    QAction* printLabelsAction() const { return printLabels_; }
    ViewerZoom& zoom() const { return *zoom_; }

    // Brings the section list and the find bar up to date with the sheet shown.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The viewer shown in front, if any.
    DocumentViewer* shownViewer() const;
    void placeFindBar();
    void fillSections();
    void fillRecentMenu();
    void showGridMenu(const QPoint& at);
    void copyRows();
    void saveList();
    void printList();
    // Prints a label with a QR code of its page on the server for each product of the chosen
    // rows, through the print dialog.
    void printLabels();
    // The setting's address, "" when there is none or the settings file cannot be read.
    QString serverUrl() const;
    // One label for each product of the chosen rows.
    QList<labels::ProductLabel> chosenLabels() const;
    void noteRecent(const RecentDocument& document);
    ResultsGrid& grid() const;
    // The results as the grid shows them, for copying, saving and printing.
    ResultsList shownResults() const;
    QPoint currentRowPoint() const;

    MainWindow& w_;
    std::shared_ptr<DisplayControls> display_;
    std::function<std::optional<OpenedDocument>()> open_;
    std::function<void()> showSearch_;
    FindBar* findBar_ = nullptr;
    QComboBox* sections_ = nullptr;
    QToolButton* recent_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QAction* printLabels_ = nullptr;
    ViewerZoom* zoom_ = nullptr;
    DocumentViewer* attachedTo_ = nullptr;  // the viewer the find bar works on
};

}  // namespace orvane
