// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/DocumentViewers.h"

#include "display/RtfViewer.h"
#include "display/WebViewer.h"

namespace orvane {

DocumentViewers::DocumentViewers(RtfViewer* rtf, WebViewer* web) : rtf_(rtf), web_(web) {
    // Siblings later in their parent's list are drawn above the earlier ones.
    const QObject* parent = rtf_->parent();
    // Viewers under different parents, or without one, count as the RTF viewer not above, so the
    // web viewer starts in front.
    const bool rtfAbove = parent != nullptr && parent == web_->parent() &&
                          parent->children().indexOf(rtf_) > parent->children().indexOf(web_);
    // Example: children listed as web then RTF give the RTF viewer index 1 above 0, so the RTF
    // viewer starts first in the order.
    order_ = rtfAbove ? QList<DocumentViewer*>{rtf_, web_} : QList<DocumentViewer*>{web_, rtf_};
}

QList<DocumentViewer*> DocumentViewers::all() const {
    return {rtf_, web_};
}

void DocumentViewers::showInFront(DocumentViewer* viewer) {
    QWidget* widget = viewer->viewerWidget();
    widget->show();
    widget->raise();
    // Removing before prepending keeps each viewer in the order exactly once.
    order_.removeOne(viewer);
    order_.prepend(viewer);
}

DocumentViewer* DocumentViewers::front() const {
    // The order is walked from the one brought forward last, so hiding it makes the other the
    // front if it is shown.
    for (DocumentViewer* viewer : order_) {
        if (!viewer->viewerWidget()->isHidden()) {
            return viewer;
        }
    }
    return nullptr;
}

}  // namespace orvane
