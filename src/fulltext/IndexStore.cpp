// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/IndexStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <xapian.h>

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "fulltext/Terms.h"

namespace orvane::fulltext {

namespace {

// Value slots of every document.
constexpr Xapian::valueno KeySlot = 0;
constexpr Xapian::valueno VersionSlot = 1;
constexpr Xapian::valueno OutcomeSlot = 2;

// Written into each database; a database of another format is built anew.
const std::string FormatKey = "orvane.format";
// 2: a stemmed term only where a word differs from its stem, and a term for the language.
const std::string FormatValue = "2";
// A build commits after this many documents or this long, whichever comes first, so that
// searches see the index grow and a run cut off keeps what it read. Fewer documents a commit
// is not dearer: what the database holds in memory between commits is kept in ordered maps,
// and every document added costs more the larger they are.
constexpr qint64 CommitDocuments = 500;
constexpr qint64 CommitMs = 10000;
// "1" while a writer works; a writer that finds it set knows the one before did not finish.
const std::string WritingKey = "orvane.writing";

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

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
    return !folder.isEmpty() && QFileInfo::exists(folder + u"/iamglass");
}

char outcomeCode(Outcome outcome) {
    switch (outcome) {
        case Outcome::Text:
            return 't';
        case Outcome::NoText:
            return 'n';
        case Outcome::LeftOut:
            return 'l';
        case Outcome::Failed:
            break;
    }
    return 'f';
}

struct KeyedEntry {
    std::string version;
    Xapian::docid docid = 0;
};

// Every document's key and version, by key.
std::unordered_map<std::string, KeyedEntry> readEntries(const Xapian::Database& db) {
    std::unordered_map<std::string, KeyedEntry> out;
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
        out[*keys] = KeyedEntry{version, docid};
    }
    return out;
}

// The words of one document, ready for the database.
struct Prepared {
    size_t index = 0;  // in the list of documents to read
    Extraction extraction;
    Xapian::Document document;
    std::vector<std::string> spellings;
};

// A worker's stemmers, each with the stems it has worked out so far: the words of data sheets
// repeat from sheet to sheet.
struct Stemmer {
    Xapian::Stem stem;
    std::unordered_map<std::string, std::string> known;

    const std::string& operator()(const std::string& word) {
        auto found = known.find(word);
        if (found == known.end()) {
            if (known.size() > 500000) {
                known.clear();
            }
            found = known.emplace(word, stem(word)).first;
        }
        return found->second;
    }
};

Prepared prepare(const SourceDocument& source, size_t index,
                 std::map<std::string, Stemmer>& stemmers) {
    Prepared out;
    out.index = index;
    if (source.path.isEmpty()) {
        out.extraction = Extraction{Outcome::Failed, QString(), QStringLiteral("no such file")};
    } else {
        out.extraction = extractFile(source.path, source.format);
    }
    Xapian::Document& doc = out.document;
    const std::string key = utf8(source.key);
    doc.add_value(KeySlot, key);
    doc.add_value(VersionSlot, utf8(source.version()));
    doc.add_value(OutcomeSlot, std::string(1, outcomeCode(out.extraction.outcome)));
    doc.add_boolean_term(uniqueTerm(key));
    if (out.extraction.outcome != Outcome::Text) {
        return out;
    }
    Stemmer* stem = nullptr;
    std::string prefix;
    if (!source.stemmer.empty()) {
        auto found = stemmers.find(source.stemmer);
        if (found == stemmers.end()) {
            found =
                stemmers.emplace(source.stemmer, Stemmer{Xapian::Stem(source.stemmer), {}}).first;
        }
        stem = &found->second;
        prefix = stemPrefix(source.stemmer);
        doc.add_boolean_term(languageTerm(source.stemmer));
    }
    for (const Token& token : tokenize(out.extraction.text)) {
        doc.add_posting(token.term, token.position);
    }
    // The words of a sheet repeat: each distinct word is stemmed and kept for the spelling
    // data once, and its stem goes in once with its count. The document has them counted
    // already: its terms without a digit or a hyphen, as the search takes them (the terms
    // above start with a capital). A stem that is the word itself is not written: the word is
    // there, and the language's term tells the search which stemmer it belongs to (see
    // wordQuery). That leaves out three stems in five of the generated sheets.
    std::vector<std::pair<std::string, Xapian::termcount>> words;
    for (Xapian::TermIterator term = doc.termlist_begin(); term != doc.termlist_end(); ++term) {
        std::string word = *term;
        const bool prefixed = !word.empty() && word.front() >= 'A' && word.front() <= 'Z';
        if (!prefixed && word.find_first_of("0123456789-") == std::string::npos) {
            words.emplace_back(std::move(word), term.get_wdf());
        }
    }
    out.spellings.reserve(words.size());
    for (auto& [word, count] : words) {
        if (stem != nullptr) {
            const std::string& stemmed = (*stem)(word);
            if (!stemmed.empty() && stemmed != word) {
                doc.add_term(prefix + stemmed, count);
            }
        }
        if (word.size() > 2) {
            out.spellings.push_back(std::move(word));
        }
    }
    out.extraction.text.clear();  // the words are in the document now
    return out;
}

