// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/DocumentRef.h"

#include "catalogue/DocumentIndex.h"

namespace orvane {

// Copies the record's texts field by field. Only the volume is converted, to decimal text, so
// volume 3 becomes "3", the same text a results row holds.
DocumentRef DocumentRef::ofRecord(const DocumentRecord& record) {
    return DocumentRef{record.ProductCode,
                       record.ProductSku,
                       record.ProductName,
                       record.DocumentPath,
                       record.LanguageCode,
                       record.DocumentType,
                       QString::number(record.Volume)};
}

}  // namespace orvane
