// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/DocumentSet.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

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

namespace {

// `recordAt(r)` gives record r as a RecordSource, or nothing when its path is empty.
template <typename RecordAt>
DocumentSet scanRecords(size_t count, const RecordAt& recordAt, const DocumentLocator& locate,
                        const std::atomic<bool>* stop) {
    DocumentSet set;
    set.recordDocument.assign(count, -1);
    for (size_t r = 0; r < count; ++r) {
        if (stop != nullptr && r % 256 == 0 && stop->load()) {
            break;
        }
        const std::optional<RecordSource> source = recordAt(r);
        if (!source) {
            continue;
        }
        const RecordSource& record = *source;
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

}  // namespace

DocumentSet scanDocuments(const std::vector<RecordSource>& records, const DocumentLocator& locate,
                          const std::atomic<bool>* stop) {
    return scanRecords(
        records.size(),
        [&](size_t r) -> std::optional<RecordSource> {
            if (records[r].path.isEmpty()) {
                return std::nullopt;
            }
            return records[r];
        },
        locate, stop);
}

DocumentSet scanDocuments(const DocumentIndex& index, const DocumentLocator& locate,
                          const std::atomic<bool>* stop) {
    // Each record's texts are read as they are needed: a million records copied out at once
    // would hold more memory than the index itself.
    return scanRecords(
        size_t(index.count()),
        [&](size_t r) -> std::optional<RecordSource> {
            const QByteArrayView path = index.utf8At(qsizetype(r), RecordField::DocumentPath);
            if (path.isEmpty()) {
                return std::nullopt;
            }
            RecordSource source;
            source.volume = index.volumeAt(qsizetype(r));
            source.path = QString::fromUtf8(path);
            source.languageCode =
                QString::fromUtf8(index.utf8At(qsizetype(r), RecordField::LanguageCode));
            source.documentType =
                QString::fromUtf8(index.utf8At(qsizetype(r), RecordField::DocumentType));
            return source;
        },
        locate, stop);
}

}  // namespace orvane::fulltext
