// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/ServedCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QTimer>

#include <sys/stat.h>

#include "catalogue/DocumentLocation.h"
#include "catalogue/IndexFileLoad.h"
#include "catalogue/VolumeMedia.h"
#include "fulltext/DocumentSet.h"
#include "fulltext/IndexStore.h"
#include "fulltext/Terms.h"
#include "fulltext/TextIndexService.h"
#include "fulltext/TextSearcher.h"
#include "platform/Failure.h"
#include "search/ResultsGridModel.h"
#include "serve/Log.h"
#include "serve/Routes.h"

namespace orvane::serve {

namespace {

// The index file name, looked up directly in the home folder by loadIndex, compared by check and
// finishReload, and watched by watch.
const QString kIndexFile = QStringLiteral("norvaviewer.txt");
const QString kParameterFile = QStringLiteral("norvaparams.txt");

// Formats with English digit grouping whatever the system locale, e.g. 1234567 becomes
// "1,234,567", for counts in log lines and reports.
QString number(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// The home folder as the viewer's rules take a stored setting: with one final "/".
QString homeSetting(const QString& home) {
    return home.endsWith(u'/') ? home : home + u'/';
}

// Joins home and a file name with exactly one "/": "/data" and "/data/" both give
// "/data/norvaviewer.txt".
QString inHome(const QString& home, const QString& name) {
    return homeSetting(home) + name;
}

// The file for a relative path under a volume's folder, as the viewer finds it, and only when
// it lies inside that folder once every link is followed: a link inside a volume that leads
// elsewhere on the disk is not served.
QString confinedFile(const QString& location, const QString& relativePath) {
    // An empty result from the viewer's lookup means the file was not found; it is passed on as
    // empty.
    const QString file = locateDocumentFile(location, relativePath);
    if (file.isEmpty()) {
        return {};
    }
    // canonicalFilePath follows every link and gives an empty string for a path that does not
    // exist, so either side missing means nothing is served.
    const QString root = QFileInfo(location).canonicalFilePath();
    const QString real = QFileInfo(file).canonicalFilePath();
    if (root.isEmpty() || real.isEmpty()) {
        return {};
    }
    // The trailing "/" keeps a sibling folder from passing the prefix test: with root "/vol1",
    // "/vol1b/x.rtf" does not start with "/vol1/".
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    return real.startsWith(inside) ? real : QString();
}

// A folder set for the volume in the setup wins; only without one is the location looked up from
// the home folder, program folder and mounted media.
std::optional<QString> findVolume(const CatalogueSetup& setup, const QStringList& media,
                                  qint16 volume, const QString& relativePath) {
    const auto own = setup.volumeFolders.constFind(volume);
    if (own != setup.volumeFolders.constEnd()) {
        return *own;
    }
    return volumeLocationWithoutPrompt(homeSetting(setup.home), setup.programFolder, media, volume,
                                       relativePath);
}

// The records in the order the grid shows them after a click on the column's header.
void sortAsTheGrid(const SearchIndex& keys, QList<quint32>& records, int column, bool descending) {
    // A throwaway grid model applies the grid's own sort, so the served order matches the grid's.
    // recordKey(i) reads the record back from each sorted row, overwriting the list in place.
    ResultsGridModel model;
    model.setRowSource(&keys.rows());
    model.beginBatch();
    model.appendRecords(records);
    model.sortRows(column, column, descending);
    for (qsizetype i = 0; i < records.size(); ++i) {
        records[i] = model.recordKey(int(i));
    }
    model.endBatch();
}

}  // namespace

// Only a regular file counts as existing. A missing path, a folder or a failing stat gives a stamp
// with exists false. modified is in nanoseconds, e.g. 2 s and 5 ns give 2000000005. With size and
// inode as well, a file swapped in by a rename differs even when its size and time match.
FileStamp FileStamp::of(const QString& path) {
    FileStamp stamp;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        stamp.exists = true;
        stamp.size = qint64(st.st_size);
        stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.inode = quint64(st.st_ino);
    }
    return stamp;
}

// --- the full-text index ---

CatalogueText::CatalogueText(QString indexFolder, QString prebuiltFolder)
    : indexFolder_(std::move(indexFolder)), prebuiltFolder_(std::move(prebuiltFolder)) {}

// The preparing thread captures this, so it must end before the members it uses are destroyed.
CatalogueText::~CatalogueText() {
    if (preparing_.joinable()) {
        preparing_.join();
    }
}

// Runs once per object: a started thread stays joinable, so later calls return at once. The thread
// copies the published set under the lock, then builds count searchers, refreshes each with that
// set and puts them in the idle pool, so early searches skip that cost. With no set published, or
// count at most 0, none are built.
void CatalogueText::prepareSearchers(int count) {
    if (preparing_.joinable()) {
        return;
    }
    preparing_ = std::thread([this, count] {
        std::shared_ptr<const fulltext::DocumentSet> documents;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            documents = documents_;
        }
        if (!documents) {
            return;
        }
        for (int k = 0; k < count; ++k) {
            auto searcher = std::make_unique<fulltext::TextSearcher>(indexFolder_, prebuiltFolder_);
            searcher->refresh(documents);
            giveBack(std::move(searcher));
        }
    });
}

