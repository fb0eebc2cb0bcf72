#pragma once

#include "platform/Desktop.h"

namespace orvane {

// The real desktop: Qt's dialogs and QDesktopServices. Files reach the desktop only as file
// URLs; no shell and no command line is ever built.
class QtDesktop final : public Desktop {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    Answer askYesNoCancel(QWidget* parent, const QString& title, const QString& text) override;
    QString pickFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void openWithDesktop(const QString& path) override;
};

}  // namespace orvane
