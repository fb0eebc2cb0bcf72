// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "search/ResultsGridModel.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

#include "platform/Failure.h"
#include "search/GridColumns.h"

namespace orvane {

using namespace Qt::StringLiterals;

ResultsGridModel::ResultsGridModel(QObject* parent) : QAbstractTableModel(parent) {}
ResultsGridModel::~ResultsGridModel() = default;

// A flat table: a valid parent has no children, and the top level has one row per entry of rows_.
int ResultsGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ResultsGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ResultsGridModel::data(const QModelIndex& index, int role) const {
    // Turns away an invalid index and one whose parent is valid, so the row is below rows_.size()
    // and the column below kColumns before rows_ and alignment_ are indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return cellText(row, index.column());
        // A record row with a non-empty note gets rich text: the escaped cell text, a line break,
        // then the note. For example, cell "A<B" with note "n" gives "<qt>A&lt;B<br>n</qt>". Any
        // other row gets its plain cell text.
        case Qt::ToolTipRole: {
            const QString text = cellText(row, index.column());
            if (notes_ && row.kind == Kind::Record) {
                const QString note = notes_->toolTip(row.ref);
                if (!note.isEmpty()) {
                    // Rich text, so the cell's own text is escaped.
                    const QString above =
                        text.isEmpty() ? QString() : text.toHtmlEscaped() + u"<br>"_s;
                    return QString(u"<qt>"_s + above + note + u"</qt>"_s);
                }
            }
            return text;
        }
        case Qt::AccessibleDescriptionRole:
            if (notes_ && row.kind == Kind::Record) {
                return notes_->description(row.ref);
            }
            return {};
        case Qt::TextAlignmentRole:
            // An empty Qt::Alignment, the default of alignment_, gives no value, so the view uses
            // its own alignment for that column.
            if (alignment_[index.column()] != Qt::Alignment()) {
                return QVariant::fromValue(alignment_[index.column()]);
            }
            return {};
        case Qt::BackgroundRole:
            // The fixed column looks like the header it stands beside.
            if (index.column() == 0) {
                return QGuiApplication::palette().button();
            }
            return {};
        default:
            return {};
    }
}

QVariant ResultsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal sections 0..kColumns-1 have header data. Vertical sections get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return header_[section];
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

Qt::ItemFlags ResultsGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Record rows ask the row source and give an empty text while none is set. Own rows cut their
// piece out of their one string. Empty rows give an empty text.
QString ResultsGridModel::cellText(const Row& row, int column) const {
    switch (row.kind) {
        case Kind::Record:
            return source_ ? source_->cell(row.ref, column) : QString();
        case Kind::Own: {
            const OwnRow& own = own_[row.ref];
            // A column that appendText never reached keeps bounds 0..0, so it reads as empty.
            return own.text.mid(own.begin[column], own.end[column] - own.begin[column]);
        }
        case Kind::Empty:
            break;
    }
    return {};
}

// cellView works like cellText, but for an own row it returns a view into own_ that stays valid
// only while that slot is unchanged. scratch serves only the source.
QStringView ResultsGridModel::cellView(const Row& row, int column, QString& scratch) const {
    switch (row.kind) {
        case Kind::Record:
            return source_ ? source_->cellView(row.ref, column, scratch) : QStringView();
        case Kind::Own: {
            const OwnRow& own = own_[row.ref];
            return QStringView(own.text).sliced(own.begin[column],
                                                own.end[column] - own.begin[column]);
        }
        case Kind::Empty:
            break;
    }
    return {};
}

// No range check: row must be below dataRows().
QString ResultsGridModel::text(int row, int column) const {
    return cellText(rows_[size_t(row)], column);
}

// Builds the document from the cells at the gridcolumns places, through cellText, so a record row
// asks the source once per field.
DocumentRef ResultsGridModel::documentAt(int row) const {
    const Row& cells = rows_[size_t(row)];
    namespace c = gridcolumns;
    return DocumentRef{cellText(cells, c::ProductCode), cellText(cells, c::ProductSku),
                       cellText(cells, c::ProductName), cellText(cells, c::Path),
                       cellText(cells, c::Language),    cellText(cells, c::Type),
                       cellText(cells, c::Volume)};
}

