// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "display/RtfViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QTimer>

#include <memory>

#include "display/QuietText.h"
#include "display/rtf/RtfDecorations.h"
#include "display/rtf/RtfLayoutSteps.h"
#include "formats/RtfDocumentBuilder.h"
#include "formats/RtfReader.h"
#include "platform/Blanks.h"

namespace orvane {

namespace {

// The first part of a document is built for up to this long before it shows, and no further
// than a screen of the sheet; the rest in steps of about this long between events, each
// followed by the layout of what it added (which takes longer than building it).
int firstPartMilliseconds = 120;
int stepMilliseconds = 4;
// The first part has filled a screen once it holds this many paragraphs (many screens of
// them), or a block of table rows has been written: the window lays such a block out whole
// before it shows, so the first part ends with it.
constexpr int firstPartParagraphs = 2000;

// Builds the first part of a document: everything, when it is short. False when more is to
// come.
bool buildFirstPart(rtf::DocumentBuild& build) {
    const QDeadlineTimer firstPart(firstPartMilliseconds);
    while (true) {
        // A short step ends at the deadline or once a block of table rows is written.
        const QDeadlineTimer step = qMin(firstPart, QDeadlineTimer(stepMilliseconds));
        if (build.step(step, true)) {
            return true;
        }
        if (firstPart.hasExpired() || build.paragraphsEnded() >= firstPartParagraphs ||
            build.tableBlocksWritten() > 0) {
            return false;
        }
    }
}

// From block number `from` on (updated to the last block looked at): true when the document
// holds a character other than a blank, a line end or a picture. Content only comes after what
// has been built, so such a character stays once there.
bool showsCharacters(const QTextDocument& document, int& from) {
    for (QTextBlock block = document.findBlockByNumber(qMax(0, from)); block.isValid();
         block = block.next()) {
        from = block.blockNumber();
        for (const QChar c : block.text()) {
            if (!c.isSpace() && c != QChar::ObjectReplacementCharacter && c != u'\uFDD0' &&
                c != u'\uFDD1') {
                return true;
            }
        }
    }
    return false;
}

// The characters a sheet being built will have, going on as it began.
qint64 expectedCharacters(const rtf::DocumentBuild& build, const QTextDocument& document) {
    return qint64(document.characterCount() / qMax(build.progress(), 1e-6));
}

}  // namespace

struct RtfViewer::Build {
    std::unique_ptr<rtf::DocumentBuild> document;
    QPointer<rtf::LayoutSteps> layout;
    // The paragraphs looked at so far: the whole sheet's at its end, spread over the steps.
    SectionHeadingScan sections;
    int blocksScanned = 0;
};

RtfViewer::RtfViewer(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // Links in a data sheet show as links but lead nowhere inside the viewer.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    buildTimer_ = new QTimer(this);
    buildTimer_->setInterval(0);
    connect(buildTimer_, &QTimer::timeout, this, &RtfViewer::buildStep);
}

RtfViewer::~RtfViewer() = default;

QString RtfViewer::text() const {
    complete();
    return rtf::plainText(*document());
}

void RtfViewer::setText(const QString& text) {
    stopBuilding();
    sectionsKnown_ = false;
    // Neither the text that goes nor the text that comes is told as a change.
    quietTextChanges(this);
    setPlainText(text);
    quietTextChanges(this);
    blank_ = orvane::isBlank(text);
    documentReplaced();
}

void RtfViewer::setFile(const QString& path) {
    stopBuilding();
    sectionsKnown_ = false;
    file_ = path;
    QByteArray bytes;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    auto loaded = std::make_unique<QTextDocument>();
    auto build = std::make_unique<rtf::DocumentBuild>(std::move(bytes), loaded.get());
    // The first part is built away from the widget, so its layout is not redone per run; then
    // as much more as shows that the sheet holds something.
    bool done = buildFirstPart(*build);
    int scanned = 0;
    bool shows = showsCharacters(*loaded, scanned);
    while (!done && !shows) {
        done = build->step(QDeadlineTimer(stepMilliseconds));
        shows = showsCharacters(*loaded, scanned);
    }
    blank_ = !shows && orvane::isBlank(rtf::plainText(*loaded));
    // The first screen shows at once; the rest is laid out in short steps between events.
    rtf::LayoutSteps* layout = rtf::LayoutSteps::attach(loaded.get());
    // A document of ours goes when replaced; the first one belongs to the text control, which
    // deletes it itself.
    QTextDocument* previous = document()->parent() == this ? document() : nullptr;
    // The highlights point into the document that goes: dropped while it is still there (the
    // text control reads the selections it replaces).
    clearFind();
    // Assistive technology hears of no build step or zoom, each of which would send its whole
    // part of the sheet, nor of the last document's end as a change of this one.
    quietTextChanges(this);
    loaded->setParent(this);
    setDocument(loaded.release());
    delete previous;
    quietTextChanges(this);
    if (!done) {
        // A sheet that goes on as it began may grow tall: it has its pages from the start.
        rtf::LayoutSteps::pageWhenTall(document(), 1, expectedCharacters(*build, *document()));
        build_ = std::make_unique<Build>();
        build_->document = std::move(build);
        build_->layout = layout;
        buildTimer_->start();
    }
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

void RtfViewer::resizeEvent(QResizeEvent* event) {
    QTextDocument* doc = document();
    if (event->oldSize().width() != event->size().width() &&
        (doc->pageSize().height() > 0 || rtf::LayoutSteps::pageWhenTall(doc))) {
        // A tall sheet keeps its pages at the new width: the text control would lay it out
        // again without (and lay out as far as the view is scrolled at once).
        doc->setPageSize(QSizeF(viewport()->width(), doc->pageSize().height()));
        return;
    }
    QTextBrowser::resizeEvent(event);
}

void RtfViewer::setFirstPartMilliseconds(int milliseconds) {
    firstPartMilliseconds = milliseconds;
}

void RtfViewer::setStepMilliseconds(int milliseconds) {
    stepMilliseconds = milliseconds;
}

bool RtfViewer::isBlank() const {
    return blank_;
}

void RtfViewer::buildStep() {
    if (!build_) {
        buildTimer_->stop();
        return;
    }
    // The layout first reaches the end of what is built, in its own steps: a build step then
    // lays out only what it adds.
    if (build_->layout && !build_->layout->finished() && build_->layout->step()) {
        return;
    }
    // A sheet grown tall gets pages before it grows further; it is laid out again first.
    if (rtf::LayoutSteps::pageWhenTall(document())) {
        return;
    }
    if (build_->document->step(QDeadlineTimer(stepMilliseconds), true)) {
        buildEnded();
    } else {
        zoomBuiltBlocks(false);
        scanSections(false);
    }
}

void RtfViewer::scanSections(bool all) {
    SectionHeadingScan& scan = build_->sections;
    for (QTextBlock block = document()->findBlockByNumber(build_->blocksScanned);
         block.isValid() && (all || block.next().isValid()); block = block.next()) {
        for (const rtf::BlockParagraph& paragraph : rtf::blockParagraphs(block)) {
            scan.add(paragraph.text);
        }
        ++build_->blocksScanned;
    }
}

void RtfViewer::finishBuilding() {
    if (build_) {
        // The rest comes at once, laid out in one pass when the layout had caught up: a sheet
        // that may grow tall gets its pages first.
        rtf::LayoutSteps::pageWhenTall(document(), 1,
                                       expectedCharacters(*build_->document, *document()));
        build_->document->finish();
        buildEnded();
    }
}

void RtfViewer::buildEnded() {
    zoomBuiltBlocks(true);
    scanSections(true);
    sections_ = build_->sections.headings();
    sectionsKnown_ = true;
    build_.reset();
    buildTimer_->stop();
    emit documentComplete();
}

void RtfViewer::stopBuilding() {
    zoomedBlocks_ = -1;
    build_.reset();
    buildTimer_->stop();
}

void RtfViewer::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        finishBuilding();
    }
    QTextBrowser::keyPressEvent(event);
}

