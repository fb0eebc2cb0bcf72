// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "app/Program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include "app/Commands.h"
#include "app/MainWindow.h"
#include "app/ReadingAids.h"
#include "app/SearchPanel.h"
#include "app/StatusBar.h"
#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/HomeFolder.h"
#include "catalogue/LoadRecs.h"
#include "catalogue/VolumeMedia.h"
#include "display/DocumentDisplay.h"
#include "display/DocumentViewer.h"
#include "display/WebViewer.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/IndexStore.h"
#include "fulltext/Terms.h"
#include "fulltext/TextIndexService.h"
#include "platform/DisplayTextService.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/Reports.h"
#include "platform/ui/ReportWindow.h"
#include "search/Search.h"
#include "search/SearchIndex.h"
#include "search/ui/GridLayout.h"
#include "search/ui/ResultsGrid.h"
#include "search/ui/Search.h"

namespace orvane {

// The window and the owned objects are made in the initialiser list, before any wiring. The
// lambdas below hold references to the window and its search panel; these stay valid because the
// destructor deletes the reading aids and the commands before window_ goes.
Program::Program()
    : window_(std::make_unique<MainWindow>()),
      index_(std::make_unique<DocumentIndex>()),
      tables_(std::make_unique<CodeTables>()),
      keys_(std::make_unique<SearchIndex>()) {
    // Reports show against this window until the destructor sets it back to null.
    setReportWindow(window_.get());
    MainWindow& w = *window_;
    SearchPanel& panel = *w.picSearch;

    // The display controls are shared: the help and print procedures, the reading aids and the
    // resize connection each hold the shared_ptr, so it lives as long as the last of them.
    auto display = std::make_shared<DisplayControls>();
    display->window = &w;
    display->currentDocument = [&panel] { return panel.grid().currentDocument(); };
    display->viewers = &w.viewers();
    display->PdfDoc = w.PdfDoc;
    display->picSearch = w.picSearch;
    display->printButton = w.button(QStringLiteral("print"));
    display->setStatus = [&w](const QString& text) { w.setStatusText(text); };
    // The viewers fill the client area, less the find bar while it is shown.
    display->viewerArea = [this, &w] { return aids_ ? aids_->viewerArea() : w.clientArea->rect(); };

    auto search = std::make_shared<SearchControls>();
    search->entries = [&panel] { return panel.entries(); };
    search->hgDocs = &panel.grid();
    search->setMessage = [&panel](const QString& text) { panel.setMessage(text); };
    search->setStatus = [&w](const QString& text) { w.setStatusText(text); };
    search->repaint = [&w] { w.repaintNow(); };
    // Typed text with no words gives nullopt, so the search leaves text out. Otherwise there is
    // one flag per record: without a service the vector starts empty, and resize pads it with
    // zeros to the record count, so records not yet indexed never match. With 5 records and 3
    // flags back, flags 4 and 5 are 0.
    search->text.recordMatches = [this](const QString& typed) -> std::optional<std::vector<char>> {
        if (!fulltext::queryHasWords(typed)) {
            return std::nullopt;
        }
        std::vector<char> matches = text_ ? text_->recordMatches(typed) : std::vector<char>();
        matches.resize(size_t(index_->count()), 0);
        return matches;
    };
    // Empty once the index is complete; otherwise a note of the progress, with 0 of 0 while no
    // service exists.
    search->text.progressNote = [this]() -> QString {
        if (text_ && text_->isComplete()) {
            return QString();
        }
        return textIndexProgressNote(text_ ? text_->indexed() : 0, text_ ? text_->total() : 0);
    };
    search->text.suggestion = [this](const QString& typed) {
        return text_ ? text_->suggestion(typed) : QString();
    };

    Commands::Procedures procedures;
    procedures.LoadItems = [this, search, &panel] {
        // The text is kept before the search runs, so highlightOpened later uses the words of the
        // search that filled the grid, not what the panel holds when a row is opened.
        searchedText_ = panel.entries().text;
        LoadItems(*search, *index_, *tables_, *keys_);
    };
    // Opening goes through the reading aids, which note the document among the recent ones.
    procedures.hgDocs_DblClick = [this] { aids_->openCurrentRow(); };
    procedures.SortGrid = [this, &panel] {
        SortGrid(
            panel.grid(), [&panel](const QString& text) { panel.setMessage(text); },
            sortedDescending_);
    };
    procedures.LoadHelp = [display] { LoadHelp(*display); };
    procedures.Print = [display](Guard& guard) { PrintShownDocument(*display, &guard); };
    procedures.ChooseHomeFolder = [] { ChooseHomeFolder(); };
    procedures.Exit = [] { QCoreApplication::exit(0); };
    // Commands and the reading aids are held as raw pointers and deleted by hand in the
    // destructor, in the reverse of the order they are made here.
    commands_ = new Commands(w, std::move(procedures));
    // Until the reading aids exist, the viewer-area lambda above falls back to the whole client
    // area. The open callback opens the grid's current row, highlights the searched words and
    // hands the result back, so the aids can note it among the recent documents. The second
    // callback brings the search panel the way the toolbar's open button does.
    aids_ = new ReadingAids(
        w, display,
        [this, display] {
            const std::optional<OpenedDocument> opened = hgDocs_DblClick(*display);
            if (opened) {
                highlightOpened(opened->outcome);
            }
            return opened;
        },
        [this] { commands_->tbar_ButtonClick(QStringLiteral("open")); });

    // The start-up proper waits for the first activation, after the window is on screen.
    connect(&w, &MainWindow::firstActivation, this, &Program::Form_Activate);
    connect(&w, &MainWindow::resized, this, [display] { LayOutShownViewers(*display); });
}

Program::~Program() {
    // The filter is installed only once the text index starts; removing a filter that was never
    // installed does nothing.
    QCoreApplication::instance()->removeEventFilter(this);
    // The reading aids and the commands watch the window's events; they go before the window,
    // which still sends events while it is taken apart.
    delete aids_;
    aids_ = nullptr;
    delete commands_;
    commands_ = nullptr;
    // The web engine's view goes while the application object still exists.
    if (window_) {
        window_->wbDoc->releaseEngine();
    }
    setReportWindow(nullptr);
}

void Program::start() {
    // Load runs before the first show, so the status text and the prepared window are there when
    // it appears.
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
        // LoadRecs gets three callbacks: the status text, the panel's message and an immediate
        // repaint, so the searching texts show while the load runs.
        LoadRecs(*index_, {[&w] { w.setStatusText(QStringLiteral("Searching...")); },
                           [&panel] { panel.setMessage(QStringLiteral("Searching...")); },
                           [&w] { w.repaintNow(); }});
        // The search keys are built only from a loaded index; after a failed load they stay as
        // made.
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
        // Shown and raised last, so the filled panel comes in front of its sibling widgets.
        w.picSearch->show();
        guard.at(134);
        w.picSearch->raise();
    });
    // The idle status has an attempt of its own, so it is set even when a step of the load above
    // fails.
    guard.attempt([&] {
        guard.at(134);
        w.setStatusText(QStringLiteral("Idle"));
    });
    // The text index is built after start-up, never before the window is ready.
    QTimer::singleShot(0, this, &Program::startTextIndex);
}