// A freed slot is reused first, the most recently freed one. Only then does own_ grow. The new
// index must fit the 30-bit Row::ref, so own_.size() may reach kMostRef but not go past it.
quint32 ResultsGridModel::storeOwn(OwnRow&& own) {
    if (!freeOwn_.empty()) {
        const quint32 slot = freeOwn_.back();
        freeOwn_.pop_back();
        own_[slot] = std::move(own);
        return slot;
    }
    if (own_.size() > kMostRef) {
        raise(failures::OutOfMemory);  // beyond what a row holds
    }
    own_.push_back(std::move(own));
    return quint32(own_.size() - 1);
}

// Empties the slot's string to give back its memory and puts the slot on the free list. The Row
// itself still names the slot, so the caller must overwrite it. Record and empty rows hold nothing
// to release.
void ResultsGridModel::release(const Row& row) {
    if (row.kind == Kind::Own) {
        own_[row.ref] = OwnRow();
        freeOwn_.push_back(row.ref);
    }
}

// An own row keeps all its cells in one string, so changing one cell rebuilds the whole row. All
// eight texts are gathered first, because release clears the string that cellText reads. A record
// row becomes an own row and loses its key, so recordKey gives 0 for it afterwards.
void ResultsGridModel::setText(int row, int column, const QString& text) {
    Row& target = rows_[size_t(row)];
    std::array<QString, kColumns> cells;
    for (int c = 0; c < kColumns; ++c) {
        cells[size_t(c)] = c == column ? text : cellText(target, c);
    }
    OwnRow own;
    qint32 at = 0;
    // Lays the cells end to end without separators. For example, cells "ab", "", "c" give text
    // "abc" with bounds [0,2), [2,2), [2,3).
    for (int c = 0; c < kColumns; ++c) {
        own.begin[size_t(c)] = at;
        own.text += cells[size_t(c)];
        at = qint32(own.text.size());
        own.end[size_t(c)] = at;
    }
    // Releasing before storing lets storeOwn take back the very slot just freed, so the free list
    // does not grow.
    release(target);
    target = Row{Kind::Own, storeOwn(std::move(own))};
    // Only the changed cell is signalled. The other cells keep the texts they showed.
    if (!batching_) {
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell, {Qt::DisplayRole});
    }
}

void ResultsGridModel::setHeader(int column, const QString& text) {
    header_[size_t(column)] = text;
    if (!batching_) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
}

void ResultsGridModel::setAlignment(int column, Qt::Alignment alignment) {
    alignment_[size_t(column)] = alignment;
    // Signals the whole column, and only when there are rows to signal.
    if (!batching_ && !rows_.empty()) {
        emit dataChanged(index(0, column), index(int(rows_.size()) - 1, column),
                         {Qt::TextAlignmentRole});
    }
}

void ResultsGridModel::appendText(const QString& text) {
    Row row;
    // An empty text gives an Empty row and takes no slot.
    if (!text.isEmpty()) {
        OwnRow own;
        own.text = text;
        qsizetype at = 0;
        // The bound `at <= text.size()` lets a trailing tab yield one more empty piece. For
        // example, "a\t" gives column 0 [0,1) and column 1 [2,2), and then at is 3 and the loop
        // stops. Pieces past column 7 stay in the string but are never read.
        for (int c = 0; c < kColumns && at <= text.size(); ++c) {
            qsizetype tab = text.indexOf(u'\t', at);
            if (tab < 0) {
                tab = text.size();
            }
            own.begin[size_t(c)] = qint32(at);
            own.end[size_t(c)] = qint32(tab);
            at = tab + 1;
        }
        row = Row{Kind::Own, storeOwn(std::move(own))};
    }
    const int at = int(rows_.size());
    if (!batching_) {
        // Qt requires beginInsertRows before rows_ grows and endInsertRows after it. While
        // batching, the reset at endBatch stands in for both.
        beginInsertRows({}, at, at);
    }
    rows_.push_back(row);
    if (!batching_) {
        endInsertRows();
    }
}

