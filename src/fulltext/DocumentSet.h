// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "fulltext/TextExtraction.h"

namespace orvane {
class DocumentIndex;
}

namespace orvane::fulltext {

// The files behind a catalogue's records, each once: several index lines may name one file.

// Finds a record's file without asking anybody: nothing when its volume cannot be reached (a CD
// that is not there) or its path is refused, "" when the volume is there but the file is not.
// Called on the indexing thread.
using DocumentLocator =
    std::function<std::optional<QString>(qint16 volume, const QString& relativePath)>;

struct SourceDocument {
    // The volume and the file's path under the volume's folder ("2/SDS/AC1001-EN.rtf"); the same
    // for every copy of a catalogue, so a prebuilt index matches on any machine.
    QString key;
    QString path;         // the file, or "" when no file is there
    std::string stemmer;  // of the first record that names it
    DocumentFormat format = DocumentFormat::Other;
    qint64 size = -1;
    qint64 modified = 0;  // milliseconds since the epoch

    // What an index holds for the file, to tell whether it is still current.
    QString version() const;
};

struct DocumentSet {
    std::vector<SourceDocument> documents;
    // Per record (0-based, in index order): its document, or -1 when its volume cannot be
    // reached or its path is refused.
    std::vector<qint32> recordDocument;
    QHash<QString, qint32> byKey;
    // The stemmers of the records' languages.
    std::vector<std::string> stemmers;
};

// What the scan needs of one record, copied out of the index so the scan can run on any thread.
struct RecordSource {
    qint16 volume = 0;
    QString path;
    QString languageCode;
    QString documentType;
};
std::vector<RecordSource> recordSources(const DocumentIndex& index);

// Looks up every record's file (file-system calls; run it off the window's thread).
// Stops early, with the documents found so far, once `stop` is set.
DocumentSet scanDocuments(const std::vector<RecordSource>& records, const DocumentLocator& locate,
                          const std::atomic<bool>* stop = nullptr);
// The same for the records of an index, read one at a time (a copy of an index shares its
// records, so one taken on the window's thread can be read here).
DocumentSet scanDocuments(const DocumentIndex& index, const DocumentLocator& locate,
                          const std::atomic<bool>* stop = nullptr);

}  // namespace orvane::fulltext
