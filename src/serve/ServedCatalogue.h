// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/DocumentRef.h"
#include "search/Search.h"
#include "search/SearchIndex.h"
#include "serve/DocumentIds.h"

class QFileSystemWatcher;
class QTimer;

namespace orvane::fulltext {
class DocumentSet;
class TextIndexService;
class TextSearcher;
}  // namespace orvane::fulltext

namespace orvane::serve {

struct SearchQuery;

// What the server serves: a catalogue folder and where its volumes lie.
struct CatalogueSetup {
    QString home;  // the folder of norvaviewer.txt and norvaparams.txt, without a final "/"
    // Volumes in folders of their own (--volume N=DIR): each such folder is the volume's folder
    // itself, as a folder picked in the viewer is.
    QMap<int, QString> volumeFolders;
    QString programFolder;   // where volumes beside the program lie
    bool textIndex = true;   // search and build the full-text index
    QString indexFolder;     // the index the server builds (the user's cache by default)
    QString prebuiltFolder;  // the catalogue's own (HOME/fulltext by default)
    int indexJobs = 1;
    int searchers = 2;  // text searches at once (the server's workers)
    // How long the files must stay unchanged before a change is read, and how often they are
    // looked at besides what the file system tells (a network folder tells nothing).
    std::chrono::milliseconds settleTime{1000};
    std::chrono::milliseconds pollTime{5000};
};

// What tells that a file changed: its size, its time and its inode (a file put in place).
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;  // nanoseconds since the epoch
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
    static FileStamp of(const QString& path);
};

// The index file as one load read it, with its search keys.
struct LoadedIndex {
    DocumentIndex index;
    // Built by the load; a search then only checks that they are (so searches on several
    // threads read them at once).
    mutable SearchIndex keys;
    DocumentIds ids;
    FileStamp stamp;
    QString report;  // what stopped the load, "" when the whole file was read
    QDateTime loadedAt;
    qint64 loadMilliseconds = 0;
    struct Volume {
        qint16 number = 0;
        qint64 records = 0;
        qint32 firstRecord = 0;  // its first record's number
    };
    std::vector<Volume> volumes;  // ascending
};

// The parameter file as one load read it.
struct LoadedParameters {
    CodeTables tables;
    ParameterLists lists;  // each "<All>" first once the file was opened; empty without it
    FileStamp stamp;
    QString report;
    QDateTime loadedAt;
};

// The full-text index as requests search it, on any thread and several at once: each search
// takes a searcher of its own (a Xapian database is read by one thread at a time) from a few
// kept for the next. The index service, on the main thread, publishes its documents here.
class CatalogueText {
public:
    CatalogueText(QString indexFolder, QString prebuiltFolder);
    ~CatalogueText();

    struct Progress {
        enum class State { Off, Scanning, Building, Waiting, Complete, Unavailable };
        State state = State::Off;
        qint64 done = 0;   // documents indexed so far
        qint64 total = 0;  // documents that can be reached
        QString reason;    // why it is unavailable
    };
    void publish(std::shared_ptr<const fulltext::DocumentSet> documents, const Progress& progress);
    Progress progress() const;

    // What one search asks of the index over `records` records (see TextSearchHooks).
    TextSearchHooks hooks(qint32 records);

    // Makes `count` searchers ready for the published documents, on a thread of its own: a
    // searcher reads the whole index once when it opens (a second for a million documents),
    // which the first searches would wait for otherwise.
    void prepareSearchers(int count);

private:
    std::unique_ptr<fulltext::TextSearcher> take();
    void giveBack(std::unique_ptr<fulltext::TextSearcher> searcher);

    const QString indexFolder_;
    const QString prebuiltFolder_;
    mutable std::mutex mutex_;
    std::shared_ptr<const fulltext::DocumentSet> documents_;
    Progress progress_;
    std::vector<std::unique_ptr<fulltext::TextSearcher>> idle_;
    std::thread preparing_;
};

// One consistent state of the catalogue: what every request reads from start to end, while a
// reload puts the next in place.
struct Catalogue {
    std::shared_ptr<const LoadedIndex> index;
    std::shared_ptr<const LoadedParameters> parameters;
    std::shared_ptr<CatalogueText> text;  // null without a full-text index
    quint64 generation = 0;
};

// What a search found, in the order asked for.
struct SearchResult {
    QList<quint32> records;  // record numbers, from 1
    QString message;         // the window's message for it
};

// Where a document is, or why it is not to be had.
struct Located {
    QString file;  // the file, or "" when it cannot be had
    // "The file 2/SDS/a.pdf cannot be located.": the viewer's message, with the volume for the
    // folder (a reader has no business with the server's folders).
    QString missingMessage;
    bool volumeFound = false;
};

// The catalogue a server serves, read with the viewer's own readers and searched, located and
// text-searched by the viewer's own rules. It lives on the main thread, which watches the two
// files and reads them again when they change, and keeps the full-text index service; every
// other member may be called on any thread.
class ServedCatalogue : public QObject {
    Q_OBJECT

public:
    explicit ServedCatalogue(CatalogueSetup setup, QObject* parent = nullptr);
    ~ServedCatalogue() override;

    // Reads both files (here, at once), then watches them and starts the full-text index.
    void load();

    std::shared_ptr<const Catalogue> current() const;
    const CatalogueSetup& setup() const { return setup_; }

    // The search the window runs for these criteria, sorted as the grid sorts a column (none
    // for column 0). Raises the failures of the search (9 when no index was ever loaded).
    SearchResult search(const Catalogue& catalogue, const SearchQuery& query) const;

    // A document's file, found without asking anybody and kept inside its volume's folder.
    Located locate(const DocumentRef& document) const;

    // The volume's folder as this server finds it now, or nothing.
    std::optional<QString> volumeLocation(qint16 volume, const QString& relativePath) const;

    static std::shared_ptr<LoadedIndex> loadIndex(const QString& home);
    static std::shared_ptr<LoadedParameters> loadParameters(const QString& home);

Q_SIGNALS:
    // A changed file was read and its state put in place.
    void reloaded();

private:
    void watch();
    void check();
    void finishReload(std::shared_ptr<LoadedIndex> index,
                      std::shared_ptr<LoadedParameters> parameters);
    void startText(const std::shared_ptr<const LoadedIndex>& index,
                   const std::shared_ptr<CatalogueText>& text);
    void publishText();
    void put(std::shared_ptr<const Catalogue> next);

    CatalogueSetup setup_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Catalogue> current_;
    quint64 generation_ = 0;

    // On the main thread.
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
    QTimer* poll_ = nullptr;
    QTimer* textTimer_ = nullptr;
    std::thread loader_;
    bool loading_ = false;
    bool again_ = false;
    std::shared_ptr<CatalogueText> text_;
    std::mutex serviceMutex_;
    std::unique_ptr<fulltext::TextIndexService> service_;
    qint64 textDone_ = 0;
    qint64 textTotal_ = 0;
    bool searchersPrepared_ = false;
};

}  // namespace orvane::serve
