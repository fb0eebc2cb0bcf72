// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/DocumentSet.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <optional>

#include "catalogue/DocumentIndex.h"
#include "fulltext/Terms.h"

namespace orvane::fulltext {

// Size and time joined by a colon: a file of 1024 bytes modified at 5000 gives "1024:5000", and a
// document with no file gives "-1:0".
QString SourceDocument::version() const {
    return QString::number(size) + u':' + QString::number(modified);
}

namespace {

// One shared empty string, so that stemmer() can return a reference for documents that have no
// stemmer.
const std::string noStemmer;

// The seed is fixed at 0 so that place() in the builder and find() send the same key to the same
// slot.
size_t hashOf(QByteArrayView key) {
    return size_t(qHash(key, 0));
}

}  // namespace

// Keys lie back to back in keys_, and each entry holds only where its key ends. With keys
// "1/a.rtf" and "2/b.pdf", keyEnd is 7 and 14, so document 1 is bytes 7 to 14.
QByteArrayView DocumentSet::keyUtf8(qint32 document) const {
    const qint64 start = document == 0 ? 0 : entries_[size_t(document) - 1].keyEnd;
    return QByteArrayView(keys_).sliced(start, entries_[size_t(document)].keyEnd - start);
}

QString DocumentSet::path(qint32 document) const {
    const Entry& entry = entries_[size_t(document)];
    if (entry.file < 0) {
        return {};
    }
    QByteArrayView name;
    if (entry.ownName) {
        // ownNames_ is sorted by document, because add() appends in document order, so a binary
        // search finds the pair. ownName guarantees that a pair exists; the name starts where the
        // previous pair's name ends.
        const auto own = std::lower_bound(
            ownNames_.begin(), ownNames_.end(), document,
            [](const std::pair<qint32, qint64>& a, qint32 b) { return a.first < b; });
        const qint64 start = own == ownNames_.begin() ? 0 : std::prev(own)->second;
        name = QByteArrayView(names_).sliced(start, own->second - start);
    } else {
        const QByteArrayView key = keyUtf8(document);
        // Without its own name, the file's name is the key's last segment. If the key has no '/',
        // lastIndexOf gives -1, so the whole key is the name.
        name = key.sliced(key.lastIndexOf('/') + 1);
    }
    // Each folder keeps its final '/', so joining the folder and the name gives the full path.
    const QByteArray& folder = folders_[size_t(files_[size_t(entry.file)].folder)];
    QByteArray whole;
    whole.reserve(folder.size() + name.size());
    whole.append(folder).append(name);
    return QString::fromUtf8(whole);
}

const std::string& DocumentSet::stemmer(qint32 document) const {
    const quint16 number = entries_[size_t(document)].stemmer;
    // Stemmer numbers are 1-based, with 0 meaning none, so number 3 reads stemmers_[2].
    return number == 0 ? noStemmer : stemmers_[number - 1u];
}

std::string DocumentSet::version(qint32 document) const {
    return std::to_string(size(document)) + ':' + std::to_string(modified(document));
}

SourceDocument DocumentSet::document(qint32 document) const {
    SourceDocument out;
    out.key = key(document);
    out.path = path(document);
    out.stemmer = stemmer(document);
    out.format = format(document);
    out.size = size(document);
    out.modified = modified(document);
    return out;
}

// Linear probing from the key's hash slot, ending at a free slot (-1). The builder keeps the table
// at most three quarters full, so a free slot always exists and the loop ends. The table size is a
// power of two (64, doubled), so the mask replaces a modulo.
qint32 DocumentSet::find(QByteArrayView key) const {
    if (table_.empty()) {
        return -1;
    }
    const size_t mask = table_.size() - 1;
    for (size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
        const qint32 document = table_[slot];
        if (document < 0) {
            return -1;
        }
        if (keyUtf8(document) == key) {
            return document;
        }
    }
}

// Capacities are counted rather than sizes, and each folder and stemmer string adds its own heap
// buffer on top of the object.
size_t DocumentSet::memoryBytes() const {
    size_t bytes = sizeof(*this) + entries_.capacity() * sizeof(Entry) +
                   files_.capacity() * sizeof(File) + size_t(keys_.capacity()) +
                   size_t(names_.capacity()) + ownNames_.capacity() * sizeof(ownNames_.front()) +
                   table_.capacity() * sizeof(qint32) + recordDocument_.capacity() * sizeof(qint32);
    for (const QByteArray& folder : folders_) {
        bytes += sizeof(folder) + size_t(folder.capacity());
    }
    for (const std::string& name : stemmers_) {
        bytes += sizeof(name) + name.capacity();
    }
    return bytes;
}

// Fills a set one document at a time.
class DocumentSetBuilder {
public:
    // Every record starts at -1; a record that gets no document keeps it.
    explicit DocumentSetBuilder(size_t records) { set_.recordDocument_.assign(records, -1); }

