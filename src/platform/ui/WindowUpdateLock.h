#pragma once

#include <QPointer>
#include <QWidget>

namespace orvane {

// Suspends the drawing of one window while a procedure rearranges it, and lets it draw again.
// Taking the lock again while it is held moves it; releasing without a lock does nothing.
class WindowUpdateLock {
public:
    void lock(QWidget* window);
    void release();
    bool isLocked() const { return !locked_.isNull(); }

private:
    QPointer<QWidget> locked_;
};

}  // namespace orvane