void ResultsGridModel::appendRecords(const QList<quint32>& keys) {
    if (keys.isEmpty()) {
        return;
    }
    // The largest key must fit the 30-bit Row::ref. It is checked before the views hear of any
    // insertion.
    if (*std::max_element(keys.begin(), keys.end()) > kMostRef) {
        raise(failures::OutOfMemory);  // beyond what a row holds
    }
    const int first = int(rows_.size());
    if (!batching_) {
        beginInsertRows({}, first, first + int(keys.size()) - 1);
    }
    // Sized first and filled in place: a search that matches every record adds a million rows.
    const size_t at = rows_.size();
    rows_.resize(at + size_t(keys.size()));
    Row* out = rows_.data() + at;
    for (const quint32 key : keys) {
        *out++ = Row{Kind::Record, key};
    }
    if (!batching_) {
        endInsertRows();
    }
}

// Gives back the row's own text, if it has one, before erasing. The erase shifts every later row
// down by one.
void ResultsGridModel::removeDataRow(int row) {
    if (!batching_) {
        beginRemoveRows({}, row, row);
    }
    release(rows_[size_t(row)]);
    rows_.erase(rows_.begin() + row);
    if (!batching_) {
        endRemoveRows();
    }
}

void ResultsGridModel::resizeDataRows(int rows) {
    const int now = int(rows_.size());
    // Cuts the rows off the end. Added rows are Empty, the default Row.
    if (rows < now) {
        if (!batching_) {
            beginRemoveRows({}, rows, now - 1);
        }
        // Only rows with texts of their own hold anything to give back; without any, the rows
        // (a million after a search that matched every record) need no look.
        if (own_.size() > freeOwn_.size()) {
            for (int r = rows; r < now; ++r) {
                release(rows_[size_t(r)]);
            }
        }
        rows_.resize(size_t(rows));
        if (!batching_) {
            endRemoveRows();
        }
    } else if (rows > now) {
        if (!batching_) {
            beginInsertRows({}, now, rows - 1);
        }
        rows_.resize(size_t(rows));
        if (!batching_) {
            endInsertRows();
        }
    }
}

void ResultsGridModel::setRowNotes(std::shared_ptr<const GridRowNotes> notes) {
    notes_ = std::move(notes);
}

// Every row becomes Empty, and own_ and freeOwn_ are dropped together, so no row needs its own
// release. The notes go too. The row source and the alignments stay.
void ResultsGridModel::clearTexts() {
    notes_.reset();
    for (QString& text : header_) {
        text.clear();
    }
    std::fill(rows_.begin(), rows_.end(), Row());
    own_.clear();
    freeOwn_.clear();
    if (!batching_) {
        emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
        if (!rows_.empty()) {
            // A dataChanged with no roles covers every role of every cell.
            emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kColumns - 1));
        }
    }
}

quint32 ResultsGridModel::recordKey(int row) const {
    const Row& r = rows_[size_t(row)];
    return r.kind == Kind::Record ? r.ref : 0;
}

// The model keeps the pointer without owning it. Every cell is signalled, since record rows take
// their texts from the source.
void ResultsGridModel::setRowSource(const GridRowSource* source) {
    source_ = source;
    if (!batching_ && !rows_.empty()) {
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kColumns - 1));
    }
}

// Batches do not nest: a second beginBatch does nothing, and the first endBatch ends the batch.
void ResultsGridModel::beginBatch() {
    if (!batching_) {
        beginResetModel();
        batching_ = true;
    }
}

void ResultsGridModel::endBatch() {
    if (batching_) {
        // batching_ is cleared before endResetModel, so changes made in reaction to the reset send
        // their signals as usual.
        batching_ = false;
        endResetModel();
    }
}

namespace {

// Marks, in sortShared's rank, a place whose row shows no record.
constexpr quint32 kNone = ~0u;

}  // namespace

