#pragma once

#include <QObject>

#include <functional>

namespace orvane {

class Guard;
class MainWindow;
class SearchPanel;

// The user's commands wired to the main window: the toolbar, the search panel's three links and
// its Enter keys, Enter in the grid, the grid's click and focus, and the pointer over the
// window's own background. The procedures that do the real work come from their own modules
// through these hooks.
class Commands : public QObject {
    Q_OBJECT
public:
    struct Procedures {
        std::function<void()> LoadItems;        // the search; reports its own failures
        std::function<void()> hgDocs_DblClick;  // opens the grid's current row
        std::function<void()> SortGrid;         // sorts on the clicked header, with its guard
        std::function<void()> LoadHelp;         // reports its own failures
        std::function<void(Guard&)> Print;  // the print action; failures reach the toolbar's guard
        std::function<void()> ChooseHomeFolder;  // failures reach the toolbar
        std::function<void()> Exit;              // ends the program at once
    };

    Commands(MainWindow& window, Procedures procedures);

    void tbar_ButtonClick(const QString& key);
    void lblRun_Click();
    void lblClear_Click();
    void lblView_Click();
    void hgDocs_GotFocus();
    void hgDocs_LostFocus();
    void hgDocs_Click();
    void hgDocs_KeyPress(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SearchPanel& panel() const;

    MainWindow& w_;
    Procedures run_;
};

}  // namespace orvane
