#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "platform/Desktop.h"

namespace orvane::test {

// A desktop double: records what the program showed and gives scripted answers. Messages are
// answered with OK; prompts, folder pickers and print dialogs take the next scripted answer
// (Cancel, a cancelled picker and a cancelled print dialog when none is left). It needs no
// widgets; a print dialog answered with a file needs the PrintingDesktop of the UI support.
class ScriptedDesktop : public Desktop {
public:
    struct Shown {
        QString kind;  // "message", "prompt", "folder", "print"
        QString title;
        QString text;  // for a folder picker: the folder it opened in
    };

    ScriptedDesktop();            // installs itself
    ~ScriptedDesktop() override;  // restores the real desktop

    void showMessage(QWidget* parent, const QString& text) override;
    Answer askYesNoCancel(QWidget* parent, const QString& title, const QString& text) override;
    QString pickFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void openWithDesktop(const QString& path) override;

    // Scripted answers, used in order.
    std::deque<Answer> answers;
    std::deque<QString> folders;
    // Print-dialog answers: a PDF file to print into, or an empty text to cancel.
    std::deque<QString> printToPdf;
    // Runs when a message is shown (to check the window's state at that moment).
    std::function<void(const QString&)> onMessage;

    QList<Shown> shown;
    QStringList opened;  // files handed to the desktop

    QStringList messages() const;
    void clear();

protected:
    // Makes the printer print into the PDF file a print dialog was answered with.
    virtual void printInto(QPrinter& printer, const QString& pdf);
};

}  // namespace orvane::test
