// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "platform/HtmlEscape.h"

namespace orvane {

void appendHtmlEscaped(QString& out, QStringView text) {
    // Sixteen spare units on top of the input length leave room for a few entity expansions before
    // QString has to grow.
    out.reserve(out.size() + text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        switch (u) {
            // Each character handled in this switch is appended and continue skips the range
            // checks below.
            case u'&':
                out += u"&amp;";
                continue;
            case u'<':
                out += u"&lt;";
                continue;
            case u'>':
                out += u"&gt;";
                continue;
            case u'"':
                out += u"&quot;";
                continue;
            case u'\'':
                out += u"&#39;";
                continue;
            // Tab, line feed and carriage return are let through here because the check below
            // would otherwise turn them into U+FFFD, being below 0x20.
            case u'\t':
            case u'\n':
            case u'\r':
                out += c;
                continue;
            default:
                break;
        }
        // C0 controls, DEL and the C1 range 0x80..0x9F all become U+FFFD.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            out += QChar(0xFFFD);
        } else if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            out += QChar(0xFFFD);
        } else {
            out += c;
        }
    }
}

}  // namespace orvane
