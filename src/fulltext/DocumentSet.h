// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "formats/TextExtraction.h"
#include "fulltext/WorkControl.h"

namespace orvane {
class DocumentIndex;
}

namespace orvane::fulltext {

// The index reads each file with the reader of its format (formats/TextExtraction.h) and keeps
// what that found.
using formats::DocumentFormat;
using formats::extractFile;
using formats::Extraction;
using formats::formatOf;
using formats::Outcome;
using formats::prepareExtraction;

// The files behind a catalogue's records, each once: several index lines may name one file.

// Finds a record's file without asking anybody: nothing when its volume cannot be reached (a CD
// that is not there) or its path is refused, "" when the volume is there but the file is not.
// Called on the indexing thread.
using DocumentLocator =
    std::function<std::optional<QString>(qint16 volume, const QString& relativePath)>;

// One file, as the readers take it (see DocumentSet::document).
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

// A catalogue of a million records holds up to a million files, so the set keeps them compact:
// the keys as UTF-8 in one buffer, looked up through a table of document numbers; each path as
// its folder (held once) and its file name (the key's own, unless the file's differs); the
// stemmer as a number. Documents are numbered 0 to count() - 1.
class DocumentSet {
public:
    qint32 count() const { return qint32(entries_.size()); }

    QByteArrayView keyUtf8(qint32 document) const;
    QString key(qint32 document) const { return QString::fromUtf8(keyUtf8(document)); }
    QString path(qint32 document) const;                // "" when no file is there
    const std::string& stemmer(qint32 document) const;  // "" for none
    DocumentFormat format(qint32 document) const {
        return DocumentFormat(entries_[size_t(document)].format);
    }
    qint64 size(qint32 document) const {
        const qint32 file = entries_[size_t(document)].file;
        return file < 0 ? -1 : files_[size_t(file)].size;
    }
    // Milliseconds since the epoch; 0 when no file is there.
    qint64 modified(qint32 document) const {
        const qint32 file = entries_[size_t(document)].file;
        return file < 0 ? 0 : files_[size_t(file)].modified;
    }
    // As SourceDocument::version, in UTF-8.
    std::string version(qint32 document) const;
    SourceDocument document(qint32 document) const;

    // The document of a key, or -1.
    qint32 find(QByteArrayView keyUtf8) const;

    // Per record (0-based, in index order): its document, or -1 when its volume cannot be
    // reached or its path is refused.
    const std::vector<qint32>& recordDocuments() const { return recordDocument_; }
    // The stemmers of the records' languages.
    const std::vector<std::string>& stemmers() const { return stemmers_; }

    // The bytes the set holds.
    size_t memoryBytes() const;

private:
    friend class DocumentSetBuilder;

    struct Entry {
        qint64 keyEnd = 0;    // in keys_; the key starts where the one before ends
        qint32 file = -1;     // in files_; -1 when no file is there
        quint16 stemmer = 0;  // 1 + its place in stemmers_; 0 for none
        quint8 format = quint8(DocumentFormat::Other);
        bool ownName = false;  // the file's name differs from the key's
    };
    // Only for the documents whose file is there: many a catalogue's are not.
    struct File {
        qint64 size = -1;
        qint64 modified = 0;  // milliseconds since the epoch
        qint32 folder = 0;    // in folders_
    };

    std::vector<Entry> entries_;
    std::vector<File> files_;
    QByteArray keys_;
    // The file names that are not the key's (letter case, say): each document that has one,
    // in order, with where its name ends in names_ (it starts where the one before ends).
    QByteArray names_;
    std::vector<std::pair<qint32, qint64>> ownNames_;
    std::vector<QByteArray> folders_;  // UTF-8, each with its final '/'
    std::vector<qint32> table_;        // open addressing over the keys: document numbers, -1 free
    std::vector<qint32> recordDocument_;
    std::vector<std::string> stemmers_;
};

// Per record (0-based, in index order): whether its document is one of `documentMatches` (per
// document of the set, as TextSearcher::match gives them).
std::vector<char> recordMatches(const DocumentSet& documents,
                                const std::vector<char>& documentMatches);

// Looks up the file of every record of `index` (file-system calls; run it off the window's
// thread: a copy of an index shares its records, so one taken on the window's thread can be read
// here). Holds back while `control` asks it to, and stops early, with the documents found so
// far, once it asks for a stop.
DocumentSet scanDocuments(const DocumentIndex& index, const DocumentLocator& locate,
                          const WorkControl* control = nullptr);

}  // namespace orvane::fulltext