// The cells of one column of the rows at places order[0], order[1]... (or of the rows as they
// stand), as a sort reads them: a record row's UTF-8 asked of the source many at a time where
// it has it, a row's own text in place, and any other text made once, before the sort.
class ResultsGridModel::ColumnTexts final : public SortTextSource {
public:
    // Probes the first record row once. If cellsUtf8 answers for it, textsOf asks the source for
    // all record rows, many at a time. Otherwise every record row's text is prepared here, indexed
    // by place: UTF-8 bytes from cellUtf8 where the source has them, else a UTF-16 view through
    // cellView.
    ColumnTexts(const ResultsGridModel& model, const std::vector<quint32>* order, int column)
        : model_(model), order_(order), column_(column) {
        const GridRowSource* source = model.source_;
        const size_t n = count();
        // Whether the source gives its records' cells of this column as UTF-8: asked once.
        size_t firstRecord = 0;
        while (firstRecord < n && rowAt(firstRecord).kind != Kind::Record) {
            ++firstRecord;
        }
        // With no record row there is nothing to prepare; own and empty rows are read in place.
        if (firstRecord == n || source == nullptr) {
            return;
        }
        const quint32 key = rowAt(firstRecord).ref;
        SortText probe;
        utf8Records_ = source->cellsUtf8(column, &key, 1, &probe);
        if (utf8Records_) {
            return;
        }
        // Both vectors are sized before the loop, so strings_[i] never moves while views into it
        // are taken.
        texts_.resize(n);
        strings_.resize(n);
        QByteArrayView bytes;
        for (size_t i = 0; i < n; ++i) {
            const Row& row = rowAt(i);
            if (row.kind != Kind::Record) {
                continue;
            }
            if (source->cellUtf8(row.ref, column, bytes)) {
                texts_[i] = SortText{bytes.data(), bytes.size(), true};
            } else {
                const QStringView view = source->cellView(row.ref, column, strings_[i]);
                texts_[i] = SortText{view.utf16(), view.size(), false};
            }
        }
    }

    size_t count() const { return order_ != nullptr ? order_->size() : model_.rows_.size(); }

    // Items are places (0..count()-1), and texts[i] answers items[i]. Each batch of 256 collects
    // its record rows into keys, with their positions in where, and asks the source once for all
    // of them. Own and empty rows, and prepared record texts, are filled in directly.
    void textsOf(const quint32* items, size_t count, SortText* texts) const override {
        constexpr size_t kBatch = 256;
        quint32 keys[kBatch];
        size_t where[kBatch];
        SortText found[kBatch];
        for (size_t at = 0; at < count; at += kBatch) {
            const size_t n = std::min(kBatch, count - at);
            size_t records = 0;
            for (size_t i = at; i < at + n; ++i) {
                const Row& row = rowAt(items[i]);
                switch (row.kind) {
                    case Kind::Record:
                        if (utf8Records_) {
                            keys[records] = row.ref;
                            where[records++] = i;
                        } else {
                            texts[i] = texts_[items[i]];
                        }
                        break;
                    case Kind::Own: {
                        const OwnRow& own = model_.own_[row.ref];
                        const QStringView view = QStringView(own.text).sliced(
                            own.begin[column_], own.end[column_] - own.begin[column_]);
                        texts[i] = SortText{view.utf16(), view.size(), false};
                        break;
                    }
                    case Kind::Empty:
                        texts[i] = SortText{};
                        break;
                }
            }
            if (records > 0) {
                model_.source_->cellsUtf8(column_, keys, records, found);
                for (size_t k = 0; k < records; ++k) {
                    texts[where[k]] = found[k];
                }
            }
        }
    }

private:
    // Maps a place to its row through order, or takes the place itself as the row index when there
    // is no order.
    const Row& rowAt(size_t i) const { return model_.rows_[order_ != nullptr ? (*order_)[i] : i]; }

    const ResultsGridModel& model_;
    const std::vector<quint32>* order_;
    const int column_;
    bool utf8Records_ = false;
    // Where the source has no UTF-8: each record row's text, and the strings it made for them.
    std::vector<SortText> texts_;
    std::vector<QString> strings_;
};

