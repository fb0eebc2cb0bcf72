// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ReportWindow.h"

#include <QPointer>
#include <QWidget>

#include "platform/Reports.h"

namespace orvane {

namespace {

// A QPointer, so it reads as null once the window is destroyed, and currentReportWindow then gives
// reports nullptr.
QPointer<QWidget> g_reportWindow;

QWidget* currentReportWindow() {
    return g_reportWindow.data();
}

}  // namespace

void setReportWindow(QWidget* window) {
    g_reportWindow = window;
    setReportWindowSource(&currentReportWindow);
}

}  // namespace orvane
