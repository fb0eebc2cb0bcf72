// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::serve {

// An RTF sheet as a page shows it: the document as HTML (rtf::toHtml), its section headings
// as the viewer finds them, each an anchor, and the searched words marked as the viewer
// highlights them (every place the text holds one, without regard to letter case).
struct SheetHtml {
    QString html;
    struct Section {
        QString anchor;
        QString text;
    };
    QList<Section> sections;
};

// A file that cannot be read gives an empty sheet.
SheetHtml rtfSheetHtml(const QString& path, const QStringList& marks);

}  // namespace orvane::serve
