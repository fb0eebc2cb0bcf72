#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace orvane {

// Everything where a person or the desktop answers the program: message boxes, the volume
// prompt, the folder picker, the print dialog, and handing a file to the desktop's associated
// application. Tests replace this one seam; everything else is the real thing.
class Desktop {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Desktop() = default;

    // A modal message box: OK only, no icon, titled with the program's short name.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;

    // A modal Yes/No/Cancel box with the given title, Yes the default button, no icon.
    // Closing it by other means answers Cancel.
    virtual Answer askYesNoCancel(QWidget* parent, const QString& title, const QString& text) = 0;

    // The modal folder picker (folders only), opening in startFolder (the picker's own choice
    // when it is empty). Returns the chosen folder as the picker gives it, or an empty text when
    // the user cancels.
    virtual QString pickFolder(QWidget* parent, const QString& title,
                               const QString& startFolder) = 0;

    // The print dialog for the given printer; true when the user chose to print.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;

    // Hands a local file to the application the desktop associates with its type. Returns at
    // once; whether an application was found is not the program's concern.
    virtual void openWithDesktop(const QString& path) = 0;
};

// The program's short title, used on its message boxes.
QString programTitle();

// The desktop the program runs with: the one a test installed, else the program's own (the
// window program installs the Qt one from platform/ui at start), else a console desktop for
// programs without windows, which writes messages to standard error, answers every question
// with Cancel, picks no folder, prints nothing and opens nothing.
Desktop& desktop();
// Installs the program's own desktop (nullptr takes it away). The caller keeps ownership.
void setProgramDesktop(Desktop* real);
// Installs a desktop for tests (nullptr restores the program's own). The caller keeps ownership.
void setDesktop(Desktop* replacement);

}  // namespace orvane
