// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/DocumentSet.h"

#include <QFileInfo>

#include <algorithm>

#include "catalogue/DocumentIndex.h"
#include "fulltext/Terms.h"

namespace orvane::fulltext {

QString SourceDocument::version() const {
    return QString::number(size) + u':' + QString::number(modified);
}

std::vector<RecordSource> recordSources(const DocumentIndex& index) {
    std::vector<RecordSource> out;
    const qint32 count = index.count();
    out.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        RecordSource source;
        source.volume = index.volumeAt(i);
        source.path = QString::fromUtf8(index.utf8At(i, RecordField::DocumentPath));
        source.languageCode = QString::fromUtf8(index.utf8At(i, RecordField::LanguageCode));
        source.documentType = QString::fromUtf8(index.utf8At(i, RecordField::DocumentType));
        out.push_back(std::move(source));
    }
    return out;
}

DocumentSet scanDocuments(const std::vector<RecordSource>& records, const DocumentLocator& locate,
                          const std::atomic<bool>* stop) {
    DocumentSet set;
    set.recordDocument.assign(records.size(), -1);
    for (size_t r = 0; r < records.size(); ++r) {
        if (stop != nullptr && r % 256 == 0 && stop->load()) {
            break;
        }
        const RecordSource& record = records[r];
        if (record.path.isEmpty()) {
            continue;
        }
        QString relative = record.path;
        relative.replace(u'\\', u'/');
        const QString key = QString::number(record.volume) + u'/' + relative;
        const auto known = set.byKey.constFind(key);
        if (known != set.byKey.cend()) {
            set.recordDocument[r] = *known;
            continue;
        }
        const std::optional<QString> file = locate(record.volume, record.path);
        if (!file) {
            continue;
        }
        SourceDocument document;
        document.key = key;
        document.path = *file;
        document.stemmer = stemmerForLanguage(record.languageCode);
        document.format = formatOf(record.documentType, relative);
        if (!file->isEmpty()) {
            const QFileInfo info(*file);
            document.size = info.size();
            document.modified = info.lastModified().toMSecsSinceEpoch();
        }
        if (!document.stemmer.empty() && std::find(set.stemmers.begin(), set.stemmers.end(),
                                                   document.stemmer) == set.stemmers.end()) {
            set.stemmers.push_back(document.stemmer);
        }
        const qint32 number = qint32(set.documents.size());
        set.documents.push_back(std::move(document));
        set.byKey.insert(key, number);
        set.recordDocument[r] = number;
    }
    return set;
}

}  // namespace orvane::fulltext
