// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "display/SectionHeadings.h"

class QObject;
class QPrinter;
class QWidget;

namespace orvane {

// What reading a shown document asks of a viewer, whichever kind it is (the RTF viewer, the web
// viewer): find, highlighted words, the sections, zoom, printing and the plain text. The reading
// aids, printing and zoom work through this and never ask which kind they hold.
class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;

    // The viewer as placed in the window.
    virtual QWidget* viewerWidget() = 0;
    // The widget that takes the keyboard to read the document; null while there is none yet.
    virtual QWidget* readingWidget() = 0;

    // Find: every match of the text is highlighted and the current one selected; the result
    // comes through onFindResult. Letter case counts only with matchCase.
    virtual void findText(const QString& text, bool matchCase) = 0;
    // The next (or previous) match, wrapping at the ends.
    virtual void findAgain(bool backward) = 0;
    // Drops the find's highlights.
    virtual void clearFind() = 0;
    // Highlights every occurrence of every word, letter case ignored, and selects and shows the
    // first; an empty list drops the highlights.
    virtual void highlightWords(const QStringList& words) = 0;

    // Whether sections() answers at once: not while an RTF sheet is still being built between
    // events, which asking would finish at once. onSectionsReady tells when they are.
    virtual bool sectionsReady() const = 0;
    // The section headings of the document shown.
    virtual QList<SectionHeading> sections() const = 0;
    // Shows the section's heading at the top, selected; false when there is no such section.
    virtual bool goToSection(int number) = 0;

    // The zoom level in percent (100: as the document is written).
    virtual void setZoom(int percent) = 0;
    virtual int zoom() const = 0;

    // Prints the document shown, at its written size, on a printer that has been set up (the
    // print dialog is the caller's business); true when it went to the printer.
    virtual bool print(QPrinter& printer) = 0;
    // The text of the document shown, without its formatting: "" while there is none.
    virtual QString plainText() const = 0;

    // The viewer's signals, for callers that hold it by this interface. Each slot runs in
    // context's thread while context lives.
    // A find's result: current counts from 1; 0 with total 0 when nothing matches.
    virtual QMetaObject::Connection onFindResult(QObject* context,
                                                 std::function<void(int current, int total)>) = 0;
    // Ctrl with the wheel over the document: +1 to zoom in, -1 to zoom out.
    virtual QMetaObject::Connection onZoomStep(QObject* context,
                                               std::function<void(int direction)>) = 0;
    // The sections of the document just loaded are known (a web page has loaded, an RTF sheet
    // is built whole).
    virtual QMetaObject::Connection onSectionsReady(QObject* context, std::function<void()>) = 0;
};

}  // namespace orvane
