// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QCursor>

namespace orvane {

// The one mouse pointer of the whole program: the default pointer or the hand. While the hand
// is set it shows over every part of the program's windows, until the default is set again.
class Pointer {
public:
    static void setHand();
    static void setDefault();
    static bool isHand();
    // The hand: a pointing hand of 32 x 32 pixels with its hot spot at (12, 1).
    static QCursor handCursor();
};

}  // namespace orvane
