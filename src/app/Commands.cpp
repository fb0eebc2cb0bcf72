// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "app/Commands.h"

#include <QAction>
#include <QEvent>

#include "app/MainWindow.h"
#include "app/Pointer.h"
#include "app/SearchPanel.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/DisplayTextService.h"
#include "platform/Reports.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {

// The key code the grid's KeyPress signal reports for Enter; hgDocs_KeyPress opens the current row
// only on this code.
constexpr int kEnter = 13;

// Runs a hook only if one was given, so an empty member of Procedures makes its command do nothing
// instead of throwing std::bad_function_call.
void call(const std::function<void()>& procedure) {
    if (procedure) {
        procedure();
    }
}

}  // namespace

// Parented to the window, so Qt deletes it with the window, and w_ is a reference into that
// window. The panel, grid and viewers must already exist, since they are connected and
// dereferenced here. The search box's Enter runs the same handler as the Run link, and the
// double-click goes through a lambda because hgDocs_DblClick is a hook, not a slot.
Commands::Commands(MainWindow& window, Procedures procedures)
    : QObject(&window), w_(window), run_(std::move(procedures)) {
    connect(&w_, &MainWindow::buttonClick, this, &Commands::tbar_ButtonClick);
    SearchPanel& search = panel();
    connect(&search, &SearchPanel::runActivated, this, &Commands::lblRun_Click);
    connect(&search, &SearchPanel::clearActivated, this, &Commands::lblClear_Click);
    connect(&search, &SearchPanel::viewActivated, this, &Commands::lblView_Click);
    connect(&search, &SearchPanel::searchKeyPressed, this, &Commands::lblRun_Click);
    ResultsGrid* grid = &search.grid();
    connect(grid, &ResultsGrid::Click, this, &Commands::hgDocs_Click);
    connect(grid, &ResultsGrid::DblClick, this, [this] { call(run_.hgDocs_DblClick); });
    connect(grid, &ResultsGrid::KeyPress, this, &Commands::hgDocs_KeyPress);
    connect(grid, &ResultsGrid::GotFocus, this, &Commands::hgDocs_GotFocus);
    connect(grid, &ResultsGrid::LostFocus, this, &Commands::hgDocs_LostFocus);

    // The window's own background sets the default pointer; the viewers keep their moves to
    // themselves. The search panel sets the pointer over its own parts.
    for (QWidget* viewer : {static_cast<QWidget*>(w_.rtfDoc), static_cast<QWidget*>(w_.wbDoc),
                            static_cast<QWidget*>(w_.PdfDoc)}) {
        // Moves over a viewer stop at the viewer and never reach clientArea, so the filter below
        // does not reset the pointer there.
        viewer->setAttribute(Qt::WA_NoMousePropagation);
    }
    // Without mouse tracking, clientArea would get MouseMove only while a button is held, and the
    // default pointer would not come back after hovering a link.
    w_.clientArea->setMouseTracking(true);
    w_.clientArea->installEventFilter(this);
}

SearchPanel& Commands::panel() const {
    return *w_.picSearch;
}

bool Commands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.clientArea && event->type() == QEvent::MouseMove) {
        Pointer::setDefault();
    }
    // Returning false lets the move carry on to clientArea as usual.
    return false;  // no handler consumes what it sees
}

void Commands::tbar_ButtonClick(const QString& key) {
    // Each guard.at marks the step that a failure report will name; Print receives this guard so
    // its failures are reported under this toolbar handler.
    Guard guard(ReportForm::ReportError, QStringLiteral("in  tbar_ButtonClick "));
    guard.attempt([&] {
        guard.at(106);
        if (key == u"exit") {
            guard.at(114);
            call(run_.Exit);
        } else if (key == u"open") {
            guard.at(122);
            // Opening hides all three viewers before showing and raising the panel, so the panel
            // ends up alone and on top.
            w_.rtfDoc->hide();
            guard.at(124);
            w_.PdfDoc->hide();
            guard.at(126);
            w_.wbDoc->hide();
            guard.at(130);
            w_.picSearch->show();
            guard.at(132);
            w_.picSearch->raise();
        } else if (key == u"close") {
            guard.at(140);
            w_.rtfDoc->hide();
            guard.at(142);
            w_.PdfDoc->hide();
            guard.at(144);
            w_.wbDoc->hide();
            guard.at(146);
            w_.picSearch->hide();
        } else if (key == u"help") {
            guard.at(154);
            call(run_.LoadHelp);
        } else if (key == u"print") {
            guard.at(162);
            // Checked directly rather than through call, because Print takes the guard as its
            // argument.
            if (run_.Print) {
                run_.Print(guard);
            }
        } else if (key == u"sethome") {
            guard.at(174);
            call(run_.ChooseHomeFolder);
        } else {
            guard.at(182);
            QString text = QStringLiteral("unknown button");
            // A key with no branch: the message goes through the display-text service before it is
            // shown.
            showMessage(displayTextService().MapText(text));
        }
    });
}

void Commands::lblRun_Click() {
    Guard guard(ReportForm::Inline, QStringLiteral(" in  lblRun_Click Line: "));
    guard.attempt([&] {
        guard.at(106);
        // The View link and its underline are lit only after LoadItems has returned.
        call(run_.LoadItems);
        guard.at(114);
        panel().setViewLinkLabel(true);
        guard.at(116);
        panel().setViewLinkLine(true);
    });
}

void Commands::lblClear_Click() {
    Guard guard(ReportForm::Inline, QStringLiteral(" in  lblClear_Click Line: "));
    guard.attempt([&] {
        using Criterion = SearchPanel::Criterion;
        guard.at(106);
        // Every criterion is emptied, then the grid, then the View link is greyed, so it cannot
        // open a row that is gone.
        panel().clear(Criterion::ProductCode);
        guard.at(108);
        panel().clear(Criterion::ProductName);
        guard.at(109);
        panel().clear(Criterion::ProductSku);
        guard.at(110);
        panel().clear(Criterion::Language);
        guard.at(111);
        panel().clear(Criterion::Format);
        guard.at(112);
        panel().clear(Criterion::Subformat);
        panel().clear(Criterion::Text);
        guard.at(113);
        panel().grid().Clear();
        guard.at(114);
        panel().setViewLinkLabel(false);
        guard.at(116);
        panel().setViewLinkLine(false);
    });
}

void Commands::lblView_Click() {
    // Opens the row through the same hook as a double-click, and only while the View link is lit.
    if (panel().viewLinkActive()) {
        call(run_.hgDocs_DblClick);
    }
}

void Commands::hgDocs_GotFocus() {
    // The View link is lit while the grid has the focus and greyed when it leaves.
    panel().setViewLink(true);
}

void Commands::hgDocs_LostFocus() {
    panel().setViewLink(false);
}

void Commands::hgDocs_Click() {
    panel().setViewLink(true);
    // Row 0 is the header row, so a click there sorts; a click on any other row only lights the
    // View link.
    if (panel().grid().MouseRow() == 0) {
        call(run_.SortGrid);
    }
}

void Commands::hgDocs_KeyPress(int key) {
    // Enter in the grid opens the current row, just like a double-click.
    if (key == kEnter) {
        call(run_.hgDocs_DblClick);
    }
}

}  // namespace orvane
