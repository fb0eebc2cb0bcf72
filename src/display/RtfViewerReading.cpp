// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The RTF viewer's reading aids: find, highlighting, sections and zoom.
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

#include "display/RtfViewer.h"
#include "display/rtf/RtfDecorations.h"
#include "display/rtf/RtfLayoutSteps.h"
#include "formats/RtfDocumentBuilder.h"
#include "formats/RtfPlainText.h"

namespace orvane {

namespace {

QColor matchColour() {
    return QColor(255, 235, 59);  // every match: yellow
}

QColor currentColour() {
    return QColor(255, 152, 0);  // the current match: orange
}

// Every match of the text in the document, in document order.
QList<QTextCursor> findAll(QTextDocument* document, const QString& text,
                           QTextDocument::FindFlags flags) {
    QList<QTextCursor> found;
    if (text.isEmpty()) {
        return found;
    }
    QTextCursor cursor(document);
    while (true) {
        cursor = document->find(text, cursor, flags);
        if (cursor.isNull()) {
            break;
        }
        found.append(cursor);
    }
    return found;
}

}  // namespace

void RtfViewer::documentReplaced() {
    highlights_.clear();
    current_ = -1;
    findText_.clear();
    setExtraSelections({});
    zoomApplied_ = 1.0;
    zoomedBlocks_ = -1;
    if (zoom_ != 100) {
        applyZoomToDocument();
    }
}

void RtfViewer::showHighlights(int current) {
    current_ = highlights_.isEmpty() ? -1 : current;
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(highlights_.size());
    for (qsizetype i = 0; i < highlights_.size(); ++i) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = highlights_[i];
        selection.format.setBackground(i == current_ ? currentColour() : matchColour());
        selection.format.setForeground(Qt::black);
        selections.append(selection);
    }
    setExtraSelections(selections);
    if (current_ >= 0) {
        // The match is the selection, so a screen reader reads it and Ctrl+C copies it.
        setTextCursor(highlights_[current_]);
        ensureCursorVisible();
    }
}

void RtfViewer::findText(const QString& text, bool matchCase) {
    complete();
    // As the text grows, the match stays where it was when it still matches there.
    const int from = textCursor().selectionStart();
    findText_ = text;
    matchCase_ = matchCase;
    highlights_ =
        findAll(document(), text,
                matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags());
    int current = 0;
    const auto at =
        std::find_if(highlights_.cbegin(), highlights_.cend(),
                     [from](const QTextCursor& c) { return c.selectionStart() >= from; });
    if (at != highlights_.cend()) {
        current = static_cast<int>(at - highlights_.cbegin());
    }
    showHighlights(current);
    emit findResult(current_ + 1, static_cast<int>(highlights_.size()));
}

void RtfViewer::findAgain(bool backward) {
    const int total = static_cast<int>(highlights_.size());
    if (total > 0) {
        showHighlights(((current_ + (backward ? -1 : 1)) % total + total) % total);
    }
    emit findResult(current_ + 1, total);
}

void RtfViewer::clearFind() {
    findText_.clear();
    highlights_.clear();
    current_ = -1;
    setExtraSelections({});
}

void RtfViewer::highlightWords(const QStringList& words) {
    complete();
    findText_.clear();
    highlights_.clear();
    for (const QString& word : words) {
        highlights_.append(findAll(document(), word, QTextDocument::FindFlags()));
    }
    std::sort(highlights_.begin(), highlights_.end(),
              [](const QTextCursor& a, const QTextCursor& b) {
                  return a.selectionStart() != b.selectionStart()
                             ? a.selectionStart() < b.selectionStart()
                             : a.selectionEnd() > b.selectionEnd();
              });
    showHighlights(0);
}

QList<SectionHeading> RtfViewer::sections() const {
    complete();
    if (sectionsKnown_) {
        return sections_;
    }
    QStringList paragraphs;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (const rtf::BlockParagraph& paragraph : rtf::blockParagraphs(block)) {
            paragraphs.append(paragraph.text);
        }
    }
    return findSectionHeadings(paragraphs);
}