// The texts of a shared column: items below `entries` are entries of the source, the items
// from `entries` on the rows that show no entry (rows given as text, empty rows), whose texts
// are given.
class ResultsGridModel::EntryTexts final : public SortTextSource {
public:
    // items come as sortShared builds them: entry numbers in ascending order, then the other
    // items. So a first item at or past `entries` means no entry is shown and nothing needs
    // preparing. Otherwise the first entry is probed for UTF-8. Failing that, each shown entry's
    // text is made once, indexed by entry number.
    EntryTexts(const ResultsGridModel& model, int column, quint32 entries,
               const std::vector<quint32>& items, const std::vector<SortText>& others)
        : source_(*model.source_), column_(column), entries_(entries), others_(others) {
        if (items.empty() || items.front() >= entries) {
            return;
        }
        SortText probe;
        utf8_ = source_.entryTextsUtf8(column, items.data(), 1, &probe);
        if (utf8_) {
            return;
        }
        // Where the source has no UTF-8, each entry's text is made once, before the sort.
        texts_.resize(entries);
        strings_.resize(entries);
        for (const quint32 entry : items) {
            if (entry < entries) {
                texts_[entry] = source_.entryText(column, entry, strings_[entry]);
            }
        }
    }

    void textsOf(const quint32* items, size_t count, SortText* texts) const override {
        constexpr size_t kBatch = 256;
        quint32 wanted[kBatch];
        size_t where[kBatch];
        SortText found[kBatch];
        for (size_t at = 0; at < count; at += kBatch) {
            const size_t n = std::min(kBatch, count - at);
            size_t asked = 0;
            for (size_t i = at; i < at + n; ++i) {
                const quint32 item = items[i];
                if (item >= entries_) {
                    // Item entries+k is the k-th text of the rows that show no record.
                    texts[i] = others_[item - entries_];
                } else if (utf8_) {
                    wanted[asked] = item;
                    where[asked++] = i;
                } else {
                    texts[i] = texts_[item];
                }
            }
            if (asked > 0) {
                source_.entryTextsUtf8(column_, wanted, asked, found);
                for (size_t k = 0; k < asked; ++k) {
                    texts[where[k]] = found[k];
                }
            }
        }
    }

private:
    const GridRowSource& source_;
    const int column_;
    const quint32 entries_;
    const std::vector<SortText>& others_;
    bool utf8_ = false;
    std::vector<SortText> texts_;
    std::vector<QString> strings_;
};

void ResultsGridModel::sortColumn(const std::vector<quint32>* order, int column, bool descending,
                                  std::vector<quint32>& sortedPlaces) const {
    // Shared columns sort by ranking their few entries. Any other column sorts every place's text.
    if (sortShared(order, column, descending, sortedPlaces)) {
        return;
    }
    const ColumnTexts texts(*this, order, column);
    sortGeneric(texts, quint32(texts.count()), descending, sortedPlaces);
}

