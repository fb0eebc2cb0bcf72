// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/rtf/RtfLayoutSteps.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace orvane::rtf {

namespace {

// Blocks are laid out in document order, each once after the width changes: a block has lines
// exactly when everything before it has been laid out.
bool laidOut(const QTextBlock& block) {
    return block.layout()->lineCount() > 0;
}

// The number of the first block not laid out yet (the block count when all are).
int firstBlockNotLaidOut(const QTextDocument& document) {
    int low = 0;
    int high = document.blockCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (laidOut(document.findBlockByNumber(middle))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace

LayoutSteps* LayoutSteps::attach(QTextDocument* document) {
    return new LayoutSteps(document);
}

LayoutSteps::LayoutSteps(QTextDocument* document) : QObject(document), document_(document) {
    document->documentLayout()->installEventFilter(this);
}

bool LayoutSteps::finished() const {
    return document_->pageSize().isNull() || laidOut(document_->lastBlock());
}

int LayoutSteps::nextBlock() const {
    return qMin(firstBlockNotLaidOut(*document_), document_->blockCount() - 1);
}

bool LayoutSteps::pageForWindow(QTextDocument* document) {
    const QSizeF page = document->pageSize();
    if (page.width() <= 0 || page.height() > 0) {
        return false;
    }
    document->setPageSize(QSizeF(page.width(), windowPageHeight));
    return true;
}

bool LayoutSteps::pageWhenTall(QTextDocument* document, qreal growth, qint64 characters) {
    if (document->pageSize().height() > 0) {
        return false;
    }
    const int next = firstBlockNotLaidOut(*document);
    if (next == 0) {
        return false;
    }
    const QTextBlock last = document->findBlockByNumber(next - 1);
    // (The layout has reached the end of that block: asking for its place lays nothing out.)
    const qreal bottom = document->documentLayout()->blockBoundingRect(last).bottom();
    const qint64 end = last.position() + last.length();
    const qreal length = characters > end ? qreal(characters) / qreal(end) : 1;
    return bottom * growth * length > tallSheetHeight && pageForWindow(document);
}

bool LayoutSteps::step() {
    if (finished()) {
        return false;
    }
    if (pageWhenTall(document_)) {
        return true;  // laid out again from the top, with pages
    }
    const int before = nextBlock();
    const QTextBlock next = document_->findBlockByNumber(before);
    const QTextBlock target = document_->findBlock(next.position() + characters_);
    QElapsedTimer timer;
    timer.start();
    // Lays out up to the end of the target block, and no further than the text engine must.
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    const QRectF reached =
        layout->blockBoundingRect(target.isValid() ? target : document_->lastBlock());
    const qint64 elapsed = timer.elapsed();
    if (elapsed < stepMilliseconds / 2) {
        characters_ = qMin(characters_ * 2, 1 << 20);
    } else if (elapsed > stepMilliseconds) {
        characters_ = qMax(characters_ / 2, 500);
    }
    // The scroll bars follow the part laid out so far (views ask the layout for the size).
    emit layout->documentSizeChanged(QSizeF(document_->textWidth(), reached.bottom()));
    // A layout that went no further has nothing more to do, whatever is left without lines.
    return !finished() && nextBlock() != before;
}

bool LayoutSteps::eventFilter(QObject* watched, QEvent* event) {
    // The text engine's timers (the next layout step, the size report) tick while a layout is
    // under way; each tick is a step of ours instead, until the end, after which the engine's
    // own handling reports the final size and stops them.
    if (event->type() == QEvent::Timer && !finished() && step()) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvane::rtf
