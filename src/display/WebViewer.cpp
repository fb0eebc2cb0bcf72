// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "display/WebViewer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLibrary>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QUrl>
#include <QVBoxLayout>

#include "display/WebEngine.h"
#include "platform/Failure.h"

namespace orvane {

namespace {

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

QString& moduleFolderForTesting() {
    static QString folder;
    return folder;
}

// The engine maker from the engine's module, or null with `why` set. Once loaded, the module
// stays for the life of the process (an engine cannot be unloaded); loading it again only finds
// it loaded.
CreateWebEngine engineMaker(QString& why) {
    // Only the program's own folder: the module runs as part of the program.
    const QString folder = moduleFolderForTesting().isEmpty()
                               ? QCoreApplication::applicationDirPath()
                               : moduleFolderForTesting();
    QLibrary module(folder + u'/' + QLatin1StringView(kWebEngineModuleName));
    const auto maker = reinterpret_cast<CreateWebEngine>(module.resolve(kCreateWebEngineName));
    if (!maker) {
        why = module.errorString();
    }
    return maker;
}

}  // namespace

WebViewer::WebViewer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebViewer::~WebViewer() {
    releaseEngine();
}

void WebViewer::prepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void WebViewer::setModuleFolderForTesting(const QString& folder) {
    moduleFolderForTesting() = folder;
}

void WebViewer::navigate(const QString& path) {
    if (!engine_) {
        QString why;
        const CreateWebEngine make = engineMaker(why);
        if (!make) {
            throw Failure{failures::CannotCreateObject,
                          QStringLiteral("The web viewer could not be started: ") + why};
        }
        WebEngine::Events events;
        events.loadStarted = [this] {
            sections_.clear();
            text_.clear();
            findText_.clear();
        };
        events.loadFinished = [this](bool ok) {
            pageLoaded(ok);
            emit loadFinished(ok);
        };
        events.findFinished = [this](int active, int total) { emit findResult(active, total); };
        events.printFinished = [this](bool ok) {
            if (printDone_) {
                printDone_(ok);
            }
        };
        engine_.reset(make(this, std::move(events)));
        layout()->addWidget(engine_->view());
        prepareView();
    }
    engine_->load(QUrl::fromLocalFile(path));
}

QWidget* WebViewer::view() const {
    return engine_ ? engine_->view() : nullptr;
}

void WebViewer::releaseEngine() {
    engine_.reset();
}

bool WebViewer::print(QPrinter& printer) {
    if (!engine_ || printing_) {
        return false;
    }
    printing_ = true;
    QPointer<QWidget> view = engine_->view();
    QEventLoop loop;
    bool finished = false;
    bool success = false;
    const auto finish = [&](bool ok) {
        finished = true;
        success = ok;
        loop.quit();
    };
    printDone_ = finish;
    const auto gone = connect(view, &QObject::destroyed, &loop, [&] { finish(false); });
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printing to a PDF file: let the engine write the PDF itself. The printer route would
        // rasterise every page, leaving a file whose text cannot be searched or copied.
        engine_->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
    } else {
        engine_->print(printer);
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
    printDone_ = nullptr;
    disconnect(gone);
    printing_ = false;
    emit printEnded();
    return success && view;
}

}  // namespace orvane