// Each place first gets the entry its row shows. The entries shown, together with the texts of
// non-record rows, are then ranked once each, and the places are sorted by those ranks. Example:
// entries = 3, places showing e2, own "x", e0, e2 give rank [2, kNone, 0, 2], others ["x"] and
// items [0, 2, 3].
bool ResultsGridModel::sortShared(const std::vector<quint32>* order, int column, bool descending,
                                  std::vector<quint32>& sortedPlaces) const {
    const quint32 entries = source_ != nullptr ? source_->sharedEntries(column) : 0;
    if (entries == 0) {
        return false;
    }
    const size_t n = order != nullptr ? order->size() : rows_.size();
    const auto rowAt = [&](size_t i) -> const Row& {
        return rows_[order != nullptr ? (*order)[i] : i];
    };
    // Per row: the entry it shows (kNone for a row of no record), then its text's rank.
    std::vector<quint32> rank(n, kNone);
    // The texts of rows of no record, each its own item after the entries.
    std::vector<SortText> others;
    std::vector<QString> strings;
    {
        constexpr size_t kBatch = 4096;
        std::vector<quint32> keys(std::min(n, kBatch));
        std::vector<quint32> places(keys.size());
        std::vector<quint32> found(keys.size());
        for (size_t at = 0; at < n; at += kBatch) {
            const size_t end = std::min(n, at + kBatch);
            size_t records = 0;
            // Non-record rows are appended to others in place order. The rank loop further down
            // walks the places in that same order, so the k-th such place meets item entries+k.
            for (size_t i = at; i < end; ++i) {
                const Row& row = rowAt(i);
                if (row.kind == Kind::Record) {
                    keys[records] = row.ref;
                    places[records++] = quint32(i);
                } else {
                    strings.emplace_back();
                    const QStringView view = cellView(row, column, strings.back());
                    others.push_back(SortText{view.utf16(), view.size(), false});
                }
            }
            // One call per batch of up to 4096 record keys. places records where each answer goes
            // in rank.
            source_->entriesOf(column, keys.data(), records, found.data());
            for (size_t k = 0; k < records; ++k) {
                if (found[k] >= entries) [[unlikely]] {
                    raise(failures::SubscriptOutOfRange);  // the source broke its word
                }
                rank[places[k]] = found[k];
            }
        }
    }
    // The entries the rows show, each once, in the order of their numbers (so that their texts
    // are read in the order they lie in), then the rows of no record.
    std::vector<quint32> rankOf(size_t(entries) + others.size(), 0);
    for (const quint32 entry : rank) {
        if (entry != kNone) {
            rankOf[entry] = 1;
        }
    }
    std::vector<quint32> items;
    for (quint32 entry = 0; entry < entries; ++entry) {
        if (rankOf[entry] != 0) {
            items.push_back(entry);
        }
    }
    for (size_t other = 0; other < others.size(); ++other) {
        items.push_back(entries + quint32(other));
    }
    quint32 ranks = 0;
    {
        const EntryTexts texts(*this, column, entries, items, others);
        // The texts go out of scope right after ranking, which frees any prepared strings before
        // the final sort.
        ranks = rankGeneric(texts, items, rankOf);
    }
    items = {};
    quint32 other = entries;
    // Turns each place's entry, or its next other item, into that item's rank. The vectors no
    // longer needed are emptied first, to give back memory.
    for (quint32& r : rank) {
        r = rankOf[r != kNone ? r : other++];
    }
    rankOf = {};
    sortByRank(rank, ranks, descending, sortedPlaces);
    return true;
}

void ResultsGridModel::sortRows(int first, int last, bool descending) {
    const size_t n = rows_.size();
    if (n < 2) {
        return;
    }
    // Everything that can fail (a row source asked for its cells, memory) happens before the
    // views hear of a change, so a failure leaves the rows and the views as they were.
    // order[i]: the row that goes to place i (none yet: the rows as they stand). One pass per
    // column, the least significant first, each keeping the order of the last among equal
    // keys, gives the order of the whole range with equal keys in their old order.
    std::vector<quint32> order;
    std::vector<quint32> sortedPlaces;
    // Passes run from the last column to the first. sortedPlaces indexes the current order, so it
    // is mapped through order to row numbers. Example: a first pass gives order [2,0,1]; a second
    // pass giving [1,2,0] maps to [0,1,2].
    for (int column = last; column >= first; --column) {
        sortColumn(order.empty() ? nullptr : &order, column, descending, sortedPlaces);
        if (!order.empty()) {
            for (quint32& place : sortedPlaces) {
                place = order[place];
            }
        }
        order.swap(sortedPlaces);
    }
    sortedPlaces = {};
    // The new row list and the old-to-new map are built before any signal, so a failure above
    // leaves rows_ untouched.
    std::vector<Row> sorted(n);
    for (size_t i = 0; i < n; ++i) {
        sorted[i] = rows_[order[i]];
    }
    // place[r]: where the row that stood at r now stands.
    std::vector<quint32> place(n);
    for (size_t i = 0; i < n; ++i) {
        place[order[i]] = quint32(i);
    }
    order = {};

    if (!batching_) {
        // While batching, the reset at endBatch tells the views instead.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    rows_.swap(sorted);
    if (!batching_) {
        // Each persistent index moves to its row's new place in the same column.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            after.append(this->index(int(place[size_t(index.row())]), index.column()));
        }
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
}

}  // namespace orvane
