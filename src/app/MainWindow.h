#pragma once

#include <QHash>
#include <QMainWindow>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;

namespace orvane {

class LineControl;
class ResultsGrid;
class RtfViewer;
class StatusBar;
class WebViewer;

// The colours of the window, as red, green and blue.
namespace colours {
inline const QColor Blue{0, 0, 255};
inline const QColor Grey{128, 128, 128};
inline const QColor LightGrey{224, 224, 224};
inline const QColor White{255, 255, 255};
}  // namespace colours

// frmMain, the program's only window, with its controls named as the program names them.
// The window builds and places the controls; the procedures that work on them live in their
// own modules and reach the controls through these members.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls placed directly on the window.
    QToolBar* tbar = nullptr;
    StatusBar* sbar = nullptr;
    QWidget* clientArea = nullptr;  // the inner area between the toolbar and the status bar
    QFrame* picSearch = nullptr;
    RtfViewer* rtfDoc = nullptr;
    WebViewer* wbDoc = nullptr;
    QFrame* PdfDoc = nullptr;

    // The controls on the search panel.
    QLabel* lblRun = nullptr;
    LineControl* Line2 = nullptr;
    QLabel* lblClear = nullptr;
    LineControl* Line3 = nullptr;
    QLabel* lblView = nullptr;
    LineControl* Line4 = nullptr;
    QLabel* lblTrak = nullptr;
    LineControl* Line1 = nullptr;
    QLabel* lblProd = nullptr;
    QLineEdit* txtProd = nullptr;
    QLabel* lblProdSKU = nullptr;
    QLineEdit* txtProdSKU = nullptr;
    QLabel* lblProdName = nullptr;
    QLineEdit* txtProdName = nullptr;
    QLabel* lblLang = nullptr;
    QComboBox* cboLang = nullptr;
    QLabel* lblFormat = nullptr;
    QComboBox* cboFormat = nullptr;
    QLabel* lblSubformat = nullptr;
    QComboBox* cboSubformat = nullptr;
    ResultsGrid* hgDocs = nullptr;
    QLabel* lblMsg = nullptr;

    // The toolbar's button of a key ("exit", "open", "close", "sethome", "print", "help").
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // The toolbar's pictures by key.
    QIcon toolbarPicture(const QString& key) const;

    // The status text: panel 3 of the status bar.
    QString statusText() const;
    void setStatusText(const QString& text);
    // Paints the window at once, so texts set just before show during a long step.
    void repaintNow();

    // The size of the client area when the window is not maximised, in pixels.
    QSize restoredClientSize() const;

    // Shows the window the way it opens: maximised, restoring to its given size, centred.
    void showAsOpened();

signals:
    // A toolbar button was clicked; the key names the button.
    void buttonClick(const QString& key);
    // The window became active for the first time after being shown.
    void firstActivation();
    void resized();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void buildSearchPanel();

    QHash<QString, QAction*> buttons_;
    bool activated_ = false;
};

}  // namespace orvane
