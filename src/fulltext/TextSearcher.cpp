// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/TextSearcher.h"

#include <QFile>
#include <QStringList>

#include <xapian.h>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "fulltext/IndexDatabase.h"
#include "fulltext/Terms.h"
#include "fulltext/TextQuery.h"

namespace orvane::fulltext {

// Each TextSearcher has one of these. db stays empty while neither folder holds a database that
// opens, and every search then finds nothing.
struct TextSearcher::State {
    QString indexFolder;
    QString prebuiltFolder;
    std::shared_ptr<const DocumentSet> documents;
    std::optional<Xapian::Database> db;
    // How many of the two folders were opened into db: 0, 1 or 2.
    int shards = 0;
    // The folders' identities when opened: a build that compacts puts a new folder in the old
    // one's place, which only a fresh open sees.
    std::vector<ino_t> identities;

    // Gives each folder's inode, or 0 for an empty name or a failed stat. For example, {inode of
    // the own index, 0} when there is no prebuilt folder. refresh() compares this with the stored
    // value to notice a folder replaced by a compaction.
    static std::vector<ino_t> identify(const QString& a, const QString& b) {
        std::vector<ino_t> out;
        for (const QString& folder : {a, b}) {
            struct stat st;
            const QByteArray name = QFile::encodeName(folder);
            out.push_back(!folder.isEmpty() && ::stat(name.constData(), &st) == 0 ? st.st_ino : 0);
        }
        return out;
    }
    std::vector<qint32> docidToDocument;  // by docid; -1 for none current
    qint64 indexed = 0;

    // Combines both folders into one Database. A folder without a database, or one that throws
    // while opening, is skipped, so shards counts only what opened. The identities are taken
    // before opening, so a folder swapped in during the open is caught by the next refresh.
    void open() {
        db.reset();
        shards = 0;
        identities = identify(indexFolder, prebuiltFolder);
        Xapian::Database combined;
        for (const QString& folder : {indexFolder, prebuiltFolder}) {
            if (!holdsDatabase(folder)) {
                continue;
            }
            try {
                combined.add_database(Xapian::Database(utf8(folder)));
                ++shards;
            } catch (const Xapian::Error&) {
                // a damaged or half-made database: searched once it has been built anew
            }
        }
        if (shards > 0) {
            db = combined;
        }
    }

