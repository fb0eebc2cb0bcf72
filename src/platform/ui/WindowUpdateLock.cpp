// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/ui/WindowUpdateLock.h"

namespace orvane {

void WindowUpdateLock::lock(QWidget* window) {
    release();
    if (window) {
        window->setUpdatesEnabled(false);
        locked_ = window;
    }
}

void WindowUpdateLock::release() {
    if (locked_) {
        locked_->setUpdatesEnabled(true);
        locked_->update();
    }
    locked_.clear();
}

}  // namespace orvane
