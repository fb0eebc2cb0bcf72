// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QApplication>

#include <memory>

#include "app/Program.h"
#include "display/WebViewer.h"
#include "platform/Process.h"
#include "platform/ui/QtDesktop.h"

int main(int argc, char* argv[]) {
    orvane::prepareProcess();
    orvane::WebViewer::prepareApplication();
    QApplication app(argc, argv);
    // Lets the desktop match the window with its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Orvane"));
    // Message boxes, prompts and dialogs are Qt's own in the window program.
    orvane::QtDesktop qtDesktop;
    orvane::setProgramDesktop(&qtDesktop);
    auto program = std::make_unique<orvane::Program>();
    program->start();
    const int status = QApplication::exec();
    // The web engine's view must go before the application object.
    program.reset();
    orvane::setProgramDesktop(nullptr);
    return status;
}
