#include "app/Program.h"

#include <QCoreApplication>

#include "app/Commands.h"
#include "app/MainWindow.h"
#include "app/SearchPanel.h"
#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/HomeFolder.h"
#include "display/DocumentDisplay.h"
#include "display/WebViewer.h"
#include "platform/DisplayTextService.h"
#include "platform/Reports.h"
#include "search/GridLayout.h"
#include "search/ResultsGrid.h"
#include "search/Search.h"
#include "search/SearchIndex.h"

namespace orvane {

Program::Program()
    : window_(std::make_unique<MainWindow>()),
      index_(std::make_unique<DocumentIndex>()),
      tables_(std::make_unique<CodeTables>()),
      keys_(std::make_unique<SearchIndex>()) {
    setReportWindow(window_.get());
    MainWindow& w = *window_;
    SearchPanel& panel = *w.picSearch;

    auto display = std::make_shared<DisplayControls>();
    display->window = &w;
    display->hgDocs = &panel.grid();
    display->rtfDoc = w.rtfDoc;
    display->wbDoc = w.wbDoc;
    display->PdfDoc = w.PdfDoc;
    display->picSearch = w.picSearch;
    display->printButton = w.button(QStringLiteral("print"));
    display->setStatus = [&w](const QString& text) { w.setStatusText(text); };
    display->viewerArea = [&w] { return w.clientArea->rect(); };

    auto search = std::make_shared<SearchControls>();
    search->entries = [&panel] { return panel.entries(); };
    search->hgDocs = &panel.grid();
    search->setMessage = [&panel](const QString& text) { panel.setMessage(text); };
    search->setStatus = [&w](const QString& text) { w.setStatusText(text); };
    search->repaint = [&w] { w.repaintNow(); };

    Commands::Procedures procedures;
    procedures.LoadItems = [this, search] { LoadItems(*search, *index_, *tables_, *keys_); };
    procedures.hgDocs_DblClick = [display] { hgDocs_DblClick(*display); };
    procedures.SortGrid = [this, &panel] {
        SortGrid(
            panel.grid(), [&panel](const QString& text) { panel.setMessage(text); },
            sortedDescending_);
    };
    procedures.LoadHelp = [display] { LoadHelp(*display); };
    procedures.Print = [display](Guard& guard) { PrintShownDocument(*display, &guard); };
    procedures.ChooseHomeFolder = [] { ChooseHomeFolder(); };
    procedures.Exit = [] { QCoreApplication::exit(0); };
    commands_ = new Commands(w, std::move(procedures));

    connect(&w, &MainWindow::firstActivation, this, &Program::Form_Activate);
    connect(&w, &MainWindow::resized, this, [display] { LayOutShownViewers(*display); });
}

Program::~Program() {
    // The web engine's view goes while the application object still exists.
    if (window_) {
        window_->wbDoc->releaseEngine();
    }
    setReportWindow(nullptr);
}

void Program::start() {
    Form_Load();
    window_->showAsOpened();
}

void Program::Form_Load() {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  Form_Load "));
    guard.attempt([&] {
        guard.at(116);
        window_->setStatusText(QStringLiteral("Idle..."));
    });
    guard.attempt([&] {
        guard.at(138);
        displayTextService().PrepareWindow(*window_);
    });
}

void Program::Form_Activate() {
    MainWindow& w = *window_;
    SearchPanel& panel = *w.picSearch;
    Guard guard(ReportForm::Inline, QStringLiteral(" in  Form_Activate Line: "));
    guard.attempt([&] {
        guard.at(0);
        w.setWindowState(w.windowState() | Qt::WindowMaximized);
        w.setStatusText(QStringLiteral("Loading index data...please wait."));
        guard.at(120);
        SetGrid(panel.grid());
        guard.at(121);
        panel.loadLists(*tables_);
        guard.at(124);
        LoadRecs(*index_, [&w, &panel] {
            w.setStatusText(QStringLiteral("Searching..."));
            panel.setMessage(QStringLiteral("Searching..."));
            w.repaintNow();
        });
        if (index_->isLoaded()) {
            keys_->build(*index_);
        }
        guard.at(128);
        panel.clear(SearchPanel::Criterion::Language);
        guard.at(129);
        panel.clear(SearchPanel::Criterion::Format);
        guard.at(130);
        panel.clear(SearchPanel::Criterion::Subformat);
        guard.at(132);
        w.picSearch->show();
        guard.at(134);
        w.picSearch->raise();
    });
    guard.attempt([&] {
        guard.at(134);
        w.setStatusText(QStringLiteral("Idle"));
    });
}

}  // namespace orvane
