#include "search/ResultsGridModel.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace orvane {

namespace {

// The generic order's classes: empty texts, numbers, other texts.
enum KeyClass : quint32 { EmptyKey = 0, NumberKey = 1, TextKey = 2 };

inline char16_t upperOf(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    }
    return char16_t(QChar::toUpper(c));
}

int compareCaseless(const QChar* a, qsizetype na, const QChar* b, qsizetype nb) {
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[i].unicode();
        if (ca == cb) {
            continue;
        }
        const char16_t ua = upperOf(ca);
        const char16_t ub = upperOf(cb);
        if (ua != ub) {
            return ua < ub ? -1 : 1;
        }
    }
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// Whether code units (UTF-16, or UTF-8 bytes: a number is ASCII only) read as a number.
template <typename Unit>
bool readsAsNumberUnits(const Unit* text, qsizetype size, double& value) {
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && text[begin] == Unit(' ')) {
        ++begin;
    }
    while (end > begin && text[end - 1] == Unit(' ')) {
        --end;
    }
    // Long runs of digits are still numbers; the buffer only bounds what we convert.
    char buffer[400];
    qsizetype used = 0;
    qsizetype i = begin;
    if (i < end && (text[i] == Unit('+') || text[i] == Unit('-'))) {
        if (text[i] == Unit('-')) {
            buffer[used++] = '-';
        }
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < end; ++i) {
        const auto c = unsigned(text[i]);
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
        if (used == qsizetype(sizeof buffer)) {
            return false;
        }
        buffer[used++] = char(c);
    }
    if (!digits) {
        return false;
    }
    const auto result = std::from_chars(buffer, buffer + used, value);
    return result.ec == std::errc() && result.ptr == buffer + used;
}

// The UTF-16 code units of UTF-8 bytes, as decoding the bytes into a string gives them (for
// well-formed bytes; a malformed sequence reads as one replacement character).
class Utf8Units {
public:
    Utf8Units(const uchar* begin, const uchar* end) : p_(begin), end_(end) {}
    bool next(char16_t& unit) {
        if (pending_ != 0) {
            unit = pending_;
            pending_ = 0;
            return true;
        }
        if (p_ == end_) {
            return false;
        }
        const uchar lead = *p_++;
        if (lead < 0x80) {
            unit = lead;
            return true;
        }
        char32_t point = 0;
        int extra = 0;
        if ((lead & 0xE0) == 0xC0) {
            point = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            point = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            point = lead & 0x07;
            extra = 3;
        } else {
            unit = 0xFFFD;
            return true;
        }
        for (int k = 0; k < extra; ++k) {
            if (p_ == end_ || (*p_ & 0xC0) != 0x80) {
                unit = 0xFFFD;
                return true;
            }
            point = (point << 6) | (*p_++ & 0x3F);
        }
        if (point >= 0x10000) {
            point -= 0x10000;
            unit = char16_t(0xD800 + (point >> 10));
            pending_ = char16_t(0xDC00 + (point & 0x3FF));
            return true;
        }
        unit = char16_t(point);
        return true;
    }

private:
    const uchar* p_;
    const uchar* end_;
    char16_t pending_ = 0;
};

// A cell's text as a sort reads it: UTF-16 code units, or UTF-8 bytes from the row source.
struct CellText {
    const void* data = nullptr;
    qsizetype size = 0;
    bool utf8 = false;
};

KeyClass classify(QStringView text, double& number) {
    if (text.isEmpty()) {
        return EmptyKey;
    }
    return readsAsNumber(text, number) ? NumberKey : TextKey;
}

// One row's key in one sort pass, small enough that sorting moves these rather than chasing
// pointers into the rows. Comparisons read only the key: a number's value in an order-keeping
// encoding, or one block of eight characters of a text by their capitals, with how much of
// the text is left. Rows that agree on a block are then sorted on the text's next block,
// among themselves only, so each text is read once per block instead of once per comparison.
struct SortKey {
    quint64 p0;    // characters 0-3 of the block, or the number
    quint64 p1;    // characters 4-7 of the block
    quint32 from;  // the row's place before this pass: its text is texts[from]
    quint16 kind;
    quint16 rest;  // characters from the block's start on: 0 to 8, or 9 for more than 8
};

constexpr qsizetype kBlock = 8;
constexpr quint16 kMore = kBlock + 1;

quint64 orderedBits(double value) {
    if (value == 0) {
        value = 0;  // -0 and 0 are one value
    }
    const auto bits = std::bit_cast<quint64>(value);
    return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}

void setUnit(SortKey& key, qsizetype i, char16_t unit) {
    const quint64 c = upperOf(unit);
    if (i < 4) {
        key.p0 |= c << (48 - 16 * i);
    } else {
        key.p1 |= c << (48 - 16 * (i - 4));
    }
}

void loadBlock(SortKey& key, const CellText& text, qsizetype depth) {
    const qsizetype start = depth * kBlock;
    key.p0 = 0;
    key.p1 = 0;
    if (!text.utf8) {
        const qsizetype left = std::max(text.size - start, qsizetype(0));
        const qsizetype n = std::min(left, kBlock);
        const auto* units = static_cast<const char16_t*>(text.data) + start;
        for (qsizetype i = 0; i < n; ++i) {
            setUnit(key, i, units[i]);
        }
        key.rest = left > kBlock ? kMore : quint16(left);
        return;
    }
    const auto* bytes = static_cast<const uchar*>(text.data);
    Utf8Units units(bytes, bytes + text.size);
    char16_t unit = 0;
    for (qsizetype skip = 0; skip < start && units.next(unit); ++skip) {
    }
    qsizetype n = 0;
    while (n < kBlock && units.next(unit)) {
        setUnit(key, n++, unit);
    }
    key.rest = (n == kBlock && units.next(unit)) ? kMore : quint16(n);
}

