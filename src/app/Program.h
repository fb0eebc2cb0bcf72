#pragma once

#include <QObject>

#include <memory>

namespace orvane {

class MainWindow;

// The running program: the main window and the procedures wired to its events.
class Program : public QObject {
    Q_OBJECT
public:
    Program();
    ~Program() override;

    MainWindow& window() { return *window_; }

    // Runs the Load event and shows the window; the start-up proper follows its first showing.
    void start();

private:
    std::unique_ptr<MainWindow> window_;
};

}  // namespace orvane
