// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "display/DocumentDisplay.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QTextDocument>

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
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {

// Grid columns that opening a document reads.
constexpr int PathColumn = 4;
constexpr int TypeColumn = 6;
constexpr int VolumeColumn = 7;

QString currentCell(const DisplayControls& c, int column) {
    return c.hgDocs->TextMatrix(c.hgDocs->Row(), column);
}

// A viewer fills the area between the toolbar and the status bar, whatever their real heights.
void place(const DisplayControls& c, QWidget* viewer) {
    QRect area = c.viewerArea();
    if (area.height() < 0) {
        area.setHeight(0);
    }
    if (area.width() < 0) {
        area.setWidth(0);
    }
    viewer->setGeometry(area);
}

// The location stage: the folder of the current row's volume. Empty when there is nothing to
// show; nothing at all when the user cancels the insert-volume prompt.
std::optional<QString> findLocation(const DisplayControls& c, Guard& guard) {
    guard.at(114);
    if (toWholeNumber(currentCell(c, VolumeColumn)) > 1) {
        guard.at(116);
        const QString volume = currentCell(c, VolumeColumn);
        const Desktop::Answer answer =
            desktop().askYesNoCancel(c.window, volumePromptTitle(), volumePromptText(volume));
        guard.at(126);
        switch (answer) {
            case Desktop::Answer::Yes: {
                guard.at(130);
                const QString inserted =
                    insertedVolumeLocation(ProgramFolder(), currentCell(c, VolumeColumn));
                if (!locateDocumentFile(inserted, currentCell(c, PathColumn)).isEmpty()) {
                    return inserted;
                }
                // The disc is mounted where the desktop mounts media, not beside the program.
                const QString onMedia =
                    findVolumeOnMedia(currentCell(c, VolumeColumn), currentCell(c, PathColumn),
                                      mountedMedia(), locateDocumentFile);
                return onMedia.isEmpty() ? inserted : onMedia;
            }
            case Desktop::Answer::No: {
                guard.at(134);
                const QString volume = currentCell(c, VolumeColumn);
                const QString start = c.pickedVolumeFolders.value(volume, QDir::homePath());
                const QString picked = BrowseForFolder(volumePickerTitle(volume), start);
                if (!picked.isEmpty()) {
                    c.pickedVolumeFolders.insert(volume, picked);
                }
                return picked;
            }
            case Desktop::Answer::Cancel:
                break;
        }
        return std::nullopt;
    }
    guard.at(142);
    const QString home = GetHomeFolderSetting();
    guard.at(144);
    return lowVolumeLocation(home, ProgramFolder(), currentCell(c, VolumeColumn));
}

void showMissingFile(const DisplayControls& c, const QString& location) {
    showMessage(missingFileMessage(location, currentCell(c, PathColumn)));
}

// Hands the file to the desktop's application for its type, or tells that it is missing.
bool handToDesktop(const DisplayControls& c, const QString& location) {
    const QString file = locateDocumentFile(location, currentCell(c, PathColumn));
    if (file.isEmpty()) {
        showMissingFile(c, location);
        return false;
    }
    desktop().openWithDesktop(file);
    return true;
}

// The display stage: shows the file by its type. True when it was shown.
bool showDocument(const DisplayControls& c, Guard& guard, const QString& docType, qint16 ishow,
                  const QString& location) {
    guard.at(154);
    if (docType == u"PDF") {
        return handToDesktop(c, location);
    }
    guard.at(166);
    if (docType == u"RTF") {
        const QString file = locateDocumentFile(location, currentCell(c, PathColumn));
        if (file.isEmpty()) {
            guard.at(174);
            showMissingFile(c, location);
            return false;
        }
        RtfViewer* const rtfDoc = c.viewers->rtf();
        guard.at(168);
        place(c, rtfDoc);
        rtfDoc->setText(QString());
        guard.at(170);
        rtfDoc->setFile(file);
        guard.at(174);
        if (ishow == 1) {
            c.viewers->showInFront(rtfDoc);
        }
        if (rtfDoc->isBlank()) {
            showMissingFile(c, location);
            return false;
        }
        return true;
    }
    guard.at(178);
    if (docType == u"HTML") {
        const QString file = locateDocumentFile(location, currentCell(c, PathColumn));
        if (file.isEmpty()) {
            guard.at(186);
            showMissingFile(c, location);
            return false;
        }
        WebViewer* const wbDoc = c.viewers->web();
        guard.at(180);
        place(c, wbDoc);
        guard.at(182);
        wbDoc->navigate(file);
        guard.at(186);
        if (ishow == 1) {
            c.viewers->showInFront(wbDoc);
        }
        return true;
    }
    guard.at(186);
    return handToDesktop(c, location);
}

}  // namespace