    qint32 find(QByteArrayView key) const { return set_.find(key); }
    void assign(size_t record, qint32 document) { set_.recordDocument_[record] = document; }

    // `file` "" for none.
    qint32 add(QByteArrayView key, const QString& file, const std::string& stemmer,
               DocumentFormat format) {
        using Entry = DocumentSet::Entry;
        // The entry is pushed at the end of add(), so its number is the current count.
        const qint32 number = qint32(set_.entries_.size());
        Entry entry;
        set_.keys_.append(key);
        entry.keyEnd = set_.keys_.size();
        entry.format = quint8(format);
        // Stemmers are deduplicated by linear search. New ones go at the end, so the numbers of
        // earlier stemmers stay valid.
        if (!stemmer.empty()) {
            auto known = std::find(set_.stemmers_.begin(), set_.stemmers_.end(), stemmer);
            if (known == set_.stemmers_.end()) {
                known = set_.stemmers_.insert(known, stemmer);
            }
            entry.stemmer = quint16(1 + (known - set_.stemmers_.begin()));
        }
        // An empty file leaves entry.file at -1: the document exists, but it has no size, time or
        // path.
        if (!file.isEmpty()) {
            const QFileInfo info(file);
            DocumentSet::File found;
            found.size = info.size();
            found.modified = info.lastModified().toMSecsSinceEpoch();
            const QByteArray path = file.toUtf8();
            // The folder takes everything up to and including the last '/'. A path with no '/'
            // gives an empty folder and the whole path as the name.
            const qsizetype cut = path.lastIndexOf('/') + 1;
            found.folder = folderNumber(path.first(cut));
            entry.file = qint32(set_.files_.size());
            set_.files_.push_back(found);
            const QByteArrayView name = QByteArrayView(path).sliced(cut);
            const QByteArrayView keyName = key.sliced(key.lastIndexOf('/') + 1);
            // Only a name that differs from the key's last segment is stored. For example, key
            // "2/SDS/ac1001-en.rtf" with file ".../AC1001-EN.rtf" stores "AC1001-EN.rtf". Pairs
            // are appended in rising document number, which path()'s lower_bound relies on.
            if (name != keyName) {
                set_.names_.append(name);
                set_.ownNames_.emplace_back(number, set_.names_.size());
                entry.ownName = true;
            }
        }
        set_.entries_.push_back(entry);
        // insert() must follow the push_back: place() reads the key through entries_.
        insert(number);
        return number;
    }

    DocumentSet take() {
        set_.entries_.shrink_to_fit();
        set_.files_.shrink_to_fit();
        set_.keys_.squeeze();
        set_.names_.squeeze();
        set_.ownNames_.shrink_to_fit();
        // The set is moved out, so the builder holds a moved-from set afterwards.
        return std::move(set_);
    }

private:
    qint32 folderNumber(const QByteArray& folder) {
        // Consecutive files often share a folder, so the last folder is compared first, before the
        // hash look-up. Each distinct folder gets one number, in folders_.
        if (lastFolder_ >= 0 && set_.folders_[size_t(lastFolder_)] == folder) {
            return lastFolder_;
        }
        auto known = folderNumbers_.constFind(folder);
        if (known == folderNumbers_.cend()) {
            known = folderNumbers_.insert(folder, qint32(set_.folders_.size()));
            set_.folders_.push_back(folder);
        }
        lastFolder_ = *known;
        return lastFolder_;
    }

