// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/IndexDatabase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFileInfo>

namespace orvane::fulltext {

// Document numbers are stored in 32-bit fields elsewhere, so Xapian's must fit.
static_assert(sizeof(Xapian::docid) <= sizeof(quint32), "a document number fits a plan's");

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Keys up to 200 bytes become "Q" plus the key. Longer ones become "Q#" plus the 40 hex digits of
// their SHA-1, keeping the term short.
std::string uniqueTerm(const std::string& key) {
    if (key.size() <= 200) {
        return "Q" + key;
    }
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(key.data(), qsizetype(key.size())),
                                 QCryptographicHash::Sha1)
            .toHex();
    return "Q#" + hash.toStdString();
}

bool holdsDatabase(const QString& folder) {
    // A Xapian database of the glass backend holds a file named "iamglass".
    return !folder.isEmpty() && QFileInfo::exists(folder + u"/iamglass");
}

// Both value streams run in document-number order, so the version stream is moved forward with
// skip_to to stay level with the key stream. A document with no version gets "". If two documents
// share a key, the later number wins.
IndexEntries readEntries(const Xapian::Database& db) {
    IndexEntries out;
    Xapian::ValueIterator versions = db.valuestream_begin(VersionSlot);
    for (Xapian::ValueIterator keys = db.valuestream_begin(KeySlot);
         keys != db.valuestream_end(KeySlot); ++keys) {
        const Xapian::docid docid = keys.get_docid();
        std::string version;
        if (versions != db.valuestream_end(VersionSlot) && versions.get_docid() < docid) {
            versions.skip_to(docid);
        }
        if (versions != db.valuestream_end(VersionSlot) && versions.get_docid() == docid) {
            version = *versions;
        }
        out[*keys] = IndexedEntry{version, docid};
    }
    return out;
}

}  // namespace orvane::fulltext
