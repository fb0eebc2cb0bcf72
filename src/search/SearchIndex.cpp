// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "search/SearchIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/ByteScan.h"
#include "platform/Failure.h"
#include "platform/TwoThreads.h"
#include "platform/Utf8.h"
#include "search/GridColumns.h"
#include "search/PathSegments.h"

namespace orvane {

namespace {

// The record field a grid column shows, or nothing for the fixed and the volume column.
std::optional<RecordField> fieldOfColumn(int column) {
    switch (column) {
        case gridcolumns::ProductCode:
            return RecordField::ProductCode;
        case gridcolumns::ProductSku:
            return RecordField::ProductSku;
        case gridcolumns::ProductName:
            return RecordField::ProductName;
        case gridcolumns::Path:
            return RecordField::DocumentPath;
        case gridcolumns::Language:
            return RecordField::LanguageCode;
        case gridcolumns::Type:
            return RecordField::DocumentType;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool DocumentRows::holds(quint32 key) const {
    return index_ != nullptr && key >= 1 && key <= quint32(index_->count());
}

QString DocumentRows::cell(quint32 key, int column) const {
    if (!holds(key)) {
        return {};
    }
    const qsizetype record = qsizetype(key) - 1;
    if (column == gridcolumns::Volume) {
        return QString::number(index_->volumeAt(record));
    }
    const std::optional<RecordField> field = fieldOfColumn(column);
    return field ? QString::fromUtf8(index_->utf8At(record, *field)) : QString();
}

bool DocumentRows::cellUtf8(quint32 key, int column, QByteArrayView& utf8) const {
    const std::optional<RecordField> field = fieldOfColumn(column);
    if (!field || !holds(key)) {
        return false;
    }
    // The store keeps its texts as UTF-8: a sort reads them in place.
    utf8 = index_->utf8At(qsizetype(key) - 1, *field);
    return true;
}

bool DocumentRows::cellsUtf8(int column, const quint32* keys, size_t count, SortText* texts) const {
    const std::optional<RecordField> field = fieldOfColumn(column);
    if (!field || index_ == nullptr) {
        return false;
    }
    const auto records = quint32(index_->count());
    const bool own = *field == RecordField::DocumentPath || *field == RecordField::ProductSku;
    // A record's own block lies anywhere in the store once the rows are sorted by another
    // column: where the blocks begin is asked for a few hundred at once, then the blocks, so
    // that the waits overlap, and then they are read.
    constexpr size_t kAtOnce = 256;
    for (size_t at = 0; at < count; at += kAtOnce) {
        const size_t end = std::min(count, at + kAtOnce);
        for (size_t i = at; own && i < end; ++i) {
            if (keys[i] - 1 < records) {
                index_->prefetchOwnPlace(qsizetype(keys[i]) - 1);
            }
        }
        for (size_t i = at; own && i < end; ++i) {
            if (keys[i] - 1 < records) {
                index_->prefetchOwn(qsizetype(keys[i]) - 1);
            }
        }
        for (size_t i = at; i < end; ++i) {
            // Keys from 1; a key the index does not hold shows an empty cell.
            const quint32 key = keys[i];
            if (key - 1 < records) {
                const QByteArrayView text = index_->utf8At(qsizetype(key) - 1, *field);
                texts[i] = SortText{text.data(), text.size(), true};
            } else {
                texts[i] = SortText{};
            }
        }
    }
    return true;
}

namespace {

// The volume column's entries: one per volume, from the lowest.
constexpr quint32 kVolumes = 0x10000;
constexpr qint32 kLowestVolume = -0x8000;

}  // namespace

quint32 DocumentRows::sharedEntries(int column) const {
    if (index_ == nullptr) {
        return 0;
    }
    switch (column) {
        case gridcolumns::ProductCode:
        case gridcolumns::ProductName:
            return index_->productCount() + 1;
        case gridcolumns::Language:
        case gridcolumns::Type:
            return index_->tagCount() + 1;
        case gridcolumns::Volume:
            return kVolumes + 1;
        default:
            return 0;
    }
}

void DocumentRows::entriesOf(int column, const quint32* keys, size_t count,
                             quint32* entries) const {
    const quint32 none = sharedEntries(column) - 1;
    const auto records = quint32(index_->count());
    // Keys from 1; a key the index does not hold shows empty cells.
    const auto fill = [&](auto entryAt) {
        for (size_t i = 0; i < count; ++i) {
            const quint32 key = keys[i];
            entries[i] = key - 1 < records ? entryAt(qsizetype(key) - 1) : none;
        }
    };
    switch (column) {
        case gridcolumns::ProductCode:
        case gridcolumns::ProductName:
            fill([this](qsizetype record) { return index_->productAt(record); });
            break;
        case gridcolumns::Language:
        case gridcolumns::Type:
            fill([this](qsizetype record) { return index_->tagsAt(record); });
            break;
        case gridcolumns::Volume:
            fill([this](qsizetype record) {
                return quint32(qint32(index_->volumeAt(record)) - kLowestVolume);
            });
            break;
        default:
            std::fill(entries, entries + count, none);
            break;
    }
}

namespace {

// The columns whose cells are texts the records share: a product's code and name, a tag's
// language and type.
bool isSharedTextColumn(int column) {
    return column == gridcolumns::ProductCode || column == gridcolumns::ProductName ||
           column == gridcolumns::Language || column == gridcolumns::Type;
}

// The text of a shared entry of one of those columns, as stored.
QByteArrayView sharedText(const DocumentIndex& index, int column, quint32 entry) {
    switch (column) {
        case gridcolumns::ProductCode:
            return index.productCode(entry);
        case gridcolumns::ProductName:
            return index.productName(entry);
        case gridcolumns::Language:
            return index.tagLanguage(entry);
        default:
            return index.tagType(entry);
    }
}

}  // namespace

SortText DocumentRows::entryText(int column, quint32 entry, QString& scratch) const {
    const quint32 none = sharedEntries(column) - 1;
    if (entry >= none) {
        return {};
    }
    if (column == gridcolumns::Volume) {
        scratch = QString::number(qint32(entry) + kLowestVolume);
        return SortText{scratch.utf16(), scratch.size(), false};
    }
    if (!isSharedTextColumn(column)) {
        return {};
    }
    const QByteArrayView text = sharedText(*index_, column, entry);
    return SortText{text.data(), text.size(), true};
}

bool DocumentRows::entryTextsUtf8(int column, const quint32* entries, size_t count,
                                  SortText* texts) const {
    if (index_ == nullptr) {
        return false;
    }
    if (!isSharedTextColumn(column)) {
        return false;
    }
    const bool products = column == gridcolumns::ProductCode || column == gridcolumns::ProductName;
    const RecordField field =
        column == gridcolumns::ProductName ? RecordField::ProductName : RecordField::ProductCode;
    const quint32 none = sharedEntries(column) - 1;
    // A sort asks for products in any order once it has begun: where their texts begin is
    // asked for a few hundred at once, then the texts, so that the waits overlap, and then
    // they are read.
    constexpr size_t kAtOnce = 256;
    for (size_t at = 0; at < count; at += kAtOnce) {
        const size_t end = std::min(count, at + kAtOnce);
        for (size_t i = at; products && i < end; ++i) {
            if (entries[i] < none) {
                index_->prefetchProductPlace(entries[i], field);
            }
        }
        for (size_t i = at; products && i < end; ++i) {
            if (entries[i] < none) {
                index_->prefetchProduct(entries[i], field);
            }
        }
        for (size_t i = at; i < end; ++i) {
            const quint32 entry = entries[i];
            const QByteArrayView text =
                entry < none ? sharedText(*index_, column, entry) : QByteArrayView();
            texts[i] = SortText{text.data(), text.size(), true};
        }
    }
    return true;
}

Utf8UpperCase::Utf8UpperCase() : known_(0x10000, 0) {}

void Utf8UpperCase::appendSlowly(QByteArrayView utf8, std::vector<char>& out) {
    const QByteArray upper = QString::fromUtf8(utf8).toUpper().toUtf8();
    out.insert(out.end(), upper.begin(), upper.end());
}

void Utf8UpperCase::append(QByteArrayView utf8, std::vector<char>& out) {
    const size_t old = out.size();
    const size_t n = size_t(utf8.size());
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    out.resize(old + n);
    size_t i = size_t(bytescan::upperAsciiPrefix(utf8.data(), utf8.size(), out.data() + old));
    if (i == n) {
        return;
    }
    // QString::fromUtf8 drops a byte-order mark at the start of the text: so does its key.
    if (n >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF) {
        out.resize(old);
        appendSlowly(utf8, out);
        return;
    }
    // Room for the rest as if every byte became three (no BMP character's uppercase is longer);
    // the room is checked below all the same.
    out.resize(old + i + 3 * (n - i));
    size_t w = old + i;
    while (i < n) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            // A run of ASCII between other characters, sixteen bytes at a time.
            const qsizetype run =
                bytescan::upperAsciiPrefix(utf8.data() + i, qsizetype(n - i), out.data() + w);
            w += size_t(run);
            i += size_t(run);
            continue;
        }
        const utf8::Char read = utf8::decode(in + i, in + n);
        if (read.length == 0 || read.point > 0xFFFF) {
            // Beyond the BMP, or not valid UTF-8: the whole text as QString reads it.
            out.resize(old);
            appendSlowly(utf8, out);
            return;
        }
        const auto length = size_t(read.length);
        quint32& known = known_[read.point];
        if (known == 0) {
            const QByteArray upper = QString(QChar(char16_t(read.point))).toUpper().toUtf8();
            known = quint32(bytes_.size()) << 4 | quint32(upper.size());
            bytes_.insert(bytes_.end(), upper.begin(), upper.end());
        }
        const size_t upperLength = known & 0xF;
        if (w + upperLength + 3 * (n - i - length) > out.size()) {
            out.resize(w + upperLength + 3 * (n - i - length));
        }
        std::memcpy(out.data() + w, bytes_.data() + (known >> 4), upperLength);
        w += upperLength;
        i += length;
    }
    out.resize(w);
}

void SearchIndex::Segments::clear() {
    text.clear();
    starts.assign(1, 0);
    numbers.clear();
}

namespace {

// Byte strings found by their bytes, each with a number. The map keeps views: the bytes must
// stay where they are while it is used.
class ByteMap {
public:
    const quint32* find(QByteArrayView bytes) const {
        if (slots_.empty()) {
            return nullptr;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t at = hashOf(bytes) & mask; slots_[at].data != nullptr; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (QByteArrayView(slot.data, slot.size) == bytes) {
                return &slot.value;
            }
        }
        return nullptr;
    }
    // `bytes` must not be in the map yet.
    void insert(QByteArrayView bytes, quint32 value) {
        if ((used_ + 1) * 2 > slots_.size()) {
            std::vector<Slot> old =
                std::exchange(slots_, std::vector<Slot>(std::max<size_t>(64, slots_.size() * 2)));
            used_ = 0;
            for (const Slot& slot : old) {
                if (slot.data != nullptr) {
                    place({slot.data, slot.size, slot.value});
                }
            }
        }
        // An empty view has no data: it stands for itself with a pointer that is not null.
        static const char empty = 0;
        place({bytes.isEmpty() ? &empty : bytes.data(), qsizetype(bytes.size()), value});
    }

private:
    struct Slot {
        const char* data = nullptr;
        qsizetype size = 0;
        quint32 value = 0;
    };
    static size_t hashOf(QByteArrayView bytes) {
        quint64 h = 0xcbf29ce484222325ull;
        for (const char c : bytes) {
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        }
        return size_t(h ^ (h >> 29));
    }
    void place(const Slot& slot) {
        const size_t mask = slots_.size() - 1;
        size_t at = hashOf(QByteArrayView(slot.data, slot.size)) & mask;
        while (slots_[at].data != nullptr) {
            at = (at + 1) & mask;
        }
        slots_[at] = slot;
        ++used_;
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

// Whether the uppercase of a text, as Utf8UpperCase makes it, holds the needle.
class UpperContains {
public:
    explicit UpperContains(QByteArrayView needle, Utf8UpperCase& upper)
        : needle_(needle), upper_(upper) {}
    bool operator()(QByteArrayView text) {
        if (bytescan::isAscii(text)) {
            return bytescan::containsUpperCased(text, needle_);
        }
        scratch_.clear();
        upper_.append(text, scratch_);
        return bytescan::contains(QByteArrayView(scratch_.data(), qsizetype(scratch_.size())),
                                  needle_);
    }

private:
    QByteArrayView needle_;
    Utf8UpperCase& upper_;
    std::vector<char> scratch_;
};

}  // namespace

namespace {

// Whether `upper` is `text` with its letters a-z as A-Z and nothing else changed.
bool isAsciiFold(QByteArrayView text, QByteArrayView upper) {
    if (text.size() != upper.size()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c) != upper[i]) {
            return false;
        }
    }
    return true;
}

qsizetype asciiBytes(QByteArrayView text) {
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The longest run of ASCII bytes in `text`.
QByteArrayView longestAsciiRun(QByteArrayView text) {
    QByteArrayView longest;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype run = bytescan::asciiPrefix(text.data() + i, text.size() - i);
        if (run > longest.size()) {
            longest = text.sliced(i, run);
        }
        i += std::max<qsizetype>(run, 1);
    }
    return longest;
}

}  // namespace

void SearchIndex::buildProductCases(const DocumentIndex& index) {
    Utf8UpperCase upper;
    std::vector<char> scratch;
    productCases_.assign(index.productCount(), 0);
    for (quint32 k = 0; k < index.productCount(); ++k) {
        quint8 cases = 0;
        for (const bool name : {false, true}) {
            const QByteArrayView field = name ? index.productName(k) : index.productCode(k);
            if (bytescan::isAscii(field)) {
                continue;
            }
            scratch.clear();
            upper.append(field, scratch);
            const QByteArrayView upperCase(scratch.data(), qsizetype(scratch.size()));
            if (isAsciiFold(field, upperCase)) {
                continue;
            }
            // Every ASCII character's uppercase is ASCII: more ASCII bytes come from others.
            const bool ascii = asciiBytes(upperCase) > asciiBytes(field);
            cases |= name ? (kNameOther | (ascii ? kNameAscii : 0))
                          : (kCodeOther | (ascii ? kCodeAscii : 0));
        }
        productCases_[k] = cases;
    }
}

bool SearchIndex::isBuiltFor(const DocumentIndex& index) const {
    return source_ == &index && generation_ == index.generation();
}

void SearchIndex::build(const DocumentIndex& index) {
    if (isBuiltFor(index)) {
        return;
    }
    source_ = nullptr;
    rows_.setIndex(&index);
    count_ = index.count();

    // The products' cases, pure work on bytes, are told on a second thread while this one cuts
    // and restores the path segments (whose rare failures are reported from here, as ever).
    const auto buildProductKeys = [&] { buildProductCases(index); };
    const auto cutSegments = [&] {
        Utf8UpperCase upper;
        struct Kind {
            Segments* segments;
            ByteMap written;  // a segment as the path holds it -> its key's number
            std::unordered_map<std::string, quint32> keys;  // a key -> its number
            QByteArrayView last;
            quint32 lastKey = 0;
            bool hasLast = false;
        };
        Kind kinds[2] = {{&format_, {}, {}, {}, 0, false}, {&subformat_, {}, {}, {}, 0, false}};
        for (Kind& kind : kinds) {
            kind.segments->clear();
            kind.segments->numbers.reserve(size_t(count_));
        }
        std::vector<char> key;
        // The number of a key, a new one when it is new.
        const auto numberOf = [](Kind& kind, const std::vector<char>& key) {
            const auto [at, added] =
                kind.keys.try_emplace(std::string(key.data(), key.size()), kind.segments->count());
            if (added) {
                Segments& s = *kind.segments;
                s.text.insert(s.text.end(), key.begin(), key.end());
                s.starts.push_back(quint32(s.text.size()));
            }
            return at->second;
        };
        for (qsizetype r = 0; r < count_; ++r) {
            // The segments as DecodeDocumentPath cuts them; a path with fewer than two dashes has
            // neither.
            const QByteArrayView path = index.utf8At(r, RecordField::DocumentPath);
            const PathCut<QByteArrayView> cut = cutDocumentPath(path);
            for (int k = 0; k < 2; ++k) {
                Kind& kind = kinds[k];
                const QByteArrayView segment = k == 0 ? cut.format : cut.subformat;
                if (kind.hasLast && segment == kind.last) {
                    kind.segments->numbers.push_back(kind.lastKey);
                    continue;
                }
                quint32 number = 0;
                if (const quint32* known = kind.written.find(segment)) {
                    number = *known;
                } else {
                    key.clear();
                    bool keep = true;
                    if (!mayHoldToken(segment)) {
                        upper.append(segment, key);
                    } else {
                        const QString value = RestoreSpecialCharacters(QString::fromUtf8(segment));
                        const QByteArray bytes = value.toUpper().toUtf8();
                        key.assign(bytes.begin(), bytes.end());
                        // Restoring gives an empty text only after reporting a failure: not kept,
                        // so that the failure is reported again wherever it happens again.
                        keep = !value.isEmpty();
                    }
                    number = numberOf(kind, key);
                    if (!keep) {
                        kind.segments->numbers.push_back(number);
                        kind.hasLast = false;
                        continue;
                    }
                    kind.written.insert(segment, number);
                }
                kind.segments->numbers.push_back(number);
                kind.last = segment;
                kind.lastKey = number;
                kind.hasLast = true;
            }
        }
        for (Segments* segments : {&format_, &subformat_}) {
            segments->text.shrink_to_fit();
            segments->starts.shrink_to_fit();
        }
    };
    constexpr qsizetype kWorthAThread = 2000;
    if (count_ >= kWorthAThread) {
        inTwo(cutSegments, buildProductKeys);
    } else {
        buildProductKeys();
        cutSegments();
    }
    source_ = &index;
    generation_ = index.generation();
}

qsizetype SearchIndex::memoryHeld() const {
    qsizetype bytes = 0;
    bytes += qsizetype(productCases_.capacity());
    for (const Segments* s : {&format_, &subformat_}) {
        bytes += qsizetype(s->text.capacity() + s->starts.capacity() * sizeof(quint32) +
                           s->numbers.capacityBytes());
    }
    return bytes;
}

namespace {

// Runs work(part, from, to) over 0..count in two parts at once (inTwo) when there is enough
// to do and a second core; over all of it here otherwise. The work must only read what the
// other part reads, and write apart.
template <typename Work>
void inTwoParts(qsizetype count, Work&& work) {
    constexpr qsizetype kWorthAThread = 100000;
    if (count < kWorthAThread || std::thread::hardware_concurrency() < 2) {
        work(0, 0, count);
        return;
    }
    const qsizetype half = count / 2;
    inTwo([&] { work(0, 0, half); }, [&] { work(1, half, count); });
}

}  // namespace

QList<quint32> SearchIndex::match(const SearchCriteria& criteria,
                                  const std::function<void(int)>& note) const {
    auto at = [&](int statement) {
        if (note) {
            note(statement);
        }
    };
    QList<quint32> numbers;
    if (source_ == nullptr) {
        return numbers;
    }
    // Fields hold whole characters; a criterion with a broken one (a lone surrogate) can equal
    // or lie inside none of them.
    for (const QString* c : {&criteria.productCode, &criteria.productSku, &criteria.productName,
                             &criteria.language, &criteria.format, &criteria.subformat}) {
        if (!QStringView(*c).isValidUtf16()) {
            return numbers;
        }
    }
    const DocumentIndex& index = *source_;

    std::optional<Records> passing;  // none: every record so far
    // Keeps the records (of those passing so far) for which `test` holds.
    const auto keep = [&](auto&& test) {
        Records kept;
        if (passing) {
            for (const quint32 r : *passing) {
                if (test(r)) {
                    kept.push_back(r);
                }
            }
        } else {
            for (qsizetype r = 0; r < count_; ++r) {
                if (test(quint32(r))) {
                    kept.push_back(quint32(r));
                }
            }
        }
        passing = std::move(kept);
    };
    // Keeps the records whose product is marked in `products`. As the first test over a large
    // index, the second half of the records is looked at on a second thread.
    const auto keepProducts = [&](const std::vector<qint8>& products) {
        if (passing) {
            keep([&](quint32 r) { return products[index.productAt(r)] != 0; });
            return;
        }
        Records halves[2];
        inTwoParts(count_, [&](int part, qsizetype from, qsizetype to) {
            Records& kept = halves[part];
            index.forEachProductAt(from, to, [&](qsizetype r, quint32 product) {
                if (products[product] != 0) {
                    kept.push_back(quint32(r));
                }
            });
        });
        halves[0].insert(halves[0].end(), halves[1].begin(), halves[1].end());
        passing = std::move(halves[0]);
    };
    std::optional<Utf8UpperCase> upper;

    // A text that records share is tested once: `known` holds its outcome by its number
    // (-1 while not yet tested).
    enum Shared { Code, Name, Language, Own };
    const std::tuple<int, const QString*, Shared> containsTests[] = {
        {280, &criteria.productCode, Code},
        {290, &criteria.productSku, Own},
        {330, &criteria.productName, Name},
        {380, &criteria.language, Language},
    };
    std::vector<qint8> known;
    for (const auto& [statement, criterion, shared] : containsTests) {
        at(statement);
        if (criterion->isEmpty()) {
            continue;
        }
        if (!upper) {
            upper.emplace();
        }
        const QByteArray needle = criterion->toUtf8();
        UpperContains contains(needle, *upper);
        switch (shared) {
            case Own:
                keep([&](quint32 r) { return contains(index.utf8At(r, RecordField::ProductSku)); });
                break;
            case Code:
            case Name: {
                // Each product once: its text folded as it is scanned (all products in one
                // scan), and where the fold is not the uppercase for this criterion, the
                // uppercase made as it is tested.
                const bool names = shared == Name;  // a structured binding, not to be captured
                const quint8 other = names ? kNameOther : kCodeOther;
                const quint8 ascii = names ? kNameAscii : kCodeAscii;
                const bool asciiNeedle = bytescan::isAscii(needle);
                // A criterion with other characters: only a text whose fold holds its longest
                // run of ASCII can hold it (when the text makes no ASCII of its own).
                const QByteArrayView run = asciiNeedle ? QByteArrayView() : longestAsciiRun(needle);
                std::vector<qint8> holdsRun;
                known.assign(index.productCount(), 0);
                if (!run.isEmpty()) {
                    holdsRun.assign(index.productCount(), 0);
                }
                inTwoParts(index.productCount(), [&](int, qsizetype from, qsizetype to) {
                    index.markProductsHoldingUpperCased(needle, names, quint32(from), quint32(to),
                                                        known);
                    if (!run.isEmpty()) {
                        index.markProductsHoldingUpperCased(run, names, quint32(from), quint32(to),
                                                            holdsRun);
                    }
                    std::optional<Utf8UpperCase> partUpper;
                    std::optional<UpperContains> upperHolds;
                    for (auto p = quint32(from); p < quint32(to); ++p) {
                        const quint8 cases = productCases_[p];
                        if ((cases & other) == 0 || (asciiNeedle && (cases & ascii) == 0)) {
                            continue;
                        }
                        if (!upperHolds) {
                            upperHolds.emplace(needle, partUpper.emplace());
                        }
                        known[p] =
                            ((cases & ascii) != 0 || run.isEmpty() || holdsRun[p] != 0) &&
                            (*upperHolds)(names ? index.productName(p) : index.productCode(p));
                    }
                });
                keepProducts(known);
                break;
            }
            case Language:
                known.assign(index.tagCount(), -1);
                keep([&](quint32 r) {
                    const quint32 t = index.tagsAt(r);
                    if (known[t] < 0) {
                        known[t] = contains(index.tagLanguage(t));
                    }
                    return known[t] != 0;
                });
                break;
        }
    }

    at(391);  // the segments were cut when the keys were built
    const std::pair<int, std::pair<const QString*, const Segments*>> segmentTests[] = {
        {500, {&criteria.format, &format_}},
        {550, {&criteria.subformat, &subformat_}},
    };
    for (const auto& [statement, test] : segmentTests) {
        at(statement);
        if (test.first->isEmpty()) {
            continue;
        }
        const QByteArray value = test.first->toUtf8();
        const Segments& segments = *test.second;
        std::vector<char> equal(segments.count());
        for (quint32 k = 0; k < segments.count(); ++k) {
            equal[k] = segments.key(k) == QByteArrayView(value);
        }
        Records pathHits;
        // Few candidates are looked at one by one; otherwise one scan of all paths.
        if (passing && qsizetype(passing->size()) < count_ / 8) {
            const QByteArray inPath = PathCodeNeedle(value);
            for (const quint32 r : *passing) {
                if (bytescan::contains(index.utf8At(r, RecordField::DocumentPath), inPath)) {
                    pathHits.push_back(r);
                }
            }
        } else {
            pathHits = RecordsWithPathCode(index, value);
        }
        auto hit = pathHits.begin();
        keep([&](quint32 r) {
            while (hit != pathHits.end() && *hit < r) {
                ++hit;
            }
            return equal[segments.of(r)] != 0 || (hit != pathHits.end() && *hit == r);
        });
    }

    at(570);
    if (passing) {
        numbers.reserve(qsizetype(passing->size()));
        for (const quint32 r : *passing) {
            numbers.append(r + 1);
        }
    } else {
        numbers.resize(count_);
        for (qsizetype r = 0; r < count_; ++r) {
            numbers[r] = quint32(r + 1);
        }
    }
    return numbers;
}

}  // namespace orvane
