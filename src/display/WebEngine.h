// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <functional>

class QPageLayout;
class QPageRanges;
class QPrinter;
class QUrl;
class QVariant;
class QWidget;

namespace orvane {

// The web engine as the web viewer uses it. The engine lives in a module of its own
// (orvane-webengine.so, in the program's folder), loaded when the first page is shown: linked
// into the program, its libraries would be loaded and relocated at every start, some 20 MB of
// memory for a window that may never show a web page.
//
// The module and the program are built together, so this plain interface is all they share: no
// QObject of ours crosses it, only Qt's own types.
class WebEngine {
public:
    // What the engine tells. Each is called on the GUI thread, and never after the engine is
    // deleted.
    struct Events {
        std::function<void()> loadStarted;
        std::function<void(bool ok)> loadFinished;
        // active counts from 1; 0 with total 0 when nothing matches.
        std::function<void(int active, int total)> findFinished;
        std::function<void(bool ok)> printFinished;
    };

    virtual ~WebEngine() = default;

    // The engine's view, a child of the parent it was made with.
    virtual QWidget* view() = 0;
    // Goes to a page; only local pages are ever loaded, and a page's requests to the network
    // are blocked.
    virtual void load(const QUrl& url) = 0;
    virtual void setZoomFactor(double factor) = 0;
    // Finds the text in the page (an empty text ends the find); the result comes as
    // findFinished.
    virtual void findText(const QString& text, bool matchCase, bool backward) = 0;
    // Runs a script in a world of its own, apart from the page's scripts; `done`, if set, gets
    // its result.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Prints the page on the printer, or writes it as a PDF file the engine makes itself; the
    // end comes as printFinished.
    virtual void print(QPrinter& printer) = 0;
    virtual void printToPdf(const QString& file, const QPageLayout& layout,
                            const QPageRanges& ranges) = 0;
};

// The module's one entry point, by this name: a new engine whose view is a child of `parent`.
using CreateWebEngine = WebEngine* (*)(QWidget* parent, WebEngine::Events events);
inline constexpr char kCreateWebEngineName[] = "orvaneCreateWebEngine";
// The module's file name, in the program's folder.
inline constexpr char kWebEngineModuleName[] = "orvane-webengine.so";

}  // namespace orvane
