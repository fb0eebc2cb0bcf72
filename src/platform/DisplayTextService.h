// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>

class QWidget;

namespace orvane {

// Maps the texts the program shows and is handed the main window once at load. The program
// only calls it; ours returns every text unchanged and leaves the window as it is.
class DisplayTextService {
public:
    virtual ~DisplayTextService() = default;
    virtual QString MapText(QString& text);
    virtual void PrepareWindow(QWidget& window);
};

// The one instance for the run, created at its first use.
DisplayTextService& displayTextService();
// Tests put another service in place (nullptr restores ours). The caller keeps ownership.
void setDisplayTextService(DisplayTextService* replacement);

}  // namespace orvane