void wipe(const QString& folder) {
    QDir dir(folder);
    dir.removeRecursively();
    QDir().mkpath(folder);
}

// Opens the database for writing, building it anew when it is damaged. Sets `result` and
// returns false when it cannot be written at all.
bool openForWriting(const QString& folder, Xapian::WritableDatabase& db, BuildResult& result) {
    if (!QDir().mkpath(folder)) {
        result.state = BuildState::Unavailable;
        result.message = QStringLiteral("the index folder %1 cannot be made").arg(folder);
        return false;
    }
    const std::string path = utf8(folder);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db = Xapian::WritableDatabase(path, Xapian::DB_CREATE_OR_OPEN);
            const bool unfinished = db.get_metadata(WritingKey) == "1";
            const bool otherFormat =
                db.get_doccount() > 0 && db.get_metadata(FormatKey) != FormatValue;
            bool damaged = false;
            if (unfinished) {
                // The writer before was cut off (a crash, a power cut): what it committed is
                // whole unless the files themselves were damaged, which a check tells.
                try {
                    damaged = Xapian::Database::check(path, 0, nullptr) != 0;
                } catch (const Xapian::Error&) {
                    damaged = true;
                }
            }
            if (!damaged) {
                (void)readEntries(db);  // reads every key: fails on damaged tables
            }
            if (damaged || otherFormat) {
                db.close();
                wipe(folder);
                result.counts.rebuilt = result.counts.rebuilt || damaged;
                continue;
            }
            return true;
        } catch (const Xapian::DatabaseLockError&) {
            result.state = BuildState::Busy;
            result.message = QStringLiteral(
                "another Orvane is indexing this catalogue; its index grows as it "
                "reads");
            return false;
        } catch (const Xapian::DatabaseCreateError& e) {
            result.state = BuildState::Unavailable;
            result.message = QStringLiteral("the index folder %1 cannot be written: %2")
                                 .arg(folder, fromUtf8(e.get_msg()));
            return false;
        } catch (const Xapian::Error& e) {
            if (!QFileInfo(folder).isWritable()) {
                result.state = BuildState::Unavailable;
                result.message = QStringLiteral("the index folder %1 cannot be written: %2")
                                     .arg(folder, fromUtf8(e.get_msg()));
                return false;
            }
            // Damaged beyond opening: start again.
            wipe(folder);
            result.counts.rebuilt = true;
        }
    }
    result.state = BuildState::Unavailable;
    result.message = QStringLiteral("the index in %1 cannot be opened").arg(folder);
    return false;
}

// Writes the database anew with its tables full, then puts it in the place of the old one. A
// build from nothing leaves its tables partly empty; compacted it takes less room than the text
// it holds. Readers that have the old one open keep reading it until they open again.
void compactInPlace(Xapian::WritableDatabase& db, const QString& folder) {
    const QString fresh = folder + u".compact";
    const QString old = folder + u".old";
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();
    try {
        db.compact(utf8(fresh), Xapian::DBCOMPACT_NO_RENUMBER);
    } catch (const Xapian::Error&) {
        // No room for the copy, say: the index stays as it was, whole but larger.
        QDir(fresh).removeRecursively();
        return;
    }
    db.close();
    if (!QDir().rename(folder, old)) {
        QDir(fresh).removeRecursively();
        return;
    }
    if (!QDir().rename(fresh, folder)) {
        QDir().rename(old, folder);
        return;
    }
    QDir(old).removeRecursively();
}

}  // namespace

QString defaultIndexFolder(const QString& home) {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        cache = QDir::homePath() + u"/.cache";
    }
    const QFileInfo info(home);
    QString absolute = info.canonicalFilePath();
    if (absolute.isEmpty()) {
        absolute = QDir::cleanPath(info.absoluteFilePath());
    }
    QString name = QFileInfo(absolute).fileName();
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u'.') {
            c = u'_';
        }
    }
    if (name.isEmpty() || name.startsWith(u'.')) {
        name.prepend(u"catalogue");
    }
    const QByteArray hash =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return cache + u"/orvane/" + name.left(60) + u'-' + QString::fromLatin1(hash);
}

QString prebuiltIndexFolder(const QString& home) {
    return home + u"/fulltext";
}