void RtfViewer::contextMenuEvent(QContextMenuEvent* event) {
    finishBuilding();  // the menu offers Select All
    QTextBrowser::contextMenuEvent(event);
}

QMimeData* RtfViewer::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    bool joined = false;
    for (QTextBlock block = document()->findBlock(selection.selectionStart());
         block.isValid() && block.position() < selection.selectionEnd() && !joined;
         block = block.next()) {
        joined = rtf::joinsParagraphs(block);
    }
    if (!joined) {
        return QTextBrowser::createMimeDataFromSelection();
    }
    // The formats the text control offers, from a copy of the selection whose paragraphs are
    // blocks of their own.
    QTextDocument copy;
    copy.setDefaultFont(document()->defaultFont());
    QTextCursor(&copy).insertFragment(selection.selection());
    rtf::splitJoinedParagraphs(copy);
    const QTextDocumentFragment fragment(&copy);
    auto* data = new QMimeData;
    data->setHtml(fragment.toHtml());
    data->setData(QStringLiteral("text/markdown"), fragment.toMarkdown().toUtf8());
    QBuffer odf;
    QTextDocumentWriter writer(&odf, "ODF");
    if (writer.write(fragment)) {
        data->setData(QStringLiteral("application/vnd.oasis.opendocument.text"), odf.data());
    }
    data->setText(fragment.toPlainText());
    return data;
}