    // Rebuilds the table from docid to document and the count of current documents. Both value
    // streams run in ascending docid order, so the versions iterator is moved along with the keys.
    // A docid without a version value is skipped.
    void map() {
        docidToDocument.clear();
        indexed = 0;
        if (!db || !documents) {
            return;
        }
        // The table is sized lastdocid + 1 so that a docid indexes it directly. Docids whose key
        // is unknown, or whose version is not the document's current one, stay at -1.
        docidToDocument.assign(size_t(db->get_lastdocid()) + 1, -1);
        std::vector<char> seen(size_t(documents->count()), 0);
        Xapian::ValueIterator versions = db->valuestream_begin(VersionSlot);
        for (Xapian::ValueIterator keys = db->valuestream_begin(KeySlot);
             keys != db->valuestream_end(KeySlot); ++keys) {
            const Xapian::docid docid = keys.get_docid();
            // skip_to moves to the first docid at or after this one. When it lands past it, the
            // key has no version and is skipped just below.
            if (versions != db->valuestream_end(VersionSlot) && versions.get_docid() < docid) {
                versions.skip_to(docid);
            }
            if (versions == db->valuestream_end(VersionSlot) || versions.get_docid() != docid) {
                continue;
            }
            const std::string key = *keys;
            const qint32 found = documents->find(QByteArrayView(key.data(), qsizetype(key.size())));
            if (found < 0 || *versions != documents->version(found)) {
                continue;
            }
            if (docid < docidToDocument.size()) {
                docidToDocument[docid] = found;
            }
            // Several docids can map to one document (for example, the same key in both folders).
            // `seen` makes it count once in indexed.
            if (!seen[size_t(found)]) {
                seen[size_t(found)] = 1;
                ++indexed;
            }
        }
    }
};

TextSearcher::TextSearcher(QString indexFolder, QString prebuiltFolder) : d(new State) {
    d->indexFolder = std::move(indexFolder);
    d->prebuiltFolder = std::move(prebuiltFolder);
}

TextSearcher::~TextSearcher() = default;

// Opens anew when there is no database, when a folder now holds a database that was not opened
// (shards fewer than the folders holding one; say the prebuilt one appears later: 1 < 2), or when
// a folder's inode changed. Otherwise reopen() picks up new commits and reports whether anything
// changed. The mapping is rebuilt only on a change or a new document set.
void TextSearcher::refresh(std::shared_ptr<const DocumentSet> documents) {
    const bool newSet = documents != d->documents;
    d->documents = std::move(documents);
    try {
        bool changed = newSet;
        if (!d->db ||
            d->shards < (holdsDatabase(d->indexFolder) ? 1 : 0) +
                            (holdsDatabase(d->prebuiltFolder) ? 1 : 0) ||
            d->identities != State::identify(d->indexFolder, d->prebuiltFolder)) {
            d->open();
            changed = true;
        } else if (d->db->reopen()) {
            changed = true;
        }
        if (changed) {
            d->map();
        }
    } catch (const Xapian::Error&) {
        // The writer replaced the database under us (built anew): open again.
        try {
            d->open();
            d->map();
        } catch (const Xapian::Error&) {
            d->db.reset();
            d->map();
        }
    }
}

qint64 TextSearcher::indexedCount() const {
    return d->indexed;
}

qint64 TextSearcher::totalCount() const {
    return d->documents ? qint64(d->documents->count()) : 0;
}

bool TextSearcher::isOpen() const {
    return d->db.has_value();
}

// A query without parts marks every document, even with no database open. With parts but no
// database, it marks none.
std::vector<char> TextSearcher::match(const QString& typed) {
    const size_t count = d->documents ? size_t(d->documents->count()) : 0;
    const std::vector<QueryPart> parts = parseQuery(typed);
    if (parts.empty()) {
        return std::vector<char>(count, 1);
    }
    std::vector<char> out(count, 0);
    if (!d->db) {
        return out;
    }
    try {
        Xapian::Enquire enquire(*d->db);
        static const std::vector<std::string> noStemmers;
        enquire.set_query(textQuery(parts, d->documents ? d->documents->stemmers() : noStemmers));
        // Only membership matters, so boolean weighting skips scoring. get_mset(0, all, all) asks
        // for every match and checks them all. Docids not mapped to a current document are dropped
        // below.
        enquire.set_weighting_scheme(Xapian::BoolWeight());
        enquire.set_docid_order(Xapian::Enquire::ASCENDING);
        const Xapian::doccount all = d->db->get_doccount();
        const Xapian::MSet matches = enquire.get_mset(0, all, all);
        for (Xapian::MSetIterator it = matches.begin(); it != matches.end(); ++it) {
            const Xapian::docid docid = *it;
            if (docid < d->docidToDocument.size() && d->docidToDocument[docid] >= 0) {
                out[size_t(d->docidToDocument[docid])] = 1;
            }
        }
    } catch (const Xapian::Error&) {
        // a database replaced under the search: nothing found this time
    }
    return out;
}

// Each word without a digit that no document holds is swapped for the database's spelling
// suggestion within edit distance 2. Words with a digit, such as H225, are kept as typed. Phrases
// are put back in quotes. The result is "" unless at least one word was replaced, and also on any
// database error.
QString TextSearcher::suggestion(const QString& typed) {
    if (!d->db) {
        return QString();
    }
    const std::vector<QueryPart> parts = parseQuery(typed);
    QStringList shown;
    bool replaced = false;
    try {
        for (const QueryPart& part : parts) {
            QStringList words;
            for (const std::string& word : part.words) {
                std::string best = word;
                bool digit = false;
                for (const char c : word) {
                    digit = digit || (c >= '0' && c <= '9');
                }
                if (!digit && d->db->get_termfreq(word) == 0) {
                    const std::string near = d->db->get_spelling_suggestion(word, 2);
                    if (!near.empty()) {
                        best = near;
                        replaced = true;
                    }
                }
                words << fromUtf8(best);
            }
            const QString joined = words.join(u' ');
            shown << (part.phrase ? u'"' + joined + u'"' : joined);
        }
    } catch (const Xapian::Error&) {
        return QString();
    }
    return replaced ? shown.join(u' ') : QString();
}

}  // namespace orvane::fulltext