BuildResult buildIndex(const DocumentSet& set, const BuildOptions& options) {
    prepareExtraction();
    BuildResult result;
    BuildCounts& counts = result.counts;
    counts.total = qint64(set.count());

    Xapian::WritableDatabase db;
    if (!openForWriting(options.indexFolder, db, result)) {
        return result;
    }
    auto stopped = [&options] {
        return options.control != nullptr && options.control->stopRequested();
    };
    // Between documents, a worker may be asked to step aside for the window.
    auto proceed = [&options] { return options.control == nullptr || options.control->proceed(); };
    try {
        std::unordered_map<std::string, KeyedEntry> prebuilt;
        if (holdsDatabase(options.prebuiltFolder) &&
            QDir(options.prebuiltFolder) != QDir(options.indexFolder)) {
            try {
                prebuilt = readEntries(Xapian::Database(utf8(options.prebuiltFolder)));
            } catch (const Xapian::Error&) {
                prebuilt.clear();  // a damaged prebuilt index is not used
            }
        }
        std::unordered_map<std::string, KeyedEntry> own = readEntries(db);

        // What to read (with the document it replaces, 0 for none), and what to drop.
        struct ToRead {
            size_t index;
            Xapian::docid replaces;
        };
        std::vector<ToRead> toRead;
        std::set<std::string> wanted;
        std::vector<std::string> toDrop;
        for (qint32 i = 0; i < set.count(); ++i) {
            const QByteArrayView keyBytes = set.keyUtf8(i);
            const std::string key(keyBytes.data(), size_t(keyBytes.size()));
            const std::string version = set.version(i);
            const auto pre = prebuilt.find(key);
            if (pre != prebuilt.end() && pre->second.version == version) {
                ++counts.current;
                continue;  // the shipped index has it; an own copy is dropped below
            }
            wanted.insert(key);
            const auto mine = own.find(key);
            if (mine == own.end()) {
                toRead.push_back(ToRead{size_t(i), 0});
            } else if (mine->second.version == version) {
                ++counts.current;
            } else {
                toRead.push_back(ToRead{size_t(i), mine->second.docid});
            }
        }
        for (const auto& [key, entry] : own) {
            if (wanted.count(key) == 0) {
                toDrop.push_back(key);
            }
        }
        qint64 done = counts.current;
        if (options.progress) {
            options.progress(done, counts.total);
        }
        if (toRead.empty() && toDrop.empty() && db.get_metadata(FormatKey) == FormatValue) {
            return result;
        }
        db.set_metadata(FormatKey, FormatValue);
        db.set_metadata(WritingKey, "1");
        db.commit();
        for (const std::string& key : toDrop) {
            db.delete_document(uniqueTerm(key));
            if (prebuilt.count(key) == 0) {
                ++counts.dropped;
            }
        }

        // Extraction on worker threads; the database is written here, on one thread.
        std::mutex mutex;
        std::condition_variable ready;
        std::condition_variable room;
        std::deque<Prepared> queue;
        std::atomic<size_t> next{0};
        std::atomic<bool> quit{false};
        const size_t queueLimit = 32;
        const int jobs = qBound(1, options.jobs, 64);
        int running = jobs;
        std::vector<std::thread> workers;
        for (int j = 0; j < jobs; ++j) {
            workers.emplace_back([&] {
                std::map<std::string, Stemmer> stemmers;
                for (;;) {
                    const size_t n = next.fetch_add(1);
                    if (n >= toRead.size() || quit.load() || !proceed()) {
                        break;
                    }
                    Prepared prepared = prepare(set.document(qint32(toRead[n].index)), n, stemmers);
                    std::unique_lock lock(mutex);
                    room.wait(lock, [&] { return queue.size() < queueLimit || quit.load(); });
                    if (quit.load()) {
                        break;
                    }
                    queue.push_back(std::move(prepared));
                    ready.notify_one();
                }
                std::lock_guard lock(mutex);
                --running;
                ready.notify_one();
            });
        }
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        qint64 uncommitted = 0;
        // The spelling data: how many documents hold each word, added at each commit. A word
        // added one document at a time costs a look-up in the database's table each time.
        std::unordered_map<std::string, Xapian::termcount> spellings;
        auto commit = [&] {
            for (const auto& [word, count] : spellings) {
                db.add_spelling(word, count);
            }
            spellings.clear();
            db.commit();
        };
        try {
            for (;;) {
                Prepared prepared;
                {
                    std::unique_lock lock(mutex);
                    ready.wait(lock, [&] { return !queue.empty() || running == 0; });
                    if (queue.empty()) {
                        break;
                    }
                    prepared = std::move(queue.front());
                    queue.pop_front();
                    room.notify_one();
                }
                const ToRead& job = toRead[prepared.index];
                // A new document is added, a changed one put in the place of its old version:
                // looking the key up would flush what the database holds in memory each time.
                if (job.replaces == 0) {
                    db.add_document(prepared.document);
                } else {
                    db.replace_document(job.replaces, prepared.document);
                }
                for (const std::string& word : prepared.spellings) {
                    ++spellings[word];
                }
                ++counts.read;
                switch (prepared.extraction.outcome) {
                    case Outcome::Text:
                        ++counts.withText;
                        break;
                    case Outcome::NoText:
                        ++counts.noText;
                        break;
                    case Outcome::LeftOut:
                        ++counts.leftOut;
                        break;
                    case Outcome::Failed:
                        ++counts.failed;
                        break;
                }
                if (options.report && prepared.extraction.outcome != Outcome::Text) {
                    options.report(set.document(qint32(job.index)), prepared.extraction);
                }
                ++done;
                ++uncommitted;
                // Committed now and then, so a reader (this program's search, another
                // instance) sees the index grow, and a cut-off run keeps what it read.
                if (uncommitted >= CommitDocuments || sinceCommit.elapsed() > CommitMs) {
                    commit();
                    uncommitted = 0;
                    sinceCommit.restart();
                }
                if (options.progress && sinceProgress.elapsed() >= 100) {
                    options.progress(done, counts.total);
                    sinceProgress.restart();
                }
                if (stopped()) {
                    break;  // what the workers read ahead is read again next time
                }
            }
        } catch (...) {
            {
                std::lock_guard lock(mutex);
                quit = true;
            }
            room.notify_all();
            for (std::thread& worker : workers) {
                worker.join();
            }
            throw;
        }
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        room.notify_all();
        for (std::thread& worker : workers) {
            worker.join();
        }
        db.set_metadata(WritingKey, "0");
        commit();
        if (!stopped() && (counts.read >= 1000 || counts.read * 2 > counts.total)) {
            compactInPlace(db, options.indexFolder);
        }
        if (options.progress) {
            options.progress(done, counts.total);
        }
        if (stopped() && done < counts.total) {
            result.state = BuildState::Stopped;
        }
    } catch (const Xapian::Error& e) {
        result.state = BuildState::Unavailable;
        result.message = QStringLiteral("the index in %1 cannot be written: %2")
                             .arg(options.indexFolder, fromUtf8(e.get_msg()));
    }
    return result;
}

