// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTextBrowser>
#include <QTextCursor>

#include <memory>

#include "display/DocumentViewer.h"
#include "display/SectionHeadings.h"

class QPrinter;
class QTimer;

namespace orvane {

// The RTF viewer: a read-only browser showing the document our RTF reader builds. Its text
// property is the plain text of the loaded document; setting its file property loads a file.
class RtfViewer : public QTextBrowser, public DocumentViewer {
    Q_OBJECT
public:
    explicit RtfViewer(QWidget* parent = nullptr);
    ~RtfViewer() override;

    // The plain text of the whole document.
    QString text() const;
    void setText(const QString& text);
    // Loads the RTF file at the path; a file that cannot be read or is no RTF loads as empty.
    // The first part of a long sheet shows at once; the rest is built between events.
    void setFile(const QString& path);
    QString file() const { return file_; }

    // True while the rest of the loaded document is still being built between events.
    bool building() const { return static_cast<bool>(build_); }
    // Builds the rest of the loaded document at once. Whatever reads the whole document calls
    // it first: the text, find and highlights, the sections, printing, zoom, select all.
    void finishBuilding();
    // True when the document shows nothing but blanks (known without building the rest).
    bool isBlank() const;
    // How long the first part of a document is built at most before it shows (for tests,
    // which show small sheets in steps too); the first part of a long sheet ends sooner, once
    // a screen of it is built.
    static void setFirstPartMilliseconds(int milliseconds);
    // How long each step of the rest is built at most (4 ms; for tests, which with 0 build the
    // rest a few words a step, so that it is still being built after the steps they wait for).
    static void setStepMilliseconds(int milliseconds);

    // Prints the shown document on a printer that has been set up (the print dialog is the
    // caller's business), at its written size whatever the zoom.
    void print(QPrinter* printer) const;
    bool print(QPrinter& printer) override;
    QString plainText() const override { return text(); }

    QWidget* viewerWidget() override { return this; }
    QWidget* readingWidget() override { return this; }

    // Reading aids (RtfViewerReading.cpp). Find: every match of the text is highlighted and the
    // current one selected; the current match is the first at or after the start of the
    // selection. Letter case counts only with matchCase. The result comes as findResult too.
    void findText(const QString& text, bool matchCase) override;
    // The next (or previous) match, wrapping at the ends.
    void findAgain(bool backward) override;
    // Drops the find's highlights; the selection stays.
    void clearFind() override;
    // Highlights every occurrence of every word, letter case ignored, and selects and shows the
    // first; an empty list drops the highlights. The one place the viewer highlights.
    void highlightWords(const QStringList& words) override;
    // The highlighted ranges, in document order, and which of them is current (-1: none).
    const QList<QTextCursor>& highlights() const { return highlights_; }
    int currentHighlight() const { return current_; }

    // The section headings of the loaded document (building the rest of it first).
    QList<SectionHeading> sections() const override;
    bool sectionsReady() const override { return !building(); }
    // Moves the text cursor to the heading of the section, selects the heading and scrolls it to
    // the top of the view; false when the document has no such section.
    bool goToSection(int number) override;

    // The zoom level in percent (100: as the document is written).
    void setZoom(int percent) override;
    int zoom() const override { return zoom_; }

    QMetaObject::Connection onFindResult(QObject* context,
                                         std::function<void(int, int)> slot) override;
    QMetaObject::Connection onZoomStep(QObject* context, std::function<void(int)> slot) override;
    QMetaObject::Connection onSectionsReady(QObject* context, std::function<void()> slot) override;

signals:
    // current counts from 1; 0 with total 0 when nothing matches.
    void findResult(int current, int total);
    // Ctrl with the wheel: +1 to zoom in, -1 to zoom out. The owner sets the level.
    void zoomStep(int direction);
    // The document that was still being built when it showed is complete.
    void documentComplete();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Three clicks select a paragraph, also one of those a block joins, and a drag after them
    // selects whole paragraphs.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // What is copied or dragged out: paragraphs that share a block go as paragraphs.
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The paragraph at `position` as a selection with its end, when it is one of those a block
    // joins; null otherwise.
    QTextCursor joinedParagraphAt(int position) const;
    // After three clicks on a joined paragraph: selects from it to the paragraph at `point`.
    void selectParagraphsTo(const QPoint& point);
    // One step of the build between events (after the layout has caught up with it).
    void buildStep();
    void buildEnded();
    // Looks for section headings in the blocks built since the last look (all but the last
    // block, which may still grow, unless `all`).
    void scanSections(bool all);
    void stopBuilding();
    // The whole document for readers that are const.
    void complete() const { const_cast<RtfViewer*>(this)->finishBuilding(); }

    // A new document (or new text) came in: nothing of the last one's highlights remains, and
    // the zoom level is applied to it.
    void documentReplaced();
    void applyZoomToDocument();
    // While the document is still being built: gives the zoom to the blocks built since the
    // last call (all but the last block, which may still grow, unless `all`).
    void zoomBuiltBlocks(bool all);
    void printAtWrittenSize(QPrinter* printer) const;
    void showHighlights(int current);

    QString file_;
    QElapsedTimer doubleClicked_;
    QTextCursor tripleClicked_;  // the joined paragraph three clicks selected, while dragging
    struct Build;  // the build of the loaded document still under way, and its layout's steps
    std::unique_ptr<Build> build_;
    QTimer* buildTimer_ = nullptr;
    bool blank_ = true;
    // The section headings of a document that was built in steps, found as it came.
    bool sectionsKnown_ = false;
    QList<SectionHeading> sections_;
    QList<QTextCursor> highlights_;
    int current_ = -1;
    QString findText_;
    bool matchCase_ = false;
    int zoom_ = 100;
    double zoomApplied_ = 1.0;  // the scale the document's fonts carry now
    // While the document is being built: the blocks from this one on are still at their written
    // size (-1: the whole document carries zoomApplied_).
    int zoomedBlocks_ = -1;
};

}  // namespace orvane
