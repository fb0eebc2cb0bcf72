// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// The one escape of text put into HTML, in element content and in quoted attribute values
// alike: every text that comes from a catalogue or a document passes through here before it
// becomes part of a page. "&", "<", ">", the double and the single quote become character
// references; control characters other than tab, line feed and carriage return, and halves of
// surrogate pairs that stand alone, become U+FFFD (HTML has no place for them). Everything else
// stays as it is.
void appendHtmlEscaped(QString& out, QStringView text);

inline QString htmlEscaped(QStringView text) {
    QString out;
    appendHtmlEscaped(out, text);
    return out;
}

}  // namespace orvane
