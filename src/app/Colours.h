// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace orvane {

// The colours of the window, as red, green and blue.
namespace colours {
inline const QColor Blue{0, 0, 255};
inline const QColor Grey{128, 128, 128};
inline const QColor LightGrey{224, 224, 224};
inline const QColor White{255, 255, 255};
}  // namespace colours

}  // namespace orvane
