// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "search/ResultsGridModel.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

#include "platform/Failure.h"
#include "search/GridColumns.h"

namespace orvane {

ResultsGridModel::ResultsGridModel(QObject* parent) : QAbstractTableModel(parent) {}
ResultsGridModel::~ResultsGridModel() = default;

int ResultsGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ResultsGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ResultsGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellText(rows_[size_t(index.row())], index.column());
        case Qt::TextAlignmentRole:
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

QString ResultsGridModel::cellText(const Row& row, int column) const {
    switch (row.kind) {
        case Kind::Record:
            return source_ ? source_->cell(row.ref, column) : QString();
        case Kind::Own: {
            const OwnRow& own = own_[row.ref];
            return own.text.mid(own.begin[column], own.end[column] - own.begin[column]);
        }
        case Kind::Empty:
            break;
    }
    return {};
}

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

QString ResultsGridModel::text(int row, int column) const {
    return cellText(rows_[size_t(row)], column);
}

DocumentRef ResultsGridModel::documentAt(int row) const {
    const Row& cells = rows_[size_t(row)];
    namespace c = gridcolumns;
    return DocumentRef{cellText(cells, c::ProductCode), cellText(cells, c::ProductSku),
                       cellText(cells, c::ProductName), cellText(cells, c::Path),
                       cellText(cells, c::Language),    cellText(cells, c::Type),
                       cellText(cells, c::Volume)};
}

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

void ResultsGridModel::release(const Row& row) {
    if (row.kind == Kind::Own) {
        own_[row.ref] = OwnRow();
        freeOwn_.push_back(row.ref);
    }
}

void ResultsGridModel::setText(int row, int column, const QString& text) {
    Row& target = rows_[size_t(row)];
    std::array<QString, kColumns> cells;
    for (int c = 0; c < kColumns; ++c) {
        cells[size_t(c)] = c == column ? text : cellText(target, c);
    }
    OwnRow own;
    qint32 at = 0;
    for (int c = 0; c < kColumns; ++c) {
        own.begin[size_t(c)] = at;
        own.text += cells[size_t(c)];
        at = qint32(own.text.size());
        own.end[size_t(c)] = at;
    }
    release(target);
    target = Row{Kind::Own, storeOwn(std::move(own))};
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
    if (!batching_ && !rows_.empty()) {
        emit dataChanged(index(0, column), index(int(rows_.size()) - 1, column),
                         {Qt::TextAlignmentRole});
    }
}

void ResultsGridModel::appendText(const QString& text) {
    Row row;
    if (!text.isEmpty()) {
        OwnRow own;
        own.text = text;
        qsizetype at = 0;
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
    if (*std::max_element(keys.begin(), keys.end()) > kMostRef) {
        raise(failures::OutOfMemory);  // beyond what a row holds
    }
    const int first = int(rows_.size());
    if (!batching_) {
        beginInsertRows({}, first, first + int(keys.size()) - 1);
    }
    rows_.reserve(rows_.size() + size_t(keys.size()));
    for (const quint32 key : keys) {
        rows_.push_back(Row{Kind::Record, key});
    }
    if (!batching_) {
        endInsertRows();
    }
}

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
    if (rows < now) {
        if (!batching_) {
            beginRemoveRows({}, rows, now - 1);
        }
        for (int r = rows; r < now; ++r) {
            release(rows_[size_t(r)]);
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

void ResultsGridModel::clearTexts() {
    for (QString& text : header_) {
        text.clear();
    }
    std::fill(rows_.begin(), rows_.end(), Row());
    own_.clear();
    freeOwn_.clear();
    if (!batching_) {
        emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
        if (!rows_.empty()) {
            emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kColumns - 1));
        }
    }
}

quint32 ResultsGridModel::recordKey(int row) const {
    const Row& r = rows_[size_t(row)];
    return r.kind == Kind::Record ? r.ref : 0;
}

void ResultsGridModel::setRowSource(const GridRowSource* source) {
    source_ = source;
    if (!batching_ && !rows_.empty()) {
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kColumns - 1));
    }
}

void ResultsGridModel::beginBatch() {
    if (!batching_) {
        beginResetModel();
        batching_ = true;
    }
}

void ResultsGridModel::endBatch() {
    if (batching_) {
        batching_ = false;
        endResetModel();
    }
}

std::vector<quint32> ResultsGridModel::recordKeys(const std::vector<quint32>& order) const {
    std::vector<quint32> keys;
    keys.reserve(order.size());
    for (const quint32 place : order) {
        const Row& row = rows_[place];
        if (row.kind == Kind::Record) {
            keys.push_back(row.ref);
        }
    }
    return keys;
}