bool ShowFile(const DisplayControls& c, const QString& docType, qint16 ishow) {
    Guard guard(ReportForm::Inline, QStringLiteral(" in  ShowFile Line: "));
    WindowUpdateLock lock;
    bool shown = false;
    guard.attempt([&] {
        guard.at(112);
        lock.lock(c.window);
        const std::optional<QString> location = findLocation(c, guard);
        if (!location) {
            return;  // Cancel: the lock goes below, and "print" stays as it is
        }
        guard.at(150);
        if (!isBlank(*location)) {
            shown = showDocument(c, guard, docType, ishow, *location);
            guard.at(192);
            c.printButton->setEnabled(true);
        }
        guard.at(202);
        c.printButton->setEnabled(true);
    });
    guard.attempt([&] {
        guard.at(208);
        lock.release();
    });
    return shown;
}

bool ShowPDFDoc(const DisplayControls& controls, qint16 ishow) {
    return ShowFile(controls, QStringLiteral("PDF"), ishow);
}

bool ShowRTFDoc(const DisplayControls& controls, qint16 ishow) {
    return ShowFile(controls, QStringLiteral("RTF"), ishow);
}

bool ShowHTMLDoc(const DisplayControls& controls, qint16 ishow) {
    return ShowFile(controls, QStringLiteral("HTML"), ishow);
}

void hgDocs_DblClick(const DisplayControls& c) {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  hgDocs_DblClick "));
    guard.attempt([&] {
        guard.at(106);
        if (c.hgDocs->TextMatrix(c.hgDocs->Row(), c.hgDocs->Col()).isEmpty()) {
            return;
        }
        guard.at(110);
        c.setStatus(QStringLiteral("Getting document..."));
        guard.at(116);
        bool shown = false;
        if (currentCell(c, TypeColumn) == u"PDF") {
            guard.at(120);
            shown = ShowPDFDoc(c, 1);
        } else {
            guard.at(122);
            if (currentCell(c, TypeColumn) == u"RTF") {
                guard.at(124);
                shown = ShowRTFDoc(c, 1);
            } else {
                guard.at(126);
                if (currentCell(c, TypeColumn) == u"HTML") {
                    guard.at(128);
                    shown = ShowHTMLDoc(c, 1);
                } else {
                    guard.at(128);
                    shown = ShowFile(c, currentCell(c, TypeColumn), 1);
                }
            }
        }
        guard.at(136);
        if (shown) {
            c.picSearch->hide();
        } else {
            // Nothing to look at: the search panel stays in front as the user left it.
            c.picSearch->show();
            c.picSearch->raise();
        }
        guard.at(138);
        c.setStatus(QStringLiteral("Idle"));
    });
}

void LayOutShownViewers(const DisplayControls& c) {
    for (DocumentViewer* viewer : c.viewers->all()) {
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
    if (c.viewers->web()->isPrinting()) {
        return;  // one print at a time
    }
    note(162);
    DocumentViewer* const front = c.viewers->front();
    const bool rtfInFront = front == c.viewers->rtf();
    if (!rtfInFront) {
        note(170);
        if (front == nullptr) {
            return;
        }
    }
    note(rtfInFront ? 164 : 172);
    QPrinter printer;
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
