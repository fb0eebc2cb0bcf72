// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Desktop.h"

#include <cstdio>

namespace orvane {

namespace {

// The desktop of a program without windows: it tells on standard error and declines.
class ConsoleDesktop final : public Desktop {
public:
    void showMessage(QWidget*, const QString& text) override {
        // The line starts with programTitle(), which stands in for the title a message box would
        // show; qUtf8Printable turns both texts into UTF-8 bytes for fprintf's %s.
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(programTitle()), qUtf8Printable(text));
    }
    Answer askYesNoCancel(QWidget*, const QString& title, const QString& text) override {
        std::fprintf(stderr, "%s: %s (Cancel)\n", qUtf8Printable(title), qUtf8Printable(text));
        // Cancel is the answer a closed box gives, so a program without windows never takes the
        // Yes or No path of any question.
        return Answer::Cancel;
    }
    QString pickFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void openWithDesktop(const QString&) override {}
};

Desktop* g_program = nullptr;
Desktop* g_override = nullptr;

}  // namespace

QString programTitle() {
    return QStringLiteral("Orvane");
}

Desktop& desktop() {
    // A test's desktop is asked first, then the program's, then the console one; clearing the
    // override falls back to the program's desktop, which stays installed.
    if (g_override) {
        return *g_override;
    }
    if (g_program) {
        return *g_program;
    }
    // A function-local static, built only the first time neither pointer is set.
    static ConsoleDesktop console;
    return console;
}

void setProgramDesktop(Desktop* real) {
    g_program = real;
}

void setDesktop(Desktop* replacement) {
    g_override = replacement;
}

}  // namespace orvane
