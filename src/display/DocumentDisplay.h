// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QHash>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

#include "catalogue/DocumentRef.h"

class QAction;
class QWidget;

namespace orvane {

class DocumentViewer;
class DocumentViewers;
class Guard;

// The controls of the main window that opening, printing and help work on.
struct DisplayControls {
    QWidget* window = nullptr;  // frmMain: its drawing is suspended while a document opens
    // The document of the results grid's current row, or nothing when the grid's current cell
    // is empty (a double-click there opens nothing).
    std::function<std::optional<DocumentRef>()> currentDocument;
    DocumentViewers* viewers = nullptr;  // rtfDoc and wbDoc, and which is in front
    QWidget* PdfDoc = nullptr;
    QWidget* picSearch = nullptr;
    QAction* printButton = nullptr;                 // the toolbar button "print"
    std::function<void(const QString&)> setStatus;  // the status text
    // The rectangle the viewers fill, in their parent's coordinates: directly under the toolbar
    // down to the status bar, the window's full inner width.
    std::function<QRect()> viewerArea;
    // The folder picked last for each volume text in this run: the picker for that volume
    // opens there next time.
    mutable QHash<QString, QString> pickedVolumeFolders;
};

// What opening a document came to.
enum class OpenOutcome {
    ShownInRtfViewer,  // loaded into rtfDoc, with text
    ShownInWebViewer,  // loading in wbDoc
    HandedToDesktop,   // its file went to the desktop's application for its type
    Cancelled,         // the insert-volume prompt or the folder picker was cancelled
    NotFound,          // no such file, or an RTF file with no text: the missing-file message came
    Failed,            // a failure, reported
};

// True when the document was shown in a viewer or handed to the desktop.
bool wasOpened(OpenOutcome outcome);
// The viewer that shows the document after that outcome, or null when none does.
DocumentViewer* viewerShowing(const DocumentViewers& viewers, OpenOutcome outcome);

// Opens the document as docType says: "RTF" in rtfDoc, "HTML" in wbDoc, every other text
// (letter case counts) through the desktop. ishow 1 makes the chosen viewer visible, in front.
// Finds the document's folder first, which for a volume above 1 asks the user to insert the CD
// or to pick its folder: "Yes" looks in the program's folder, then on the mounted media (see
// catalogue/VolumeMedia.h); "No" opens the picker in the folder picked last for that volume in
// this run, else in the user's home folder. Reports its own failures (" in  ShowFile Line: ").
OpenOutcome ShowFile(const DisplayControls& controls, const DocumentRef& document,
                     const QString& docType, qint16 ishow);
OpenOutcome ShowPDFDoc(const DisplayControls& controls, const DocumentRef& document, qint16 ishow);
OpenOutcome ShowRTFDoc(const DisplayControls& controls, const DocumentRef& document, qint16 ishow);
OpenOutcome ShowHTMLDoc(const DisplayControls& controls, const DocumentRef& document, qint16 ishow);

// Opens a document as a double-click on its row does: "Getting document...", ShowFile by the
// document's type, the search panel hidden, "Idle". When nothing could be shown the search panel
// stays in front as the user left it instead. Reports its own failures, as the grid's DblClick
// event ("in  hgDocs_DblClick ").
OpenOutcome openDocument(const DisplayControls& controls, const DocumentRef& document);

// A document opened from the results grid, and what the opening came to.
struct OpenedDocument {
    DocumentRef document;
    OpenOutcome outcome = OpenOutcome::Failed;
};

// The DblClick event of hgDocs (also Enter in the grid and the "View Document" link): opens the
// document of the current row (openDocument) unless the current cell is empty; then nothing
// happens at all. Reports its own failures.
std::optional<OpenedDocument> hgDocs_DblClick(const DisplayControls& controls);

// The window was resized: lays out the viewers that are shown to fill the viewer area again.
// Nothing is located or loaded again, and nothing is asked.
void LayOutShownViewers(const DisplayControls& controls);

// The print action: the shown viewer that is in front (the one opened last), through the print
// dialog; else nothing. No guard of its own: the toolbar command's guard
// reports its failures, and the statement numbers of the steps are noted on it when given.
void PrintShownDocument(const DisplayControls& controls, Guard* guard = nullptr);

// Hides PdfDoc and rtfDoc and hands help.htm of the program's folder to the desktop. Reports its
// own failures.
void LoadHelp(const DisplayControls& controls);

}  // namespace orvane