void makeKey(SortKey& key, const CellText& text, quint32 from) {
    key.from = from;
    key.p0 = 0;
    key.p1 = 0;
    key.rest = 0;
    double number = 0;
    if (text.size == 0) {
        key.kind = EmptyKey;
    } else if (text.utf8
                   ? readsAsNumberUnits(static_cast<const uchar*>(text.data), text.size, number)
                   : readsAsNumberUnits(static_cast<const char16_t*>(text.data), text.size,
                                        number)) {
        key.kind = NumberKey;
        key.p0 = orderedBits(number);
    } else {
        key.kind = TextKey;
        loadBlock(key, text, 0);
    }
}

inline bool blockEqual(const SortKey& a, const SortKey& b) {
    return a.kind == b.kind && a.p0 == b.p0 && a.p1 == b.p1 && a.rest == b.rest;
}

// Keys that agree keep their old places relative to each other: the old place is the last
// thing compared, which makes the order total and lets an in-place sort serve.
template <bool Descending>
inline bool keyBefore(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) {
        return Descending ? b.kind < a.kind : a.kind < b.kind;
    }
    if (a.p0 != b.p0) {
        return Descending ? b.p0 < a.p0 : a.p0 < b.p0;
    }
    if (a.p1 != b.p1) {
        return Descending ? b.p1 < a.p1 : a.p1 < b.p1;
    }
    if (a.rest != b.rest) {
        return Descending ? b.rest < a.rest : a.rest < b.rest;
    }
    return a.from < b.from;
}

bool sameTexts(const SortKey* first, const SortKey* last, const CellText* texts) {
    const CellText& text = texts[first->from];
    const size_t bytes = size_t(text.size) * (text.utf8 ? 1 : 2);
    for (const SortKey* key = first + 1; key != last; ++key) {
        const CellText& other = texts[key->from];
        if (other.utf8 != text.utf8 || other.size != text.size ||
            std::memcmp(other.data, text.data, bytes) != 0) {
            return false;
        }
    }
    return true;
}

template <bool Descending>
void sortKeys(SortKey* first, SortKey* last, const CellText* texts, qsizetype depth) {
    std::sort(first, last,
              [](const SortKey& a, const SortKey& b) { return keyBefore<Descending>(a, b); });
    for (SortKey* run = first; run != last;) {
        SortKey* end = run + 1;
        while (end != last && blockEqual(*run, *end)) {
            ++end;
        }
        // Many rows carry the very same text (one product, many documents): such a run is in
        // order already, its old places being the last key.
        if (end - run > 1 && run->kind == TextKey && run->rest == kMore &&
            !sameTexts(run, end, texts)) {
            for (SortKey* key = run; key != end; ++key) {
                loadBlock(*key, texts[key->from], depth + 1);
            }
            sortKeys<Descending>(run, end, texts, depth + 1);
        }
        run = end;
    }
}

}  // namespace

bool readsAsNumber(QStringView text, double& value) {
    return readsAsNumberUnits(text.utf16(), text.size(), value);
}

int compareGeneric(QStringView a, QStringView b) {
    double na = 0;
    double nb = 0;
    const KeyClass ka = classify(a, na);
    const KeyClass kb = classify(b, nb);
    if (ka != kb) {
        return ka < kb ? -1 : 1;
    }
    if (ka == NumberKey) {
        return na < nb ? -1 : (nb < na ? 1 : 0);
    }
    if (ka == TextKey) {
        return compareCaseless(a.data(), a.size(), b.data(), b.size());
    }
    return 0;
}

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

quint32 ResultsGridModel::storeOwn(OwnRow&& own) {
    if (!freeOwn_.empty()) {
        const quint32 slot = freeOwn_.back();
        freeOwn_.pop_back();
        own_[slot] = std::move(own);
        return slot;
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
    std::vector<SortKey> keys(n);
    // Texts that a source could only give as strings, held while their keys point into them.
    std::vector<QString> strings(n);
    std::vector<CellText> texts(n);
    QByteArrayView bytes;
    for (int column = last; column >= first; --column) {
        // First every row's text, then the keys, fetching texts a little ahead: the texts lie
        // all over memory, and waiting for each in turn would cost more than the sort itself.
        for (size_t i = 0; i < n; ++i) {
            const Row& row = rows_[order[i]];
            if (row.kind == Kind::Record && source_ != nullptr &&
                source_->cellUtf8(row.ref, column, bytes)) {
                texts[i] = CellText{bytes.data(), bytes.size(), true};
            } else {
                const QStringView view = cellView(row, column, strings[i]);
                texts[i] = CellText{view.utf16(), view.size(), false};
            }
        }
        constexpr size_t kAhead = 16;
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) {
                __builtin_prefetch(texts[i + kAhead].data);
            }
            makeKey(keys[i], texts[i], quint32(i));
        }
        if (descending) {
            sortKeys<true>(keys.data(), keys.data() + n, texts.data(), 0);
        } else {
            sortKeys<false>(keys.data(), keys.data() + n, texts.data(), 0);
        }
        for (size_t i = 0; i < n; ++i) {
            next[i] = order[keys[i].from];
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
