#include "app/Program.h"

#include <QCoreApplication>

#include <unistd.h>

#include "app/MainWindow.h"
#include "platform/Reports.h"

namespace orvane {

void prepareProcess() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) {
        // Chromium will not start as root with its sandbox on; everyone else keeps it.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

Program::Program() : window_(std::make_unique<MainWindow>()) {
    setReportWindow(window_.get());
}

Program::~Program() = default;

void Program::start() { window_->showAsOpened(); }

}  // namespace orvane
