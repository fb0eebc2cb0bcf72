/*
 * Holds at most one widget with its painting turned off, until release restores it.
 */
#include "platform/ui/WindowUpdateLock.h"

namespace orvane {

void WindowUpdateLock::lock(QWidget* window) {
    // Frees any earlier window first.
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
