// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QStringView>

namespace orvane {

// Trimming in this program removes space characters only: tabs, line breaks and other white
// space stay part of the text.
QStringView trimSpaces(QStringView text);

// True when the text is empty or holds nothing but spaces.
bool isBlank(QStringView text);

}  // namespace orvane
