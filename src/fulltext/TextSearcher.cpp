// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/TextSearcher.h"

#include <QFile>

#include <xapian.h>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "fulltext/IndexDatabase.h"
#include "fulltext/QueryParser.h"
#include "fulltext/TextQuery.h"

namespace orvane::fulltext {

struct TextSearcher::State {
    QString indexFolder;
    QString prebuiltFolder;
    std::shared_ptr<const DocumentSet> documents;
    std::optional<Xapian::Database> db;
    // The folders' identities when opened, and which held a database: a build that compacts
    // puts a new folder in the old one's place, and one that starts anew a new folder, which
    // only a fresh open sees.
    std::vector<ino_t> identities;
    std::vector<bool> present;

    std::vector<bool> holding() const {
        return {holdsDatabase(indexFolder), holdsDatabase(prebuiltFolder)};
    }

    static std::vector<ino_t> identify(const QString& a, const QString& b) {
        std::vector<ino_t> out;
        for (const QString& folder : {a, b}) {
            struct stat st;
            const QByteArray name = QFile::encodeName(folder);
            out.push_back(!folder.isEmpty() && ::stat(name.constData(), &st) == 0 ? st.st_ino : 0);
        }
        return out;
    }
    std::vector<qint32> docidToDocument;         // by docid; -1 for none current
    std::vector<Xapian::docid> documentToDocid;  // by document; 0 for none
    qint64 indexed = 0;

    void open() {
        db.reset();
        int shards = 0;
        identities = identify(indexFolder, prebuiltFolder);
        present = holding();
        Xapian::Database combined;
        for (const QString& folder : {indexFolder, prebuiltFolder}) {
            if (!holdsDatabase(folder)) {
                continue;
            }
            try {
                Xapian::Database one(utf8(folder));
                // One of another format holds other terms (a shipped index of an older
                // program, an own one about to be built anew): searched once it is rebuilt.
                if (one.get_doccount() > 0 && one.get_metadata(FormatKey) != FormatValue) {
                    continue;
                }
                combined.add_database(one);
                ++shards;
            } catch (const Xapian::Error&) {
                // a damaged or half-made database: searched once it has been built anew
            }
        }
        if (shards > 0) {
            db = combined;
        }
    }

    void map() {
        docidToDocument.clear();
        documentToDocid.clear();
        indexed = 0;
        if (!db || !documents) {
            return;
        }
        docidToDocument.assign(size_t(db->get_lastdocid()) + 1, -1);
        std::vector<char> seen(size_t(documents->count()), 0);
        documentToDocid.assign(size_t(documents->count()), 0);
        Xapian::ValueIterator versions = db->valuestream_begin(VersionSlot);
        for (Xapian::ValueIterator keys = db->valuestream_begin(KeySlot);
             keys != db->valuestream_end(KeySlot); ++keys) {
            const Xapian::docid docid = keys.get_docid();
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
            documentToDocid[size_t(found)] = docid;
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

void TextSearcher::refresh(std::shared_ptr<const DocumentSet> documents) {
    const bool newSet = documents != d->documents;
    d->documents = std::move(documents);
    try {
        bool changed = newSet;
        if (!d->db || d->present != d->holding() ||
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

std::vector<float> TextSearcher::weights(const QString& typed) {
    const size_t count = d->documents ? size_t(d->documents->count()) : 0;
    const ParsedQuery parsed = parseTextQuery(typed);
    if (!parsed.hasWords()) {
        return std::vector<float>(count, 0.0f);
    }
    if (!d->db || !d->documents || findsNothing(parsed.root)) {
        return std::vector<float>(count, -1.0f);
    }
    try {
        return documentWeights(*d->db, textQuery(parsed.root, d->documents->stemmers()),
                               d->docidToDocument, count);
    } catch (const Xapian::Error&) {
        // a database replaced under the search: nothing found this time
        return std::vector<float>(count, -1.0f);
    }
}

std::vector<char> TextSearcher::match(const QString& typed) {
    const std::vector<float> weights = this->weights(typed);
    std::vector<char> out(weights.size(), 0);
    for (size_t k = 0; k < weights.size(); ++k) {
        out[k] = weights[k] >= 0;
    }
    return out;
}

std::vector<PassageSpan> TextSearcher::passage(qint32 document, const QueryNode& query) {
    if (!d->documents || document < 0 || document >= d->documents->count()) {
        return {};
    }
    if (d->db && d->documents->format(document) == DocumentFormat::Pdf &&
        size_t(document) < d->documentToDocid.size() && d->documentToDocid[size_t(document)] != 0) {
        try {
            const std::string text =
                d->db->get_document(d->documentToDocid[size_t(document)]).get_data();
            if (!text.empty()) {
                return findsNothing(query)
                           ? std::vector<PassageSpan>()
                           : bestPassage(fromUtf8(text), query, d->documents->stemmer(document));
            }
        } catch (const Xapian::Error&) {
            // a database replaced under the search: read from the file
        }
    }
    return documentPassage(*d->documents, document, query);
}

QString TextSearcher::suggestion(const QString& typed) {
    if (!d->db) {
        return QString();
    }
    const ParsedQuery parsed = parseTextQuery(typed);
    try {
        return respellQuery(typed, parsed, [this](const std::string& word) {
            return d->db->get_termfreq(word) == 0 ? d->db->get_spelling_suggestion(word, 2)
                                                  : std::string();
        });
    } catch (const Xapian::Error&) {
        return QString();
    }
}

}  // namespace orvane::fulltext