// --- searching ---

struct TextSearcher::State {
    QString indexFolder;
    QString prebuiltFolder;
    std::shared_ptr<const DocumentSet> documents;
    std::optional<Xapian::Database> db;
    int shards = 0;
    // The folders' identities when opened: a build that compacts puts a new folder in the old
    // one's place, which only a fresh open sees.
    std::vector<ino_t> identities;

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

    void map() {
        docidToDocument.clear();
        indexed = 0;
        if (!db || !documents) {
            return;
        }
        docidToDocument.assign(size_t(db->get_lastdocid()) + 1, -1);
        std::vector<char> seen(size_t(documents->count()), 0);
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
            if (!seen[size_t(found)]) {
                seen[size_t(found)] = 1;
                ++indexed;
            }
        }
    }

    Xapian::Query wordQuery(const std::string& word) const {
        std::vector<Xapian::Query> alternatives{Xapian::Query(word)};
        bool digit = false;
        for (const char c : word) {
            digit = digit || (c >= '0' && c <= '9');
        }
        if (!digit && word.find('-') == std::string::npos && documents) {
            for (const std::string& name : documents->stemmers()) {
                const Xapian::Stem stem(name);
                const std::string stemmed = stem(word);
                if (stemmed.empty()) {
                    continue;
                }
                // A document of this language holds a word with this stem: another word, whose
                // stem is written, or the stem itself as a word when it is its own stem.
                alternatives.emplace_back(stemPrefix(name) + stemmed);
                if (stemmed != word && stem(stemmed) == stemmed) {
                    alternatives.emplace_back(Xapian::Query::OP_AND, Xapian::Query(stemmed),
                                              Xapian::Query(languageTerm(name)));
                }
            }
        }
        return Xapian::Query(Xapian::Query::OP_OR, alternatives.begin(), alternatives.end());
    }

    Xapian::Query query(const std::vector<QueryPart>& parts) const {
        std::vector<Xapian::Query> all;
        for (const QueryPart& part : parts) {
            if (part.phrase) {
                std::vector<Xapian::Query> words;
                for (const std::string& word : part.words) {
                    words.emplace_back(word);
                }
                all.emplace_back(Xapian::Query::OP_PHRASE, words.begin(), words.end(),
                                 Xapian::termcount(words.size()));
            } else {
                all.push_back(wordQuery(part.words.front()));
            }
        }
        return Xapian::Query(Xapian::Query::OP_AND, all.begin(), all.end());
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
        enquire.set_query(d->query(parts));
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