// The set and its progress are replaced under one lock, so hooks() and progress() never see one
// without the other.
void CatalogueText::publish(std::shared_ptr<const fulltext::DocumentSet> documents,
                            const Progress& progress) {
    const std::lock_guard<std::mutex> lock(mutex_);
    documents_ = std::move(documents);
    progress_ = progress;
}

CatalogueText::Progress CatalogueText::progress() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

// Hands out the most recently returned idle searcher. With none idle it builds a new one outside
// the lock, unrefreshed; every caller here refreshes before matching.
std::unique_ptr<fulltext::TextSearcher> CatalogueText::take() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<fulltext::TextSearcher> searcher = std::move(idle_.back());
            idle_.pop_back();
            return searcher;
        }
    }
    return std::make_unique<fulltext::TextSearcher>(indexFolder_, prebuiltFolder_);
}

void CatalogueText::giveBack(std::unique_ptr<fulltext::TextSearcher> searcher) {
    const std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(searcher));
}

// The document set and its completeness are read once, under the lock, when the search begins. All
// three hooks of one search then use that same set even if publish replaces it meanwhile. The
// shared Seen also carries the indexed count from recordMatches to progressNote.
TextSearchHooks CatalogueText::hooks(qint32 records) {
    // What the search's own searcher saw, for the note that follows it.
    struct Seen {
        std::shared_ptr<const fulltext::DocumentSet> documents;
        bool complete = false;
        qint64 indexed = 0;
    };
    auto seen = std::make_shared<Seen>();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        seen->documents = documents_;
        seen->complete = progress_.state == Progress::State::Complete;
    }
    TextSearchHooks hooks;
    hooks.recordMatches = [this, seen,
                           records](const QString& typed) -> std::optional<std::vector<char>> {
        // A query with no words gives no match list at all, which differs from an empty list.
        if (!fulltext::queryHasWords(typed)) {
            return std::nullopt;
        }
        std::vector<char> matches;
        if (seen->documents) {
            std::unique_ptr<fulltext::TextSearcher> searcher = take();
            searcher->refresh(seen->documents);
            matches = fulltext::recordMatches(*seen->documents, searcher->match(typed));
            // Kept for the progress note: how many documents this searcher had indexed.
            seen->indexed = searcher->indexedCount();
            giveBack(std::move(searcher));
        }
        // One flag per record, 0 meaning no match. A shorter list is padded, e.g. 3 flags for 5
        // records gain two zeros. Without a document set, every record gets 0.
        matches.resize(size_t(records), 0);
        return matches;
    };
    // Empty when the index was complete at the start of the search. Otherwise it uses the count
    // recorded by recordMatches, which stays 0 if that hook never ran.
    hooks.progressNote = [seen] {
        if (seen->complete) {
            return QString();
        }
        return textIndexProgressNote(seen->indexed, seen->documents ? seen->documents->count() : 0);
    };
    // Without a document set there is nothing to suggest from, so the result is empty.
    hooks.suggestion = [this, seen](const QString& typed) {
        if (!seen->documents) {
            return QString();
        }
        std::unique_ptr<fulltext::TextSearcher> searcher = take();
        searcher->refresh(seen->documents);
        QString suggestion = searcher->suggestion(typed);
        giveBack(std::move(searcher));
        return suggestion;
    };
    return hooks;
}

// --- loading ---

