// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace orvane {

// Sets the window that failure reports and messages are shown over (reportWindow() in
// platform/Reports.h); it is forgotten when it is destroyed. nullptr forgets it at once.
void setReportWindow(QWidget* window);

}  // namespace orvane
