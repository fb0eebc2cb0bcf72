// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

namespace orvane::serve {

// Markup written by this program: a string literal (a char array; text that comes from a
// catalogue, a document or a request is always a QString, and goes in escaped).
struct Markup {
    template <std::size_t N>
    constexpr Markup(const char (&literal)[N]) : text(literal), size(N - 1) {}
    const char* text;
    std::size_t size;
};

// A page being written. Markup goes in as it is; every other text goes through the one HTML
// escape (platform/HtmlEscape.h), in element content and attribute values alike.
class Html {
public:
    Html& operator<<(Markup markup);
    template <std::size_t N>
    Html& operator<<(const char (&literal)[N]) {
        return *this << Markup(literal);
    }
    // Text: escaped.
    Html& operator<<(QStringView text);
    Html& operator<<(const QString& text) { return *this << QStringView(text); }
    Html& operator<<(qint64 number);
    // An attribute, its value escaped: ` name="value"`.
    Html& attribute(Markup name, QStringView value);
    // Markup that one of the site's own writers made and escaped itself (the sheet of an RTF
    // document).
    Html& trusted(const QString& html);

    const QString& text() const { return out_; }
    QByteArray utf8() const { return out_.toUtf8(); }

private:
    QString out_;
};

}  // namespace orvane::serve
