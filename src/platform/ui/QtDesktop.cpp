/*
 * Wraps Qt's modal dialogs and desktop services for the program: a plain message, a Yes/No/Cancel
 * prompt mapped to Desktop's Answer, a folder picker, a printer chooser and handing a file to the
 * desktop. Each dialog blocks in exec() until the user closes it.
 */
#include "platform/ui/QtDesktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace orvane {

void QtDesktop::showMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    // Plain text, so a message holding < or & is shown as written, not read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Desktop::Answer QtDesktop::askYesNoCancel(QWidget* parent, const QString& title,
                                          const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("volumePrompt"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape gives Cancel, and any result other than Yes or No falls to the default branch and
    // also reads as Cancel.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

// Gives an empty string when the user cancels.
QString QtDesktop::pickFolder(QWidget* parent, const QString& title, const QString& startFolder) {
    // Qt's own dialog: it behaves the same on every desktop and can be driven by tests.
    return QFileDialog::getExistingDirectory(
        parent, title, startFolder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

bool QtDesktop::choosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    // On acceptance the dialog stores the chosen printer and its settings in `printer`; cancelling
    // gives false.
    return dialog.exec() == QDialog::Accepted;
}

void QtDesktop::openWithDesktop(const QString& path) {
    // The path becomes a file URL, so the desktop opens it with the application set for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace orvane
