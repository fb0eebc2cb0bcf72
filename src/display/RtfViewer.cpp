// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "display/RtfViewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>

#include <memory>

#include "display/rtf/RtfDecorations.h"
#include "display/rtf/RtfLayoutSteps.h"
#include "display/rtf/RtfReader.h"

namespace orvane {

RtfViewer::RtfViewer(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // Links in a data sheet show as links but lead nowhere inside the viewer.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QString RtfViewer::text() const {
    return rtf::plainText(*document());
}

void RtfViewer::setText(const QString& text) {
    setPlainText(text);
    documentReplaced();
}

void RtfViewer::setFile(const QString& path) {
    file_ = path;
    // The document is built away from the widget, so its layout is not redone per run.
    std::unique_ptr<QTextDocument> loaded = rtf::readRtfFile(path);
    // The first screen shows at once; the rest is laid out in short steps between events.
    rtf::LayoutSteps::attach(loaded.get());
    // A document of ours goes when replaced; the first one belongs to the text control, which
    // deletes it itself.
    QTextDocument* previous = document()->parent() == this ? document() : nullptr;
    loaded->setParent(this);
    setDocument(loaded.release());
    delete previous;
    documentReplaced();
}

void RtfViewer::paintEvent(QPaintEvent* event) {
    // Paragraph borders and tab leaders: the shading of bordered paragraphs under the text the
    // engine draws, their lines and the leaders over it.
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF clip = QRectF(event->rect()).translated(offset);
    const auto decorations = [&](rtf::DecorationLayer layer) {
        QPainter painter(viewport());
        painter.translate(-offset);
        rtf::drawDecorations(&painter, *document(), clip, layer);
    };
    decorations(rtf::DecorationLayer::Shading);
    QTextBrowser::paintEvent(event);
    decorations(rtf::DecorationLayer::Lines);
}

void RtfViewer::print(QPrinter* printer) const {
    printAtWrittenSize(printer);
}

}  // namespace orvane