void ResultsGridModel::sortColumn(const std::vector<quint32>& order, int column, bool descending,
                                  std::vector<quint32>& sortedPlaces) const {
    if (sortShared(order, column, descending, sortedPlaces)) {
        return;
    }
    const size_t n = order.size();
    std::vector<SortText> texts(n);
    // The record rows' texts asked for all at once, when the source can: straight into place
    // when every row is a record's.
    const std::vector<quint32> keys = recordKeys(order);
    const bool allRecords = keys.size() == n;
    std::vector<SortText> recordTexts(allRecords ? 0 : keys.size());
    const bool batch = source_ != nullptr && !keys.empty() &&
                       source_->cellsUtf8(column, keys.data(), keys.size(),
                                          allRecords ? texts.data() : recordTexts.data());
    if (batch && allRecords) {
        sortGeneric(texts, descending, sortedPlaces);
        return;
    }
    // Texts that a source could only give as strings, held while the sort reads them.
    std::vector<QString> strings(n);
    QByteArrayView bytes;
    size_t nextKey = 0;
    for (size_t i = 0; i < n; ++i) {
        const Row& row = rows_[order[i]];
        if (row.kind == Kind::Record && batch) {
            texts[i] = recordTexts[nextKey++];
        } else if (row.kind == Kind::Record && source_ != nullptr &&
                   source_->cellUtf8(row.ref, column, bytes)) {
            texts[i] = SortText{bytes.data(), bytes.size(), true};
        } else {
            const QStringView view = cellView(row, column, strings[i]);
            texts[i] = SortText{view.utf16(), view.size(), false};
        }
    }
    sortGeneric(texts, descending, sortedPlaces);
}

bool ResultsGridModel::sortShared(const std::vector<quint32>& order, int column, bool descending,
                                  std::vector<quint32>& sortedPlaces) const {
    const quint32 entries = source_ != nullptr ? source_->sharedEntries(column) : 0;
    if (entries == 0) {
        return false;
    }
    const size_t n = order.size();
    constexpr quint32 kNone = ~0u;
    // The record rows' entries, asked for all at once.
    const std::vector<quint32> keys = recordKeys(order);
    std::vector<quint32> entryOfKey(keys.size());
    source_->entriesOf(column, keys.data(), keys.size(), entryOfKey.data());
    // The texts to order: each entry the rows show, once, and each other row's own text.
    // itemOf[i]: the row at order[i]'s text among them.
    const size_t most = std::min(size_t(entries), keys.size()) + (n - keys.size());
    std::vector<SortText> texts;
    texts.reserve(most);
    std::vector<QString> strings;  // texts made for the sort, held while it reads them
    strings.reserve(most);
    std::vector<quint32> itemOfEntry(entries, kNone);
    std::vector<quint32> itemOf(n);
    size_t nextKey = 0;
    for (size_t i = 0; i < n; ++i) {
        const Row& row = rows_[order[i]];
        if (row.kind == Kind::Record) {
            const quint32 entry = entryOfKey[nextKey++];
            if (entry >= entries) [[unlikely]] {
                raise(failures::SubscriptOutOfRange);  // the source broke its word
            }
            quint32& item = itemOfEntry[entry];
            if (item == kNone) {
                item = quint32(texts.size());
                strings.emplace_back();
                texts.push_back(source_->entryText(column, entry, strings.back()));
            }
            itemOf[i] = item;
        } else {
            itemOf[i] = quint32(texts.size());
            strings.emplace_back();
            const QStringView view = cellView(row, column, strings.back());
            texts.push_back(SortText{view.utf16(), view.size(), false});
        }
    }
    std::vector<quint32> rankOfItem;
    const quint32 ranks = rankGeneric(texts, rankOfItem);
    std::vector<quint32>& rankOf = itemOf;  // each row's item becomes its rank, in place
    for (quint32& item : rankOf) {
        item = rankOfItem[item];
    }
    sortByRank(rankOf, ranks, descending, sortedPlaces);
    return true;
}

void ResultsGridModel::sortRows(int first, int last, bool descending) {
    const size_t n = rows_.size();
    if (n < 2) {
        return;
    }
    // Everything that can fail (a row source asked for its cells, memory) happens before the
    // views hear of a change, so a failure leaves the rows and the views as they were.
    // order[i]: the row that goes to place i. One pass per column, the least significant
    // first, each keeping the order of the last among equal keys, gives the order of the whole
    // range with equal keys in their old order.
    std::vector<quint32> order(n);
    for (size_t i = 0; i < n; ++i) {
        order[i] = quint32(i);
    }
    std::vector<quint32> next(n);
    std::vector<quint32> sortedPlaces(n);
    for (int column = last; column >= first; --column) {
        sortColumn(order, column, descending, sortedPlaces);
        for (size_t i = 0; i < n; ++i) {
            next[i] = order[sortedPlaces[i]];
        }
        order.swap(next);
    }
    std::vector<Row> sorted(n);
    for (size_t i = 0; i < n; ++i) {
        sorted[i] = rows_[order[i]];
    }
    // place[r]: where the row that stood at r now stands.
    std::vector<quint32>& place = next;
    for (size_t i = 0; i < n; ++i) {
        place[order[i]] = quint32(i);
    }

    if (!batching_) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    rows_.swap(sorted);
    if (!batching_) {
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
