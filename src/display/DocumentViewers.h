// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>

namespace orvane {

class DocumentViewer;
class RtfViewer;
class WebViewer;

// The window's two document viewers, and which of them is in front. Both may be shown at once,
// one over the other: showing one neither hides nor moves the other, and a hidden viewer keeps
// its document. So they are not pages of a stack, of which only one shows; instead the holder
// keeps the order in which they were brought to the front. The one shown last is in front until
// it is hidden; then the other, if it is shown.
class DocumentViewers {
public:
    // Sibling viewers; the one lying above the other (later among its parent's children) starts
    // in front.
    DocumentViewers(RtfViewer* rtf, WebViewer* web);

    RtfViewer* rtf() const { return rtf_; }
    WebViewer* web() const { return web_; }
    // Both, the RTF viewer first.
    QList<DocumentViewer*> all() const;

    // Shows the viewer over the other.
    void showInFront(DocumentViewer* viewer);
    // The shown viewer in front of the other, or null when neither is shown.
    DocumentViewer* front() const;

private:
    RtfViewer* rtf_;
    WebViewer* web_;
    QList<DocumentViewer*> order_;  // the one brought to the front last first
};

}  // namespace orvane