    void insert(qint32 document) {
        std::vector<qint32>& table = set_.table_;
        // At most three slots in four taken.
        if (size_t(document + 1) * 4 > table.size() * 3) {
            // The table grows once document + 1 entries would pass three quarters of its slots.
            // With 64 slots, document 48 gives 49 × 4 = 196 > 192, so the table becomes 128 slots
            // and every earlier document is placed again.
            table.assign(std::max<size_t>(64, table.size() * 2), -1);
            for (qint32 d = 0; d < document; ++d) {
                place(d);
            }
        }
        place(document);
    }

    void place(qint32 document) {
        std::vector<qint32>& table = set_.table_;
        const size_t mask = table.size() - 1;
        // place() does not check for an equal key. scanDocuments calls add() only after find() has
        // missed.
        size_t slot = hashOf(set_.keyUtf8(document)) & mask;
        while (table[slot] >= 0) {
            slot = (slot + 1) & mask;
        }
        table[slot] = document;
    }

    DocumentSet set_;
    QHash<QByteArray, qint32> folderNumbers_;
    qint32 lastFolder_ = -1;
};

DocumentSet scanDocuments(const DocumentIndex& index, const DocumentLocator& locate,
                          const WorkControl* control) {
    // Each record's texts are read as they are needed: a million records copied out at once
    // would hold more memory than the index itself.
    const size_t count = size_t(index.count());
    DocumentSetBuilder set(count);
    for (size_t r = 0; r < count; ++r) {
        const QByteArrayView path = index.utf8At(qsizetype(r), RecordField::DocumentPath);
        if (path.isEmpty()) {
            continue;
        }
        const qint16 volume = index.volumeAt(qsizetype(r));
        const QString recordPath = QString::fromUtf8(path);
        QString relative = recordPath;
        relative.replace(u'\\', u'/');
        // The key is the volume plus the path with backslashes made forward slashes: volume 2 with
        // "SDS\AC1001-EN.rtf" gives "2/SDS/AC1001-EN.rtf". locate still gets the path as stored.
        const QByteArray key = (QString::number(volume) + u'/' + relative).toUtf8();
        const qint32 known = set.find(key);
        // A record naming a file already seen shares its document, with no file-system call and no
        // control check.
        if (known >= 0) {
            set.assign(r, known);
            continue;
        }
        // The look-up is the slow part (a disc may spin up): the window may ask for a pause
        // before it.
        if (control != nullptr && !control->proceed()) {
            // A stop leaves every later record at -1, and the documents found so far are returned.
            break;
        }
        const std::optional<QString> file = locate(volume, recordPath);
        if (!file) {
            // No volume or a refused path leaves the record at -1 with no document. A "" from
            // locate still makes a document, one without a file.
            continue;
        }
        // Language and type come only from the first record that names the file.
        const QString language =
            QString::fromUtf8(index.utf8At(qsizetype(r), RecordField::LanguageCode));
        const QString type =
            QString::fromUtf8(index.utf8At(qsizetype(r), RecordField::DocumentType));
        set.assign(r, set.add(key, *file, stemmerForLanguage(language), formatOf(type, relative)));
    }
    return set.take();
}

std::vector<char> recordMatches(const DocumentSet& documents,
                                const std::vector<char>& documentMatches) {
    const std::vector<qint32>& recordDocuments = documents.recordDocuments();
    std::vector<char> out(recordDocuments.size(), 0);
    for (size_t r = 0; r < out.size(); ++r) {
        const qint32 doc = recordDocuments[r];
        // A record with no document, or one past the end of documentMatches, counts as no match.
        out[r] = doc >= 0 && size_t(doc) < documentMatches.size() && documentMatches[size_t(doc)];
    }
    return out;
}

}  // namespace orvane::fulltext
