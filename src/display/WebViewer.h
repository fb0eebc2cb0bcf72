#pragma once

#include <QWidget>

class QPrinter;
class QWebEngineProfile;
class QWebEngineView;

namespace orvane {

// The web browser for HTML documents. The web engine is costly to start, so the view inside is
// created only when the first page is shown. Catalogue pages are local files and stay local: the
// view has a private profile that keeps nothing on disk, refuses to go to any page that is not a
// local file (links clicked inside included), and blocks every request a page makes to the
// network.
class WebViewer : public QWidget {
    Q_OBJECT
public:
    explicit WebViewer(QWidget* parent = nullptr);
    ~WebViewer() override;

    // Loads and shows a local file.
    void navigate(const QString& path);
    // The engine view, or nullptr while no page was ever shown.
    QWebEngineView* view() const { return view_; }
    // Deletes the engine view; the application object must outlive it.
    void releaseEngine();

    // Prints the page shown on the printer and returns once the printer has it; true when the
    // engine reports success. False at once when no page was ever shown, or while another print
    // runs. Meanwhile a modal progress box keeps the user's input from the program's windows;
    // the engine offers no way to stop a print once started, so the box has no Cancel.
    bool print(QPrinter& printer);
    // True while print() waits for the engine.
    bool isPrinting() const { return printing_; }

    // Highlights every occurrence of the words, letter case ignored, and shows the first, once
    // the page has loaded; an empty list drops the highlights (WebViewerHighlight.cpp).
    void highlightWords(const QStringList& words);

signals:
    // A print() has ended, whatever its result.
    void printEnded();
    // The page that navigate() started has loaded (or failed to).
    void loadFinished(bool ok);

private:
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
    bool printing_ = false;
};

}  // namespace orvane