QTextCursor RtfViewer::joinedParagraphAt(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!rtf::joinsParagraphs(block)) {
        return {};
    }
    for (const rtf::BlockParagraph& paragraph : rtf::blockParagraphs(block)) {
        const int end = paragraph.position + static_cast<int>(paragraph.text.size());
        if (position <= end) {
            // With its line or paragraph separator, as the text control selects a block.
            QTextCursor cursor(document());
            cursor.setPosition(paragraph.position);
            cursor.setPosition(qMin(end + 1, document()->characterCount() - 1),
                               QTextCursor::KeepAnchor);
            return cursor;
        }
    }
    return {};
}

void RtfViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextBrowser::mouseDoubleClickEvent(event);
    doubleClicked_.start();
}

void RtfViewer::mousePressEvent(QMouseEvent* event) {
    const bool triple = event->button() == Qt::LeftButton && doubleClicked_.isValid() &&
                        doubleClicked_.elapsed() < QApplication::doubleClickInterval();
    doubleClicked_.invalidate();
    tripleClicked_ = QTextCursor();
    QTextBrowser::mousePressEvent(event);
    if (!triple) {
        return;
    }
    // The text control selected the whole block; in a block of joined paragraphs that is
    // the paragraph clicked.
    const QTextCursor block = textCursor();
    const QTextBlock clicked = document()->findBlock(block.selectionStart());
    if (!block.hasSelection() || block.selectionStart() != clicked.position()) {
        return;
    }
    tripleClicked_ = joinedParagraphAt(cursorForPosition(event->position().toPoint()).position());
    if (!tripleClicked_.isNull()) {
        setTextCursor(tripleClicked_);
    }
}

void RtfViewer::mouseMoveEvent(QMouseEvent* event) {
    if (tripleClicked_.isNull() || !(event->buttons() & Qt::LeftButton)) {
        QTextBrowser::mouseMoveEvent(event);
        return;
    }
    // The text control selects up to the end of the block under the mouse and scrolls there;
    // the view stays where it was until the selection is the paragraphs'.
    const int across = horizontalScrollBar()->value();
    const int down = verticalScrollBar()->value();
    QTextBrowser::mouseMoveEvent(event);
    horizontalScrollBar()->setValue(across);
    verticalScrollBar()->setValue(down);
    selectParagraphsTo(event->position().toPoint());
}

void RtfViewer::mouseReleaseEvent(QMouseEvent* event) {
    // (The selection is settled before the text control hands it to the selection clipboard.)
    if (!tripleClicked_.isNull() && event->button() == Qt::LeftButton) {
        selectParagraphsTo(event->position().toPoint());
        tripleClicked_ = QTextCursor();
    }
    QTextBrowser::mouseReleaseEvent(event);
}

void RtfViewer::selectParagraphsTo(const QPoint& point) {
    // From the paragraph clicked to the whole paragraph under the mouse.
    const int at = cursorForPosition(point).position();
    QTextCursor reached = joinedParagraphAt(at);
    if (reached.isNull()) {
        reached = QTextCursor(document()->findBlock(at));
        reached.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        reached.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    QTextCursor selection(document());
    if (reached.selectionStart() < tripleClicked_.selectionStart()) {
        selection.setPosition(tripleClicked_.selectionEnd());
        selection.setPosition(reached.selectionStart(), QTextCursor::KeepAnchor);
    } else {
        selection.setPosition(tripleClicked_.selectionStart());
        selection.setPosition(reached.selectionEnd(), QTextCursor::KeepAnchor);
    }
    setTextCursor(selection);
}

void RtfViewer::print(QPrinter* printer) const {
    complete();
    printAtWrittenSize(printer);
}

bool RtfViewer::print(QPrinter& printer) {
    print(&printer);
    return true;
}

QMetaObject::Connection RtfViewer::onFindResult(QObject* context,
                                                std::function<void(int, int)> slot) {
    return connect(this, &RtfViewer::findResult, context, std::move(slot));
}

QMetaObject::Connection RtfViewer::onZoomStep(QObject* context, std::function<void(int)> slot) {
    return connect(this, &RtfViewer::zoomStep, context, std::move(slot));
}

QMetaObject::Connection RtfViewer::onSectionsReady(QObject* context, std::function<void()> slot) {
    return connect(this, &RtfViewer::documentComplete, context, std::move(slot));
}

}  // namespace orvane