void Program::startTextIndex() {
    // Returns at once when a service already exists or there are no records, so the index is never
    // started twice or over an empty catalogue.
    if (text_ || !index_->isLoaded() || index_->count() == 0) {
        return;
    }
    MainWindow& w = *window_;
    QString home;
    QString setting;
    // Without a readable home folder the text search is marked unavailable and text_ stays null,
    // which the search lambdas treat as no index.
    try {
        home = GetHomeFolder();
        setting = GetHomeFolderSetting();
    } catch (const Failure& failure) {
        w.picSearch->setTextSearchUnavailable(failure.description);
        return;
    }
    text_ = std::make_unique<fulltext::TextIndexService>();
    // The progress shows while done is below total and hides once they meet: 40 of 100 shows, 100
    // of 100 hides.
    connect(text_.get(), &fulltext::TextIndexService::progressChanged, this,
            [&w](qint64 done, qint64 total) {
                if (done < total) {
                    w.sbar->showIndexProgress(done, total);
                } else {
                    w.sbar->hideIndexProgress();
                }
            });
    connect(text_.get(), &fulltext::TextIndexService::waiting, this,
            [&w](qint64 indexed, qint64 total) { w.sbar->showIndexWaiting(indexed, total); });
    connect(text_.get(), &fulltext::TextIndexService::finished, this,
            [&w] { w.sbar->hideIndexProgress(); });
    // Text search is marked unavailable only when nothing was indexed, so a partial index still
    // answers searches.
    connect(text_.get(), &fulltext::TextIndexService::unavailable, this,
            [this, &w](const QString& reason) {
                w.sbar->hideIndexProgress();
                if (text_->indexed() == 0) {
                    w.picSearch->setTextSearchUnavailable(reason);
                }
            });
    fulltext::TextIndexService::Setup setup;
    setup.records = *index_;
    setup.locate = fulltext::catalogueLocator(setting, ProgramFolder(), mountedMedia());
    setup.indexFolder = fulltext::defaultIndexFolder(home);
    setup.prebuiltFolder = fulltext::prebuiltIndexFolder(home);
    // At least one job, whatever count the platform reports.
    setup.jobs = qMax(1, QThread::idealThreadCount());
    text_->start(std::move(setup));
    // On a machine of two cores the indexing threads would otherwise take the core the window
    // needs for a search, a sort or a sheet's layout.
    QCoreApplication::instance()->installEventFilter(this);
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
    // Only these input events hold the indexing, and each one asks for a hold of two seconds.
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (text_) {
                // Long enough to cover the work a click starts, short enough that a person who
                // stops to read finds the index growing again.
                text_->holdFor(std::chrono::seconds(2));
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void Program::highlightOpened(OpenOutcome outcome) {
    // When the search that filled the grid had no words, there is nothing to highlight.
    if (!fulltext::queryHasWords(searchedText_)) {
        return;
    }
    // viewerShowing may give no viewer for the outcome, and then nothing is highlighted.
    if (DocumentViewer* viewer = viewerShowing(window_->viewers(), outcome)) {
        viewer->highlightWords(fulltext::highlightTerms(searchedText_));
    }
}

}  // namespace orvane