std::shared_ptr<LoadedIndex> ServedCatalogue::loadIndex(const QString& home) {
    // Every outcome is returned as a LoadedIndex: a Failure or an out-of-memory error becomes text
    // in report, never an exception. The stamp is taken before the read, so finishReload can tell
    // whether the file changed while it was being read.
    auto loaded = std::make_shared<LoadedIndex>();
    const QString path = inHome(home, kIndexFile);
    loaded->stamp = FileStamp::of(path);
    loaded->loadedAt = QDateTime::currentDateTimeUtc();
    QElapsedTimer timer;
    timer.start();
    // A missing file leaves the index empty and the volume list empty.
    if (!loaded->stamp.exists) {
        loaded->report = u"Index file (" + kIndexFile + u") not found in " + home + u'.';
        return loaded;
    }
    try {
        LoadIndexFile(loaded->index, path, kIndexBlockSize);
    } catch (const Failure& failure) {
        // The viewer stops here too, and keeps the records read, the failing line's among them.
        const qint32 count = loaded->index.count();
        const QString what = QString::number(failure.number) + u' ' + failure.description;
        // With no records read, the report is just the file name and the failure.
        if (count == 0) {
            loaded->report = kIndexFile + u": " + what;
        } else {
            loaded->report = kIndexFile + u": the load stops at line " + number(count) + u" (" +
                             what + u"); the " + number(count) + u" records up to it are served";
        }
    } catch (const std::bad_alloc&) {
        // Out of memory drops any partial records, so nothing half-read is served.
        loaded->index.clear();
        loaded->report = kIndexFile + u": out of memory";
    }
    try {
        // The search keys and ids are built only over a loaded index. A Failure here is appended
        // to any earlier report after "; ".
        loaded->index.squeeze();
        if (loaded->index.isLoaded()) {
            loaded->keys.build(loaded->index);
            loaded->ids.build(loaded->index);
        }
    } catch (const Failure& failure) {
        loaded->report += u"; the search keys: " + failure.description;
    }
    // One slot per possible qint16 volume, offset by 0x8000: volume -32768 is slot 0, volume 0 is
    // slot 32768, volume 32767 is slot 65535. firstRecord is counted from 1, so the record at r =
    // 0 gives 1.
    std::vector<LoadedIndex::Volume> perVolume(0x10000);
    for (qsizetype r = 0; r < loaded->index.count(); ++r) {
        LoadedIndex::Volume& v = perVolume[size_t(loaded->index.volumeAt(r) + 0x8000)];
        if (v.records++ == 0) {
            v.firstRecord = qint32(r + 1);
        }
    }
    // Walking the slots in order lists only volumes that have records, in ascending volume number.
    for (size_t v = 0; v < perVolume.size(); ++v) {
        if (perVolume[v].records > 0) {
            // Undoes the offset: slot 32769 is volume 1.
            perVolume[v].number = qint16(qint32(v) - 0x8000);
            loaded->volumes.push_back(perVolume[v]);
        }
    }
    // The time covers the read, the key build and the volume count.
    loaded->loadMilliseconds = timer.elapsed();
    return loaded;
}

// Follows loadIndex's pattern. A Failure keeps the rows read before the bad one; a missing file
// leaves the tables and lists empty.
std::shared_ptr<LoadedParameters> ServedCatalogue::loadParameters(const QString& home) {
    auto loaded = std::make_shared<LoadedParameters>();
    const QString path = inHome(home, kParameterFile);
    loaded->stamp = FileStamp::of(path);
    loaded->loadedAt = QDateTime::currentDateTimeUtc();
    if (!loaded->stamp.exists) {
        loaded->report = u"Parameter file (" + kParameterFile + u") not found in " + home + u'.';
        return loaded;
    }
    try {
        ReadParameterFile(path, loaded->tables, loaded->lists);
    } catch (const Failure& failure) {
        loaded->report = kParameterFile + u": the load stops at a bad row (" +
                         QString::number(failure.number) + u' ' + failure.description +
                         u"); the lists hold the rows before it";
    }
    return loaded;
}

// --- the served catalogue ---

ServedCatalogue::ServedCatalogue(CatalogueSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    // Empty folders in the setup get defaults derived from the home folder, so later code always
    // has a folder to use.
    if (setup_.indexFolder.isEmpty()) {
        setup_.indexFolder = fulltext::defaultIndexFolder(setup_.home);
    }
    if (setup_.prebuiltFolder.isEmpty()) {
        setup_.prebuiltFolder = fulltext::prebuiltIndexFolder(setup_.home);
    }
}

