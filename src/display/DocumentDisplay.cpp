// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "display/DocumentDisplay.h"

#include <QAction>
#include <QDir>
#include <QPrinter>

#include <optional>

#include "catalogue/DocumentLocation.h"
#include "catalogue/HomeFolder.h"
#include "catalogue/VolumeMedia.h"
#include "display/DocumentViewers.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Reports.h"
#include "platform/ui/WindowUpdateLock.h"

namespace orvane {

namespace {

// A viewer fills the area between the toolbar and the status bar, whatever their real heights.
void place(const DisplayControls& c, QWidget* viewer) {
    // Clamps a negative size to zero, which happens when the window is shorter or narrower than
    // its toolbar and status bar take up; a viewer is never given a negative geometry.
    QRect area = c.viewerArea();
    if (area.height() < 0) {
        area.setHeight(0);
    }
    if (area.width() < 0) {
        area.setWidth(0);
    }
    viewer->setGeometry(area);
}

// The location stage: the folder of the document's volume. Empty when there is nothing to show;
// nothing at all when the user cancels the insert-volume prompt.
std::optional<QString> findLocation(const DisplayControls& c, Guard& guard,
                                    const DocumentRef& document) {
    // Each guard.at call notes the statement number that a failure after it is reported with, so
    // the numbers follow the steps one by one.
    const QString& volume = document.volume;
    guard.at(114);
    // Only a volume whose number is above 1 needs the prompt; any other volume text goes straight
    // to lowVolumeLocation below.
    if (toWholeNumber(volume) > 1) {
        guard.at(116);
        const Desktop::Answer answer =
            desktop().askYesNoCancel(c.window, volumePromptTitle(), volumePromptText(volume));
        guard.at(126);
        switch (answer) {
            // Yes: the folder beside the program is tried first, and a hit there returns at once.
            case Desktop::Answer::Yes: {
                guard.at(130);
                const QString inserted = insertedVolumeLocation(ProgramFolder(), volume);
                if (!locateDocumentFile(inserted, document.path).isEmpty()) {
                    return inserted;
                }
                // The disc is mounted where the desktop mounts media, not beside the program.
                const QString onMedia =
                    findVolumeOnMedia(volume, document.path, mountedMedia(), locateDocumentFile);
                // When the media search finds nothing, the folder beside the program is still
                // returned, so the display stage shows the missing-file message naming that
                // folder.
                return onMedia.isEmpty() ? inserted : onMedia;
            }
            // No: the picker opens in the folder picked last for this volume in this run, else in
            // the home folder.
            case Desktop::Answer::No: {
                guard.at(134);
                const QString start = c.pickedVolumeFolders.value(volume, QDir::homePath());
                const QString picked = BrowseForFolder(volumePickerTitle(volume), start);
                // A cancelled pick returns an empty text; it is not stored, so the earlier folder
                // stays the picker's start, and the empty text makes ShowFile count the opening as
                // cancelled.
                if (!picked.isEmpty()) {
                    c.pickedVolumeFolders.insert(volume, picked);
                }
                return picked;
            }
            case Desktop::Answer::Cancel:
                break;
        }
        // Only the Cancel answer gets here; nullopt tells ShowFile the prompt itself was
        // cancelled, unlike the empty text of a cancelled picker.
        return std::nullopt;
    }
    guard.at(142);
    const QString home = GetHomeFolderSetting();
    guard.at(144);
    return lowVolumeLocation(home, ProgramFolder(), volume);
}

// Every not-found path ends here, so each shows the same message, naming the folder and the
// document's path.
OpenOutcome showMissingFile(const QString& location, const DocumentRef& document) {
    showMessage(missingFileMessage(location, document.path));
    return OpenOutcome::NotFound;
}

// Hands the file to the desktop's application for its type, or tells that it is missing.
OpenOutcome handToDesktop(const QString& location, const DocumentRef& document) {
    const QString file = locateDocumentFile(location, document.path);
    if (file.isEmpty()) {
        return showMissingFile(location, document);
    }
    desktop().openWithDesktop(file);
    return OpenOutcome::HandedToDesktop;
}

// The display stage: shows the file by its type.
OpenOutcome showDocument(const DisplayControls& c, Guard& guard, const DocumentRef& document,
                         const QString& docType, qint16 ishow, const QString& location) {
    guard.at(154);
    // Type texts are compared exactly, so "pdf" in lower case goes to the last branch, which also
    // hands the file to the desktop.
    if (docType == u"PDF") {
        return handToDesktop(location, document);
    }
    guard.at(166);
    if (docType == u"RTF") {
        // The file is located before the viewer is touched, so a missing RTF file leaves the
        // viewer and whatever it shows as they were.
        const QString file = locateDocumentFile(location, document.path);
        if (file.isEmpty()) {
            guard.at(174);
            return showMissingFile(location, document);
        }
        RtfViewer* const rtfDoc = c.viewers->rtf();
        guard.at(168);
        place(c, rtfDoc);
        // The old text is cleared before loading, so a file that loads nothing leaves the viewer
        // blank rather than showing the previous document.
        rtfDoc->setText(QString());
        guard.at(170);
        rtfDoc->setFile(file);
        guard.at(174);
        // ishow 1 brings the viewer to the front; any other value loads it without showing it.
        if (ishow == 1) {
            c.viewers->showInFront(rtfDoc);
        }
        // The viewer has been brought to the front before this check, so an RTF file with no text
        // is shown blank and still reported as not found.
        if (rtfDoc->isBlank()) {
            return showMissingFile(location, document);
        }
        return OpenOutcome::ShownInRtfViewer;
    }
    guard.at(178);
    if (docType == u"HTML") {
        const QString file = locateDocumentFile(location, document.path);
        if (file.isEmpty()) {
            guard.at(186);
            return showMissingFile(location, document);
        }
        WebViewer* const wbDoc = c.viewers->web();
        guard.at(180);
        place(c, wbDoc);
        guard.at(182);
        // ShownInWebViewer is returned once navigation has started; the page is still loading and
        // its outcome is not waited for.
        wbDoc->navigate(file);
        guard.at(186);
        if (ishow == 1) {
            c.viewers->showInFront(wbDoc);
        }
        return OpenOutcome::ShownInWebViewer;
    }
    guard.at(186);
    // Every type other than PDF, RTF and HTML goes to the desktop's application for its type.
    return handToDesktop(location, document);
}

}  // namespace

bool wasOpened(OpenOutcome outcome) {
    switch (outcome) {
        case OpenOutcome::ShownInRtfViewer:
        case OpenOutcome::ShownInWebViewer:
        case OpenOutcome::HandedToDesktop:
            return true;
        case OpenOutcome::Cancelled:
        case OpenOutcome::NotFound:
        case OpenOutcome::Failed:
            break;
    }
    // Each non-open case breaks out of the switch to this single return, so every outcome is
    // covered.
    return false;
}

DocumentViewer* viewerShowing(const DocumentViewers& viewers, OpenOutcome outcome) {
    switch (outcome) {
        case OpenOutcome::ShownInRtfViewer:
            return viewers.rtf();
        case OpenOutcome::ShownInWebViewer:
            return viewers.web();
        // HandedToDesktop and every outcome that opened nothing give null, since no viewer of this
        // window shows the document then.
        default:
            return nullptr;
    }
}

OpenOutcome ShowFile(const DisplayControls& c, const DocumentRef& document, const QString& docType,
                     qint16 ishow) {
    Guard guard(ReportForm::Inline, QStringLiteral(" in  ShowFile Line: "));
    // The lock suspends the window's drawing while the document opens, so placing and loading a
    // viewer do not show half done.
    WindowUpdateLock lock;
    // What happened to the document; a failure after it was shown leaves it shown.
    OpenOutcome outcome = OpenOutcome::Failed;
    guard.attempt([&] {
        guard.at(112);
        lock.lock(c.window);
        const std::optional<QString> location = findLocation(c, guard, document);
        if (!location) {
            outcome = OpenOutcome::Cancelled;
            // Returning here skips both setEnabled calls below, so the print button keeps its
            // state after a cancelled prompt.
            return;  // Cancel: the lock goes below, and "print" stays as it is
        }
        guard.at(150);
        if (!isBlank(*location)) {
            outcome = showDocument(c, guard, document, docType, ishow, *location);
            guard.at(192);
            c.printButton->setEnabled(true);
        } else {
            outcome = OpenOutcome::Cancelled;  // the folder picker was cancelled
        }
        guard.at(202);
        c.printButton->setEnabled(true);
    });
    // The lock is released in an attempt of its own, so the window draws again even after a
    // failure in the first attempt.
    guard.attempt([&] {
        guard.at(208);
        lock.release();
    });
    return outcome;
}

OpenOutcome ShowPDFDoc(const DisplayControls& controls, const DocumentRef& document, qint16 ishow) {
    return ShowFile(controls, document, QStringLiteral("PDF"), ishow);
}

OpenOutcome ShowRTFDoc(const DisplayControls& controls, const DocumentRef& document, qint16 ishow) {
    return ShowFile(controls, document, QStringLiteral("RTF"), ishow);
}

OpenOutcome ShowHTMLDoc(const DisplayControls& controls, const DocumentRef& document,
                        qint16 ishow) {
    return ShowFile(controls, document, QStringLiteral("HTML"), ishow);
}

OpenOutcome openDocument(const DisplayControls& c, const DocumentRef& document) {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  hgDocs_DblClick "));
    OpenOutcome outcome = OpenOutcome::Failed;
    guard.attempt([&] {
        guard.at(110);
        c.setStatus(QStringLiteral("Getting document..."));
        guard.at(116);
        // Only exact "PDF", "RTF" and "HTML" go to their own functions; any other type is passed
        // on as it is and ShowFile hands it to the desktop.
        if (document.type == u"PDF") {
            guard.at(120);
            outcome = ShowPDFDoc(c, document, 1);
        } else {
            guard.at(122);
            if (document.type == u"RTF") {
                guard.at(124);
                outcome = ShowRTFDoc(c, document, 1);
            } else {
                guard.at(126);
                if (document.type == u"HTML") {
                    guard.at(128);
                    outcome = ShowHTMLDoc(c, document, 1);
                } else {
                    guard.at(128);
                    outcome = ShowFile(c, document, document.type, 1);
                }
            }
        }
        guard.at(136);
        // Example: a cancelled prompt gives Cancelled, wasOpened returns false, and the search
        // panel is shown and raised instead of hidden.
        if (wasOpened(outcome)) {
            c.picSearch->hide();
        } else {
            // Nothing to look at: the search panel stays in front as the user left it.
            c.picSearch->show();
            c.picSearch->raise();
        }
        guard.at(138);
        // A failure earlier in the attempt skips this, so the status keeps "Getting document..."
        // after it is reported.
        c.setStatus(QStringLiteral("Idle"));
    });
    return outcome;
}

std::optional<OpenedDocument> hgDocs_DblClick(const DisplayControls& c) {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  hgDocs_DblClick "));
    std::optional<DocumentRef> document;
    // A failure while reading the current row leaves document empty, so it too opens nothing.
    guard.attempt([&] {
        guard.at(106);
        document = c.currentDocument();
    });
    if (!document) {
        return std::nullopt;  // an empty current cell opens nothing
    }
    return OpenedDocument{*document, openDocument(c, *document)};
}

void LayOutShownViewers(const DisplayControls& c) {
    for (DocumentViewer* viewer : c.viewers->all()) {
        // Hidden viewers are left where they were; showDocument places a viewer again each time it
        // loads one.
        if (!viewer->viewerWidget()->isHidden()) {
            place(c, viewer->viewerWidget());
        }
    }
}

void PrintShownDocument(const DisplayControls& c, Guard* guard) {
    const auto note = [guard](int statement) {
        if (guard) {
            guard->at(statement);
        }
    };
    // Only the web viewer's printing is checked; while it prints, a second print request does
    // nothing.
    if (c.viewers->web()->isPrinting()) {
        return;  // one print at a time
    }
    note(162);
    DocumentViewer* const front = c.viewers->front();
    const bool rtfInFront = front == c.viewers->rtf();
    if (!rtfInFront) {
        note(170);
        // Neither viewer is shown, so there is nothing to print.
        if (front == nullptr) {
            return;
        }
    }
    // The statement noted tells which viewer was printed: 164 for the RTF viewer, 172 for the
    // other.
    note(rtfInFront ? 164 : 172);
    QPrinter printer;
    // A cancelled printer dialog prints nothing.
    if (desktop().choosePrinter(c.window, printer)) {
        front->print(printer);  // at the written size, whatever the zoom
    }
}

void LoadHelp(const DisplayControls& c) {
    Guard guard(ReportForm::Inline, QStringLiteral(" in  LoadHelp Line: "));
    guard.attempt([&] {
        guard.at(110);
        c.PdfDoc->hide();
        guard.at(112);
        c.viewers->rtf()->hide();
        guard.at(113);
        const QString folder = ProgramFolder();
        guard.at(114);
        QString helpPath;
        // Joins with exactly one slash whether or not the program folder ends with one:
        // "/opt/app/" and "/opt/app" both give "/opt/app/help.htm".
        if (folder.endsWith(u'/')) {
            guard.at(115);
            helpPath = folder + u"help.htm";
        } else {
            guard.at(117);
            helpPath = folder + u"/help.htm";
        }
        guard.at(126);
        try {
            desktop().openWithDesktop(helpPath);
        } catch (const Failure&) {
            showMessage(u"Impossible to find the help file.\r\n" + helpPath);
        }
    });
}

}  // namespace orvane
