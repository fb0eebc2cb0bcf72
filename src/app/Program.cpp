#include "app/Program.h"

#include "app/MainWindow.h"
#include "platform/Reports.h"

namespace orvane {

Program::Program() : window_(std::make_unique<MainWindow>()) {
    setReportWindow(window_.get());
}

Program::~Program() = default;

void Program::start() {
    window_->showAsOpened();
}

}  // namespace orvane