// The loader thread captures this and posts finishReload to it, so it is joined first. The service
// is moved out under its lock and destroyed when the local goes out of scope, after the lock is
// released.
ServedCatalogue::~ServedCatalogue() {
    if (loader_.joinable()) {
        loader_.join();
    }
    std::unique_ptr<fulltext::TextIndexService> service;
    {
        const std::lock_guard<std::mutex> lock(serviceMutex_);
        service = std::move(service_);
    }
}

// The first load runs synchronously on the calling thread. put comes before watch because check
// reads current() and dereferences its index and parameters.
void ServedCatalogue::load() {
    auto index = loadIndex(setup_.home);
    auto parameters = loadParameters(setup_.home);
    for (const QString* report : {&index->report, &parameters->report}) {
        if (!report->isEmpty()) {
            logLine(*report);
        }
    }
    logLine(u"catalogue " + setup_.home + u": " + number(index->index.count()) + u" records in " +
            number(index->loadMilliseconds) + u" ms");
    auto next = std::make_shared<Catalogue>();
    next->index = index;
    next->parameters = parameters;
    // With the text index off, text_ stays null and the catalogue has no text, so searches run
    // without text hooks.
    if (setup_.textIndex) {
        text_ = std::make_shared<CatalogueText>(setup_.indexFolder, setup_.prebuiltFolder);
        next->text = text_;
    }
    put(next);
    startText(index, text_);
    watch();
}

// The generation is stamped on a private copy and increased under the same lock as the swap, so
// each catalogue put gets a higher generation than the one before it.
void ServedCatalogue::put(std::shared_ptr<const Catalogue> next) {
    auto stamped = std::make_shared<Catalogue>(*next);
    const std::lock_guard<std::mutex> lock(mutex_);
    stamped->generation = ++generation_;
    current_ = std::move(stamped);
}

// Callers hold the shared pointer, so a catalogue stays alive through any reload that replaces it.
std::shared_ptr<const Catalogue> ServedCatalogue::current() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

// File-system events restart the single-shot settle timer, so a burst of events leads to one
// check, settleTime after the last event. The poll timer calls check regularly as well. The home
// folder is watched so that files created or renamed there are noticed; the two files are added
// only if they exist.
void ServedCatalogue::watch() {
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(int(setup_.settleTime.count()));
    connect(settle_, &QTimer::timeout, this, &ServedCatalogue::check);
    poll_ = new QTimer(this);
    poll_->setInterval(int(setup_.pollTime.count()));
    connect(poll_, &QTimer::timeout, this, &ServedCatalogue::check);
    poll_->start();
    const auto changed = [this] { settle_->start(); };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    watcher_->addPath(setup_.home);
    for (const QString& name : {kIndexFile, kParameterFile}) {
        const QString path = inHome(setup_.home, name);
        if (QFileInfo::exists(path)) {
            watcher_->addPath(path);
        }
    }
}

void ServedCatalogue::check() {
    // A check while a reload runs is remembered; finishReload starts the settle timer when it sees
    // again_.
    if (loading_) {
        again_ = true;
        return;
    }
    // A change seen while the files still change waits until they have settled.
    if (settle_->isActive() && sender() == poll_) {
        return;
    }
    // Only a file whose stamp differs from the served one is read again.
    const std::shared_ptr<const Catalogue> now = current();
    const bool indexChanged = FileStamp::of(inHome(setup_.home, kIndexFile)) != now->index->stamp;
    const bool parametersChanged =
        FileStamp::of(inHome(setup_.home, kParameterFile)) != now->parameters->stamp;
    if (!indexChanged && !parametersChanged) {
        return;
    }
    loading_ = true;
    // The previous loader has already posted its finishReload, because loading_ is cleared only
    // there, so this join does not wait long.
    if (loader_.joinable()) {
        loader_.join();
    }
    const QString home = setup_.home;
    // The files are read on a worker thread. invokeMethod with this as context runs finishReload
    // on this object's thread.
    loader_ = std::thread([this, home, indexChanged, parametersChanged] {
        // A null pointer stands for a file that did not change; finishReload keeps the current
        // one.
        std::shared_ptr<LoadedIndex> index = indexChanged ? loadIndex(home) : nullptr;
        std::shared_ptr<LoadedParameters> parameters =
            parametersChanged ? loadParameters(home) : nullptr;
        QMetaObject::invokeMethod(this,
                                  [this, index, parameters] { finishReload(index, parameters); });
    });
}

