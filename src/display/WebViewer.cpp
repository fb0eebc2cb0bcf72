#include "display/WebViewer.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace orvane {

namespace {

// Schemes a local page may use for itself; everything else would reach out of the machine.
bool isLocalScheme(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isLocalFile() || scheme == u"data" || scheme == u"blob" || scheme == u"about" ||
           scheme == u"qrc";
}

// The box shown while the engine prints: modal to the whole program, with no Cancel, and it
// stays until the print has ended (Escape and the window's close button do nothing).
class PrintProgress final : public QProgressDialog {
public:
    explicit PrintProgress(QWidget* parent) : QProgressDialog(parent) {
        setObjectName(QStringLiteral("printProgress"));
        setWindowTitle(QStringLiteral("Print"));
        setLabelText(QStringLiteral("Printing..."));
        setCancelButton(nullptr);
        setRange(0, 0);  // busy: the engine tells no progress
        setMinimumDuration(0);
        setAutoReset(false);
        setAutoClose(false);
        setWindowModality(Qt::ApplicationModal);
    }
    void finish() {
        done_ = true;
        close();
    }

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override {
        if (done_) {
            QProgressDialog::closeEvent(event);
        } else {
            event->ignore();
        }
    }

private:
    bool done_ = false;
};

// Blocks every request of a page (images, scripts, frames, fetches) that is not local.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!isLocalScheme(info.requestUrl())) {
            info.block(true);
        }
    }
};

// Goes to local files only, whoever asks: a link, a form, a script or the program.
class LocalOnlyPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return isLocalScheme(url);
    }
};

}  // namespace

WebViewer::WebViewer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebViewer::~WebViewer() {
    releaseEngine();
}

void WebViewer::navigate(const QString& path) {
    if (!view_) {
        // An off-the-record profile of our own: the catalogue's pages leave nothing on disk and
        // share nothing with other web views.
        profile_ = new QWebEngineProfile(this);
        profile_->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile_));
        QWebEngineSettings* settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);

        view_ = new QWebEngineView(this);
        view_->setObjectName(QStringLiteral("wbDocView"));
        view_->setPage(new LocalOnlyPage(profile_, view_));
        connect(view_, &QWebEngineView::loadFinished, this, &WebViewer::loadFinished);
        layout()->addWidget(view_);
    }
    view_->load(QUrl::fromLocalFile(path));
}

void WebViewer::releaseEngine() {
    // The page (a child of the view) must go before the profile it was made with.
    delete view_;
    view_ = nullptr;
    delete profile_;
    profile_ = nullptr;
}

bool WebViewer::print(QPrinter& printer) {
    if (!view_ || printing_) {
        return false;
    }
    printing_ = true;
    QPointer<QWebEngineView> view = view_;
    QEventLoop loop;
    bool finished = false;
    bool success = false;
    const auto finish = [&](bool ok) {
        finished = true;
        success = ok;
        loop.quit();
    };
    const auto printed = connect(view_, &QWebEngineView::printFinished, &loop, finish);
    const auto pdfWritten = connect(view_, &QWebEngineView::pdfPrintingFinished, &loop,
                                    [&](const QString&, bool ok) { finish(ok); });
    const auto gone = connect(view_, &QObject::destroyed, &loop, [&] { finish(false); });
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printing to a PDF file: let the engine write the PDF itself. The printer route would
        // rasterise every page, leaving a file whose text cannot be searched or copied.
        view_->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
    } else {
        view_->print(&printer);
    }
    // The engine renders the page in its own process; the printer must outlive that. The loop
    // runs again should the whole program be told to quit meanwhile.
    if (!finished) {
        PrintProgress progress(window());
        progress.show();
        while (!finished) {
            loop.exec();
        }
        progress.finish();
    }
    disconnect(printed);
    disconnect(pdfWritten);
    disconnect(gone);
    printing_ = false;
    emit printEnded();
    return success && view;
}

}  // namespace orvane
