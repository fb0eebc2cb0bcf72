// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QHash>
#include <QRect>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace orvane {

class DocumentViewers;
class Guard;
class ResultsGrid;

// The controls of the main window that opening, printing and help work on.
struct DisplayControls {
    QWidget* window = nullptr;  // frmMain: its drawing is suspended while a document opens
    ResultsGrid* hgDocs = nullptr;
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

// Opens the document of the grid's current row as docType says: "RTF" in rtfDoc, "HTML" in
// wbDoc, every other text (letter case counts) through the desktop. ishow 1 makes the chosen
// viewer visible, in front. Finds the row's folder first, which for a volume above 1 asks the user
// to insert the CD or to pick its folder: "Yes" looks in the program's folder, then on the mounted
// media (see catalogue/VolumeMedia.h); "No" opens the picker in the folder picked last for that
// volume in this run, else in the user's home folder. Reports its own failures. True when the
// document was shown in a viewer or handed to the desktop; false when nothing was shown (Cancel,
// a cancelled picker, a missing file or one with no text, a failure).
bool ShowFile(const DisplayControls& controls, const QString& docType, qint16 ishow);
bool ShowPDFDoc(const DisplayControls& controls, qint16 ishow);
bool ShowRTFDoc(const DisplayControls& controls, qint16 ishow);
bool ShowHTMLDoc(const DisplayControls& controls, qint16 ishow);

// The DblClick event of hgDocs (also Enter in the grid and the "View Document" link): opens the
// current row unless its current cell is empty, then hides the search panel. When nothing could
// be shown the search panel stays in front as the user left it instead. Reports its own
// failures.
void hgDocs_DblClick(const DisplayControls& controls);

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