void ServedCatalogue::finishReload(std::shared_ptr<LoadedIndex> index,
                                   std::shared_ptr<LoadedParameters> parameters) {
    loading_ = false;
    const std::shared_ptr<const Catalogue> now = current();
    // Starts from a copy of the served catalogue and replaces only what was read.
    auto next = std::make_shared<Catalogue>(*now);
    // A file that changed again while it was read is read once more when it has settled.
    if (index) {
        next->index = index;
        if (FileStamp::of(inHome(setup_.home, kIndexFile)) != index->stamp) {
            again_ = true;
        }
        logLine(u"reloaded " + kIndexFile + u": " + number(index->index.count()) + u" records in " +
                number(index->loadMilliseconds) + u" ms");
        if (!index->report.isEmpty()) {
            logLine(index->report);
        }
        // A new index gets a new CatalogueText, so searches still holding the old catalogue keep
        // their own text state.
        if (setup_.textIndex) {
            text_ = std::make_shared<CatalogueText>(setup_.indexFolder, setup_.prebuiltFolder);
            next->text = text_;
        }
    }
    if (parameters) {
        next->parameters = parameters;
        if (FileStamp::of(inHome(setup_.home, kParameterFile)) != parameters->stamp) {
            again_ = true;
        }
        logLine(u"reloaded " + kParameterFile);
        if (!parameters->report.isEmpty()) {
            logLine(parameters->report);
        }
    }
    // startText comes after put, so the service's progress is published to the text object the
    // current catalogue holds.
    put(next);
    if (index) {
        startText(index, text_);
    }
    // A file put in place by a rename is a new file to the watcher.
    for (const QString& name : {kIndexFile, kParameterFile}) {
        const QString path = inHome(setup_.home, name);
        if (QFileInfo::exists(path) && !watcher_->files().contains(path)) {
            watcher_->addPath(path);
        }
    }
    // Emitted after put, so listeners reading current() see the new catalogue.
    Q_EMIT reloaded();
    if (again_) {
        again_ = false;
        // The second reading waits the settle time like any other change.
        settle_->start();
    }
}

void ServedCatalogue::startText(const std::shared_ptr<const LoadedIndex>& index,
                                const std::shared_ptr<CatalogueText>& text) {
    // The old index's service goes first; it may finish the document it reads.
    std::unique_ptr<fulltext::TextIndexService> old;
    {
        const std::lock_guard<std::mutex> lock(serviceMutex_);
        old = std::move(service_);
    }
    // The old service is destroyed outside the lock.
    old.reset();
    if (!text) {
        return;
    }
    textDone_ = 0;
    textTotal_ = 0;
    searchersPrepared_ = false;
    // An index with no records gets no service; the text object is given a null set with default
    // progress.
    if (!index->index.isLoaded() || index->index.count() == 0) {
        text->publish(nullptr, {});
        return;
    }
    auto service = std::make_unique<fulltext::TextIndexService>();
    // Each signal is connected with this as context, so its handler runs on this thread and can
    // touch textDone_ and textTotal_ without a lock.
    connect(service.get(), &fulltext::TextIndexService::progressChanged, this,
            [this](qint64 done, qint64 total) {
                textDone_ = done;
                textTotal_ = total;
                publishText();
            });
    connect(service.get(), &fulltext::TextIndexService::waiting, this,
            [this](qint64 indexed, qint64 total) {
                textDone_ = indexed;
                textTotal_ = total;
                publishText();
            });
    connect(service.get(), &fulltext::TextIndexService::finished, this,
            &ServedCatalogue::publishText);
    connect(service.get(), &fulltext::TextIndexService::unavailable, this,
            &ServedCatalogue::publishText);
    fulltext::TextIndexService::Setup s;
    s.records = index->index;
    // The setup and the list of mounted media are copied when indexing starts, so media mounted
    // later are not seen until the next startText. A path is checked before any lookup and
    // confined to its volume's folder afterwards.
    s.locate = [setup = setup_, media = mountedMedia()](
                   qint16 volume, const QString& relativePath) -> std::optional<QString> {
        if (!isSafeRelativePath(relativePath)) {
            return std::nullopt;
        }
        const std::optional<QString> location = findVolume(setup, media, volume, relativePath);
        if (!location) {
            return std::nullopt;
        }
        return confinedFile(*location, relativePath);
    };
    s.indexFolder = setup_.indexFolder;
    s.prebuiltFolder = setup_.prebuiltFolder;
    // At least one job: 0 or a negative count becomes 1.
    s.jobs = std::max(1, setup_.indexJobs);
    service->start(std::move(s));
    {
        const std::lock_guard<std::mutex> lock(serviceMutex_);
        service_ = std::move(service);
    }
    publishText();
    // Created once and kept across reloads; it publishes whichever service is current.
    if (!textTimer_) {
        // The scan's end sends no signal of its own: look now and then.
        textTimer_ = new QTimer(this);
        textTimer_->setInterval(1000);
        connect(textTimer_, &QTimer::timeout, this, &ServedCatalogue::publishText);
        textTimer_->start();
    }
}

