// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>

namespace orvane {

struct DocumentRecord;

// One document of the catalogue as the results list shows it and opening reads it: the texts
// of a results row (product code, SKU, name, the relative path, language, type and volume), so
// that anything can open a document without a grid. The texts are those the row's cells hold,
// exactly: the volume stays text (decimal for a record of the index) and is turned into a number
// only where a volume is compared, so a row whose volume is no number is reported where it is
// used, as ever.
struct DocumentRef {
    QString productCode;
    QString productSku;
    QString productName;
    QString path;      // relative to its volume's folder, with the index's backslashes
    QString language;  // the language code
    QString type;      // "RTF", "HTML", "PDF" or any other text
    QString volume;    // the volume number as text

    bool operator==(const DocumentRef&) const = default;

    // The document of a record of the index: the texts a results row of the record shows.
    static DocumentRef ofRecord(const DocumentRecord& record);
};

}  // namespace orvane
