// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QHash>
#include <QMainWindow>

#include <memory>

#include "app/Colours.h"

class QAction;
class QFrame;
class QToolBar;

namespace orvane {

class DocumentViewers;
class RtfViewer;
class SearchPanel;
class StatusBar;
class WebViewer;

// frmMain, the program's only window, with its controls named as the program names them.
// The window builds and places the controls; the procedures that work on them live in their
// own modules and reach the controls through these members. The search panel keeps its own
// controls to itself.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls placed directly on the window.
    QToolBar* tbar = nullptr;
    StatusBar* sbar = nullptr;
    QWidget* clientArea = nullptr;  // the inner area between the toolbar and the status bar
    SearchPanel* picSearch = nullptr;
    RtfViewer* rtfDoc = nullptr;
    WebViewer* wbDoc = nullptr;
    QFrame* PdfDoc = nullptr;
    // rtfDoc and wbDoc, and which of them is in front.
    DocumentViewers& viewers() const { return *viewers_; }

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
    // Closing while a web page prints waits for the print, then closes.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();

    QHash<QString, QAction*> buttons_;
    std::unique_ptr<DocumentViewers> viewers_;
    bool activated_ = false;
    bool closeAfterPrint_ = false;
};

}  // namespace orvane
