#include "display/WebViewer.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace orvane {

WebViewer::WebViewer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebViewer::~WebViewer() {
    releaseEngine();
}

void WebViewer::navigate(const QString& path) {
    if (!view_) {
        view_ = new QWebEngineView(this);
        layout()->addWidget(view_);
    }
    view_->load(QUrl::fromLocalFile(path));
}

void WebViewer::releaseEngine() {
    delete view_;
    view_ = nullptr;
}

}  // namespace orvane