void ServedCatalogue::publishText() {
    fulltext::TextIndexService* service = service_.get();  // changed on this thread only
    if (!service || !text_) {
        return;
    }
    using State = CatalogueText::Progress::State;
    CatalogueText::Progress progress;
    // The state is chosen in order: an unavailable reason first, then complete, waiting, no
    // document set yet (scanning), else building.
    const std::shared_ptr<const fulltext::DocumentSet> documents = service->documents();
    progress.total = documents ? documents->count() : 0;
    // When complete, done equals total, e.g. 400 of 400, whatever the last signal reported.
    progress.done = service->isComplete() ? progress.total : textDone_;
    if (!service->unavailableReason().isEmpty()) {
        progress.state = State::Unavailable;
        progress.reason = service->unavailableReason();
    } else if (service->isComplete()) {
        progress.state = State::Complete;
    } else if (service->isWaiting()) {
        progress.state = State::Waiting;
    } else if (!documents) {
        progress.state = State::Scanning;
    } else {
        progress.state = State::Building;
        if (textTotal_ > 0) {
            progress.total = textTotal_;
        }
    }
    text_->publish(documents, progress);
    // Searchers are prepared once per startText, which clears the flag, and only when a document
    // set exists to refresh them with.
    if ((progress.state == State::Complete ||
         (progress.state == State::Unavailable && documents)) &&
        !searchersPrepared_) {
        searchersPrepared_ = true;
        text_->prepareSearchers(setup_.searchers);
    }
}

SearchResult ServedCatalogue::search(const Catalogue& catalogue, const SearchQuery& query) const {
    const LoadedIndex& loaded = *catalogue.index;
    TextSearchHooks hooks;
    // Text hooks are built only when the query has text and the catalogue has a text index;
    // otherwise the default hooks are used.
    if (catalogue.text && !query.entries.text.isEmpty()) {
        hooks = catalogue.text->hooks(loaded.index.count());
    }
    SearchOutcome outcome =
        runSearch(query.entries, loaded.index, catalogue.parameters->tables, loaded.keys, hooks);
    SearchResult result;
    result.message = std::move(outcome.message);
    result.records = std::move(outcome.matches);
    // Sort column 0 keeps the order runSearch returned; a single record needs no sort.
    if (query.sortColumn != 0 && result.records.size() > 1) {
        sortAsTheGrid(loaded.keys, result.records, query.sortColumn, query.descending);
    }
    return result;
}

std::optional<QString> ServedCatalogue::volumeLocation(qint16 volume,
                                                       const QString& relativePath) const {
    // The mounted media are read again on each call.
    return findVolume(setup_, mountedMedia(), volume, relativePath);
}

Located ServedCatalogue::locate(const DocumentRef& document) const {
    Located out;
    // The message is filled first so that every early return carries it.
    out.missingMessage = missingFileMessage(document.volume, document.path);
    // The index writes a record's volume in decimal; a document of any other text has none.
    bool number = false;
    const int volume = document.volume.toInt(&number);
    // A volume outside the qint16 range, such as "70000", is treated like one that is not a
    // number: nothing is found.
    if (!number || volume < -32768 || volume > 32767) {
        return out;
    }
    const std::optional<QString> location = volumeLocation(qint16(volume), document.path);
    if (!location) {
        return out;
    }
    // volumeFound can be true while file is empty, when the folder exists but the file is missing
    // or lies outside it.
    out.volumeFound = true;
    out.file = confinedFile(*location, document.path);
    return out;
}

}  // namespace orvane::serve
