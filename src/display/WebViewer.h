// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "display/DocumentViewer.h"
#include "display/SectionHeadings.h"

class QPrinter;

namespace orvane {

class WebEngine;

// The web browser for HTML documents. The web engine is costly to load and to start, so its
// module is loaded, and the view inside created, only when the first page is shown (see
// WebEngine.h). Catalogue pages are local files and stay local: the engine goes to local files
// only and blocks every request a page makes to the network.
class WebViewer : public QWidget, public DocumentViewer {
    Q_OBJECT
public:
    explicit WebViewer(QWidget* parent = nullptr);
    ~WebViewer() override;

    // What a program that shows web pages sets before making its application object: the engine,
    // loaded later, draws with OpenGL contexts shared with the window's.
    static void prepareApplication();
    // Tests look for the engine's module in another folder with this; an empty text restores the
    // program's own.
    static void setModuleFolderForTesting(const QString& folder);

    // Loads and shows a local file. Raises 429 when the engine's module cannot be loaded.
    void navigate(const QString& path);
    // The engine's view (a QWebEngineView), or nullptr while no page was ever shown.
    QWidget* view() const;
    // Deletes the engine view; the application object must outlive it.
    void releaseEngine();

    // Prints the page shown on the printer and returns once the printer has it; true when the
    // engine reports success. False at once when no page was ever shown, or while another print
    // runs. Meanwhile a modal progress box keeps the user's input from the program's windows;
    // the engine offers no way to stop a print once started, so the box has no Cancel.
    bool print(QPrinter& printer) override;
    // True while print() waits for the engine.
    bool isPrinting() const { return printing_; }

    // Reading aids (WebViewerReading.cpp), through the engine's own find. Find: every match is
    // highlighted and the current one selected; results come as findResult.
    void findText(const QString& text, bool matchCase) override;
    void findAgain(bool backward) override;
    void clearFind() override;
    // Highlights every occurrence of every word, letter case ignored, and selects and shows the
    // first; an empty list drops the highlights. wordsHighlighted tells the count.
    void highlightWords(const QStringList& words) override;

    // The section headings of the page, known once sectionsFound came after its load.
    QList<SectionHeading> sections() const override { return sections_; }
    bool sectionsReady() const override { return true; }
    // Selects the heading of the section and scrolls it to the top; false when the page has no
    // such section.
    bool goToSection(int number) override;

    // The zoom level in percent (100: as the page is written); kept for pages still to come.
    void setZoom(int percent) override;
    int zoom() const override { return zoom_; }

    // The text of the page's blocks, a line each, known once sectionsFound came after its load.
    QString plainText() const override { return text_; }

    QWidget* viewerWidget() override { return this; }
    QWidget* readingWidget() override;
    QMetaObject::Connection onFindResult(QObject* context,
                                         std::function<void(int, int)> slot) override;
    QMetaObject::Connection onZoomStep(QObject* context, std::function<void(int)> slot) override;
    QMetaObject::Connection onSectionsReady(QObject* context, std::function<void()> slot) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A print() has ended, whatever its result.
    void printEnded();
    // The page that navigate() started has loaded (or failed to).
    void loadFinished(bool ok);
    // current counts from 1; 0 with total 0 when nothing matches.
    void findResult(int current, int total);
    void wordsHighlighted(int count);
    // The headings of the page just loaded are known (perhaps none).
    void sectionsFound();
    // Ctrl with the wheel: +1 to zoom in, -1 to zoom out. The owner sets the level.
    void zoomStep(int direction);

private:
    void prepareView();
    void pageLoaded(bool ok);

    std::unique_ptr<WebEngine> engine_;
    // Told the end of the print that print() waits for.
    std::function<void(bool)> printDone_;
    bool printing_ = false;
    QList<SectionHeading> sections_;
    QString text_;
    QString findText_;
    bool matchCase_ = false;
    int zoom_ = 100;
};

}  // namespace orvane
