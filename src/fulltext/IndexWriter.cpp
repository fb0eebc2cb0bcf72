// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/IndexWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <xapian.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "fulltext/BuildPlan.h"
#include "fulltext/ExtractionRun.h"
#include "fulltext/IndexDatabase.h"
#include "fulltext/IndexDocument.h"

// A build runs in three steps: the plan (what to read, keep and drop), the extraction (the
// documents' text, read by text reader processes, each fed by a thread of its own) and the commit
// (the database written on the build's thread).

namespace orvane::fulltext {

namespace {

// A build commits after this many documents or this long, whichever comes first, so that
// searches see the index grow and a run cut off keeps what it read. Fewer documents a commit
// is not dearer: what the database holds in memory between commits is kept in ordered maps,
// and every document added costs more the larger they are.
constexpr qint64 CommitDocuments = 500;
constexpr qint64 CommitMs = 10000;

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

// The documents of the prebuilt index, when there is one apart from the own: none when it is
// damaged.
IndexEntries prebuiltEntries(const BuildOptions& options) {
    if (holdsDatabase(options.prebuiltFolder) &&
        QDir(options.prebuiltFolder) != QDir(options.indexFolder)) {
        try {
            return readEntries(Xapian::Database(utf8(options.prebuiltFolder)));
        } catch (const Xapian::Error&) {
            return {};  // a damaged prebuilt index is not used
        }
    }
    return {};
}

// Marks the database as being written, for a writer that finds the mark left behind.
void beginWriting(Xapian::WritableDatabase& db) {
    db.set_metadata(FormatKey, FormatValue);
    db.set_metadata(WritingKey, "1");
    db.commit();
}

// Takes out of the own index what the plan drops from it.
void dropDocuments(Xapian::WritableDatabase& db, const std::vector<BuildPlan::Drop>& drops,
                   BuildCounts& counts) {
    for (const BuildPlan::Drop& drop : drops) {
        db.delete_document(uniqueTerm(drop.key));
        if (!drop.shipped) {
            ++counts.dropped;
        }
    }
}

// The commit step: writes each document read into the database, on the build's thread, and
// commits now and then, so a reader (this program's search, another instance) sees the index
// grow, and a cut-off run keeps what it read.
class IndexCommit {
public:
    IndexCommit(Xapian::WritableDatabase& db, BuildCounts& counts) : db_(db), counts_(counts) {
        sinceCommit_.start();
    }

    // A new document is added, a changed one put in the place of its old version (`replaces`):
    // looking the key up would flush what the database holds in memory each time.
    void add(const PreparedDocument& prepared, quint32 replaces) {
        if (replaces == 0) {
            db_.add_document(prepared.document);
        } else {
            db_.replace_document(replaces, prepared.document);
        }
        for (const std::string& word : prepared.spellings) {
            ++spellings_[word];
        }
        ++uncommitted_;
        ++counts_.read;
        switch (prepared.extraction.outcome) {
            case Outcome::Text:
                ++counts_.withText;
                break;
            case Outcome::NoText:
                ++counts_.noText;
                break;
            case Outcome::LeftOut:
                ++counts_.leftOut;
                break;
            case Outcome::Failed:
                ++counts_.failed;
                break;
        }
    }

    // Commits once enough documents have been added since the last commit, or enough time has
    // passed.
    void commitWhenDue() {
        if (uncommitted_ >= CommitDocuments || sinceCommit_.elapsed() > CommitMs) {
            commit();
            uncommitted_ = 0;
            sinceCommit_.restart();
        }
    }

    // Commits the rest, with the mark of a writer at work taken away.
    void finish() {
        db_.set_metadata(WritingKey, "0");
        commit();
    }

private:
    void commit() {
        for (const auto& [word, count] : spellings_) {
            db_.add_spelling(word, count);
        }
        spellings_.clear();
        db_.commit();
    }

    Xapian::WritableDatabase& db_;
    BuildCounts& counts_;
    QElapsedTimer sinceCommit_;
    qint64 uncommitted_ = 0;
    // The spelling data: how many documents hold each word, added at each commit. A word
    // added one document at a time costs a look-up in the database's table each time.
    std::unordered_map<std::string, Xapian::termcount> spellings_;
};

}  // namespace

BuildResult buildIndex(const DocumentSet& set, const BuildOptions& options) {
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
    try {
        const IndexEntries prebuilt = prebuiltEntries(options);
        const BuildPlan plan = planBuild(set, readEntries(db), prebuilt);
        counts.current = plan.current;
        qint64 done = counts.current;
        if (options.progress) {
            options.progress(done, counts.total);
        }
        if (plan.toRead.empty() && plan.toDrop.empty() &&
            db.get_metadata(FormatKey) == FormatValue) {
            return result;
        }
        beginWriting(db);
        dropDocuments(db, plan.toDrop, counts);

        std::vector<qint32> toRead;
        toRead.reserve(plan.toRead.size());
        for (const BuildPlan::Read& read : plan.toRead) {
            toRead.push_back(read.document);
        }
        ExtractionRun<PreparedDocument> extraction(
            set, std::move(toRead), options.jobs, options.control,
            [] {
                return [stemmers = Stemmers()](size_t position, const SourceDocument& source,
                                               Extraction&& read) mutable {
                    return prepareDocument(position, source, std::move(read), stemmers);
                };
            },
            options.readers);
        IndexCommit commit(db, counts);
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        while (std::optional<PreparedDocument> prepared = extraction.next()) {
            const BuildPlan::Read& job = plan.toRead[prepared->position];
            commit.add(*prepared, job.replaces);
            if (options.report && prepared->extraction.outcome != Outcome::Text) {
                options.report(set.document(job.document), prepared->extraction);
            }
            ++done;
            commit.commitWhenDue();
            if (options.progress && sinceProgress.elapsed() >= 100) {
                options.progress(done, counts.total);
                sinceProgress.restart();
            }
            if (stopped()) {
                break;  // what the workers read ahead is read again next time
            }
        }
        extraction.stop();
        commit.finish();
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

}  // namespace orvane::fulltext
