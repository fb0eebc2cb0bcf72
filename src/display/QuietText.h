// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

class QTextEdit;

namespace orvane {

// Keeps the changes of a text edit's present document from assistive technology.
//
// The text edit announces every change of its document with the whole text changed, a change
// of formats too (as that text removed and inserted again): each step of a long sheet's build
// sends a part of ten or twenty thousand characters, and a zoom the whole sheet, for the window
// to pack and a screen reader to take in, which reads out such an insertion when the last key
// pressed was a command. A read-only viewer's documents come whole or grow at their end while
// they are built; what assistive technology asks of the text is still answered from the
// document as it stands. The edit announces the changes of the next document it is given.
void quietTextChanges(QTextEdit* edit);

}  // namespace orvane
