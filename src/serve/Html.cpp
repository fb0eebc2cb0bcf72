// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/Html.h"

#include "platform/HtmlEscape.h"

namespace orvane::serve {

Html& Html::operator<<(Markup markup) {
    // Markup is appended exactly as written, with no escaping.
    out_ += QString::fromUtf8(markup.text, qsizetype(markup.size));
    return *this;
}

Html& Html::operator<<(QStringView text) {
    appendHtmlEscaped(out_, text);
    return *this;
}

Html& Html::operator<<(qint64 number) {
    out_ += QString::number(number);
    return *this;
}

// Writes a space, then the name as markup, then the value escaped and inside double quotes.
Html& Html::attribute(Markup name, QStringView value) {
    out_ += u' ';
    *this << name;
    out_ += u"=\"";
    appendHtmlEscaped(out_, value);
    out_ += u'"';
    return *this;
}

Html& Html::trusted(const QString& html) {
    // Appended as it is, with no escaping.
    out_ += html;
    return *this;
}

}  // namespace orvane::serve
