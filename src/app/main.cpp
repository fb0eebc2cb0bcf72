#include <QApplication>

#include <memory>

#include "app/Program.h"
#include "platform/Process.h"

int main(int argc, char* argv[]) {
    orvane::prepareProcess();
    QApplication app(argc, argv);
    // Lets the desktop match the window with its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Orvane"));
    auto program = std::make_unique<orvane::Program>();
    program->start();
    const int status = QApplication::exec();
    // The web engine's view must go before the application object.
    program.reset();
    return status;
}
