/*
 * Each dialog call appends a Shown record, then takes the front of its own answer queue, or a
 * cancelling answer when that queue is empty. Construction installs the object with setDesktop and
 * destruction hands setDesktop null. Printing into a file goes through the virtual printInto,
 * which a subclass replaces.
 */
#include "support/ScriptedDesktop.h"

namespace orvane::test {

ScriptedDesktop::ScriptedDesktop() {
    setDesktop(this);
}

ScriptedDesktop::~ScriptedDesktop() {
    setDesktop(nullptr);
}

void ScriptedDesktop::showMessage(QWidget*, const QString& text) {
    // showMessage takes no title, so programTitle() is recorded; onMessage runs afterwards, with
    // the message already in shown.
    shown.append({QStringLiteral("message"), programTitle(), text});
    if (onMessage) {
        onMessage(text);
    }
}

Desktop::Answer ScriptedDesktop::askYesNoCancel(QWidget*, const QString& title,
                                                const QString& text) {
    shown.append({QStringLiteral("prompt"), title, text});
    if (answers.empty()) {
        return Answer::Cancel;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDesktop::pickFolder(QWidget*, const QString& title, const QString& startFolder) {
    shown.append({QStringLiteral("folder"), title, startFolder});
    if (folders.empty()) {
        return {};
    }
    QString folder = folders.front();
    folders.pop_front();
    return folder;
}

bool ScriptedDesktop::choosePrinter(QWidget*, QPrinter& printer) {
    shown.append({QStringLiteral("print"), QString(), QString()});
    // An empty text is a scripted cancel and is consumed; an empty queue cancels without consuming
    // anything. With the queue {"", "a.pdf"}, the first dialog is cancelled and the next prints
    // into a.pdf.
    if (printToPdf.empty() || printToPdf.front().isEmpty()) {
        if (!printToPdf.empty()) {
            printToPdf.pop_front();
        }
        return false;
    }
    // pop_front comes after this call, since printInto holds the front by reference.
    printInto(printer, printToPdf.front());
    printToPdf.pop_front();
    return true;
}

void ScriptedDesktop::printInto(QPrinter&, const QString& pdf) {
    qFatal("ScriptedDesktop cannot print into %s: the test needs test::PrintingDesktop",
           qUtf8Printable(pdf));
}

void ScriptedDesktop::openWithDesktop(const QString& path) {
    opened.append(path);
}

QStringList ScriptedDesktop::messages() const {
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == QLatin1String("message")) {
            texts.append(s.text);
        }
    }
    return texts;
}

// Scripted queues and onMessage stay; only the records are reset.
void ScriptedDesktop::clear() {
    shown.clear();
    opened.clear();
}

}  // namespace orvane::test
