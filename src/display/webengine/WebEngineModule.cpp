// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The web engine module: Qt WebEngine behind the web viewer's WebEngine interface. Catalogue
// pages are local files and stay local: the view has a private profile that keeps nothing on
// disk, refuses to go to any page that is not a local file (links clicked inside included), and
// blocks every request a page makes to the network.

#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QPrinter>
#include <QQuickWindow>
#include <QUrl>
#include <QVariant>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "display/WebEngine.h"

namespace orvane {

namespace {

// Schemes a local page may use for itself; everything else would reach out of the machine.
bool isLocalScheme(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isLocalFile() || scheme == u"data" || scheme == u"blob" || scheme == u"about" ||
           scheme == u"qrc";
}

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

class QtWebEngine final : public WebEngine {
public:
    QtWebEngine(QWidget* parent, Events events) : events_(std::move(events)) {
        // An off-the-record profile of our own: the catalogue's pages leave nothing on disk and
        // share nothing with other web views.
        profile_ = new QWebEngineProfile();
        profile_->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile_));
        QWebEngineSettings* settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);

        view_ = new QWebEngineView(parent);
        view_->setObjectName(QStringLiteral("wbDocView"));
        view_->setPage(new LocalOnlyPage(profile_, view_));
        QObject::connect(view_, &QWebEngineView::loadStarted, view_, [this] {
            if (events_.loadStarted) {
                events_.loadStarted();
            }
        });
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool ok) {
            if (events_.loadFinished) {
                events_.loadFinished(ok);
            }
        });
        QObject::connect(view_->page(), &QWebEnginePage::findTextFinished, view_,
                         [this](const QWebEngineFindTextResult& result) {
                             if (events_.findFinished) {
                                 const int total = result.numberOfMatches();
                                 events_.findFinished(total > 0 ? result.activeMatch() : 0, total);
                             }
                         });
        QObject::connect(view_, &QWebEngineView::printFinished, view_,
                         [this](bool ok) { printed(ok); });
        QObject::connect(view_, &QWebEngineView::pdfPrintingFinished, view_,
                         [this](const QString&, bool ok) { printed(ok); });
    }

    ~QtWebEngine() override {
        // The page (a child of the view) must go before the profile it was made with.
        delete view_.data();
        delete profile_;
    }

    QWidget* view() override { return view_; }

    void load(const QUrl& url) override { view_->load(url); }

    void setZoomFactor(double factor) override { view_->setZoomFactor(factor); }

    void findText(const QString& text, bool matchCase, bool backward) override {
        QWebEnginePage::FindFlags flags;
        if (matchCase) {
            flags |= QWebEnginePage::FindCaseSensitively;
        }
        if (backward) {
            flags |= QWebEnginePage::FindBackward;
        }
        view_->page()->findText(text, flags);
    }

    void runScript(const QString& script, std::function<void(const QVariant&)> done) override {
        if (done) {
            view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                         std::move(done));
        } else {
            view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
        }
    }

    void print(QPrinter& printer) override { view_->print(&printer); }

    void printToPdf(const QString& file, const QPageLayout& layout,
                    const QPageRanges& ranges) override {
        view_->printToPdf(file, layout, ranges);
    }

private:
    void printed(bool ok) {
        if (events_.printFinished) {
            events_.printFinished(ok);
        }
    }

    Events events_;
    QWebEngineProfile* profile_ = nullptr;
    QPointer<QWebEngineView> view_;
};

}  // namespace

}  // namespace orvane

extern "C" Q_DECL_EXPORT orvane::WebEngine* orvaneCreateWebEngine(
    QWidget* parent, orvane::WebEngine::Events events) {
    // The engine draws through Qt Quick with OpenGL; loaded after the application object, it
    // cannot choose that itself, and nothing of Qt Quick was made before the first page.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGLRhi) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    }
    return new orvane::QtWebEngine(parent, std::move(events));
}