bool RtfViewer::goToSection(int number) {
    const QList<SectionHeading> headings = sections();
    const auto heading =
        std::find_if(headings.cbegin(), headings.cend(),
                     [number](const SectionHeading& h) { return h.number == number; });
    if (heading == headings.cend()) {
        return false;
    }
    // The heading's paragraph: a block, or one of those a block joins.
    qsizetype before = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const qsizetype count =
            rtf::joinsParagraphs(block) ? block.text().count(QChar::LineSeparator) + 1 : 1;
        if (heading->paragraph >= before + count) {
            before += count;
            continue;
        }
        const rtf::BlockParagraph paragraph =
            rtf::blockParagraphs(block).at(heading->paragraph - before);
        QTextCursor cursor(document());
        cursor.setPosition(paragraph.position);
        cursor.setPosition(paragraph.position + static_cast<int>(paragraph.text.size()),
                           QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        // The heading's line at the top of the view, as far as the scroll range lets it.
        QScrollBar* bar = verticalScrollBar();
        QTextCursor start(document());
        start.setPosition(paragraph.position);
        bar->setValue(bar->value() + cursorRect(start).top());
        return true;
    }
    return false;
}

void RtfViewer::setZoom(int percent) {
    if (percent == zoom_) {
        return;
    }
    zoom_ = percent;
    applyZoomToDocument();
}

namespace {

// Every run of text takes its size times the ratio; a run without a size of its own takes
// baseSize as its size. Only the blocks from number `first` up to `end` (-1: the last) when
// given.
void scaleFonts(QTextDocument* doc, double ratio, double baseSize, int first = 0, int end = -1) {
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->findBlockByNumber(first);
         block.isValid() && (end < 0 || block.blockNumber() < end); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) {
                continue;
            }
            const double size = fragment.charFormat().fontPointSize() > 0
                                    ? fragment.charFormat().fontPointSize()
                                    : baseSize;
            QTextCharFormat scaled;
            scaled.setFontPointSize(std::max(1.0, size * ratio));
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(scaled);
        }
    }
    cursor.endEditBlock();
}

}  // namespace

void RtfViewer::applyZoomToDocument() {
    const double target = zoom_ / 100.0;
    if (qFuzzyCompare(target, zoomApplied_)) {
        return;
    }
    // The zoom is laid out in one pass, which a sheet that comes out tall must have pages for.
    rtf::LayoutSteps::pageWhenTall(document(), target / zoomApplied_);
    if (building() && zoomedBlocks_ < 0 && qFuzzyCompare(zoomApplied_, 1.0)) {
        // A sheet still being built (one opened at a saved zoom, say) takes the zoom as it
        // comes: what is built now, then each part once built, so the first screen shows as
        // soon as it would at the written size.
        zoomApplied_ = target;
        zoomedBlocks_ = 0;
        zoomBuiltBlocks(false);
        return;
    }
    complete();  // every run takes the new size
    QTextDocument* doc = document();
    const double defaultSize =
        doc->defaultFont().pointSizeF() > 0 ? doc->defaultFont().pointSizeF() : font().pointSizeF();
    scaleFonts(doc, target / zoomApplied_, defaultSize * zoomApplied_);
    zoomApplied_ = target;
}

void RtfViewer::zoomBuiltBlocks(bool all) {
    if (zoomedBlocks_ < 0) {
        return;
    }
    // The builder writes after the last block only (it may join an empty last block to the one
    // before, which keeps its number), so the blocks before it are complete.
    QTextDocument* doc = document();
    const int end = all ? doc->blockCount() : doc->blockCount() - 1;
    if (end > zoomedBlocks_) {
        const double writtenSize = doc->defaultFont().pointSizeF() > 0
                                       ? doc->defaultFont().pointSizeF()
                                       : font().pointSizeF();
        scaleFonts(doc, zoomApplied_, writtenSize, zoomedBlocks_, end);
        zoomedBlocks_ = end;
    }
    if (all) {
        zoomedBlocks_ = -1;
    }
}

void RtfViewer::printAtWrittenSize(QPrinter* printer) const {
    if (qFuzzyCompare(zoomApplied_, 1.0)) {
        rtf::printDocument(*document(), printer);
        return;
    }
    // A copy at the written size: every run carries a size of its own once zoomed.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    scaleFonts(copy.get(), 1.0 / zoomApplied_, copy->defaultFont().pointSizeF());
    rtf::printDocument(*copy, printer);
}

void RtfViewer::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            emit zoomStep(delta > 0 ? 1 : -1);
        }
        event->accept();
        return;
    }
    QTextBrowser::wheelEvent(event);
}

}  // namespace orvane
