// SPDX-License-Identifier: GPL-3.0-or-later
#include <QWebEnginePage>
#include <QWebEngineView>

#include "display/WebViewer.h"

namespace orvane {

void WebViewer::highlightWords(const QStringList& words) {
    if (view_ == nullptr) {
        return;
    }
    // The engine's find marks every occurrence of one text and shows the first: the first word
    // is the one found.
    const QString word = words.isEmpty() ? QString() : words.first();
    auto find = [this, word] { view_->findText(word); };
    if (view_->page()->isLoading()) {
        auto* once = new QObject(this);
        connect(view_, &QWebEngineView::loadFinished, once, [find, once] {
            find();
            once->deleteLater();
        });
    } else {
        find();
    }
}

}  // namespace orvane
