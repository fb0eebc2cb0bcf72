#include "search/SearchIndex.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ByteScan.h"
#include "platform/Utf8.h"
#include "search/GridColumns.h"
#include "search/PathSegments.h"

namespace orvane {

namespace {

bool equal(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

QByteArrayView fieldOf(const DocumentIndex& index, qsizetype record, RecordField field) {
    return index.utf8At(record, field);
}

}  // namespace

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
            out[w++] = char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
            ++i;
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

void SearchIndex::Column::clear() {
    text.clear();
    starts.clear();
    hasLastSource = false;
}

bool SearchIndex::Column::repeatLast(QByteArrayView source) {
    if (!hasLastSource || source.size() != lastSource.size() ||
        (!source.isEmpty() &&
         std::memcmp(source.data(), lastSource.data(), size_t(source.size())) != 0)) {
        return false;
    }
    const size_t from = starts.back();
    const size_t old = text.size();
    starts.push_back(quint32(old));
    text.resize(old + (old - from));  // the last key and its NUL
    std::memcpy(text.data() + old, text.data() + from, old - from);
    return true;
}

void SearchIndex::Column::appendUpper(QByteArrayView utf8, Utf8UpperCase& upper) {
    starts.push_back(quint32(text.size()));
    upper.append(utf8, text);
    text.push_back('\0');
    lastSource = utf8;
    hasLastSource = true;
}

void SearchIndex::Column::appendUpper(const QString& value) {
    starts.push_back(quint32(text.size()));
    const QByteArray upper = value.toUpper().toUtf8();
    text.insert(text.end(), upper.begin(), upper.end());
    text.push_back('\0');
    hasLastSource = false;
}

void SearchIndex::Column::finish() {
    starts.push_back(quint32(text.size()));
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

    // Room for each key as long as its field (uppercasing rarely changes a length), so the
    // buffers are not copied while they grow.
    const RecordField plain[] = {RecordField::ProductCode, RecordField::ProductSku,
                                 RecordField::ProductName, RecordField::LanguageCode};
    Column* plainColumns[] = {&code_, &sku_, &name_, &language_};
    qsizetype pathBytes = 0;
    for (int c = 0; c < 4; ++c) {
        qsizetype bytes = 0;
        for (qsizetype r = 0; r < count_; ++r) {
            bytes += fieldOf(index, r, plain[c]).size() + 1;
        }
        plainColumns[c]->clear();
        plainColumns[c]->text.reserve(size_t(bytes));
        plainColumns[c]->starts.reserve(size_t(count_) + 1);
    }
    for (qsizetype r = 0; r < count_; ++r) {
        pathBytes += fieldOf(index, r, RecordField::DocumentPath).size();
    }
    for (Column* segments : {&format_, &subformat_}) {
        segments->clear();
        segments->text.reserve(size_t(std::min(pathBytes / 3, qsizetype(count_) * 16)));
        segments->starts.reserve(size_t(count_) + 1);
    }

    Utf8UpperCase upper;
    // Segments with tokens, restored and uppercased: a catalogue has few distinct ones.
    // Keyed by views into the store, which stays as it is while the keys are built.
    std::unordered_map<std::string_view, std::string> restored;
    constexpr size_t kMostRestored = 4096;
    for (qsizetype r = 0; r < count_; ++r) {
        // A product's sheets are consecutive records with the same code, SKU and name: a field
        // that repeats the one before has the same key.
        for (int c = 0; c < 4; ++c) {
            const QByteArrayView field = fieldOf(index, r, plain[c]);
            if (!plainColumns[c]->repeatLast(field)) {
                plainColumns[c]->appendUpper(field, upper);
            }
        }
        // The segments as DecodeDocumentPath cuts them; a path with fewer than two dashes has
        // neither.
        const QByteArrayView path = fieldOf(index, r, RecordField::DocumentPath);
        const PathCut<QByteArrayView> cut = cutDocumentPath(path);
        for (const auto& [segment, column] :
             {std::pair{cut.format, &format_}, std::pair{cut.subformat, &subformat_}}) {
            if (column->repeatLast(segment)) {
                continue;
            }
            if (!mayHoldToken(segment)) {
                column->appendUpper(segment, upper);
                continue;
            }
            const std::string_view bytes(segment.data(), size_t(segment.size()));
            const auto known = restored.find(bytes);
            if (known != restored.end()) {
                column->starts.push_back(quint32(column->text.size()));
                column->text.insert(column->text.end(), known->second.begin(), known->second.end());
                column->text.push_back('\0');
            } else {
                const QString value = RestoreSpecialCharacters(QString::fromUtf8(segment));
                column->appendUpper(value);
                // Restoring gives an empty text only after reporting a failure: not kept, so
                // that the failure is reported again wherever it happens again.
                if (value.isEmpty()) {
                    continue;
                }
                if (restored.size() < kMostRestored) {
                    const size_t from = column->starts.back();
                    restored.emplace(bytes, std::string(column->text.data() + from,
                                                        column->text.size() - from - 1));
                }
            }
            column->lastSource = segment;
            column->hasLastSource = true;
        }
    }
    for (Column* column : {&code_, &sku_, &name_, &language_, &format_, &subformat_}) {
        column->finish();
    }
    source_ = &index;
    generation_ = index.generation();
}

qsizetype SearchIndex::memoryHeld() const {
    qsizetype bytes = 0;
    for (const Column* column : {&code_, &sku_, &name_, &language_, &format_, &subformat_}) {
        bytes += qsizetype(column->text.capacity() + column->starts.capacity() * sizeof(quint32));
    }
    return bytes;
}

SearchIndex::Records SearchIndex::containing(const Column& column, QByteArrayView needle) const {
    Records found;
    if (needle.contains('\0')) {
        // Such a criterion could straddle two keys in the joined buffer: test key by key.
        for (qsizetype r = 0; r < count_; ++r) {
            if (bytescan::contains(column.key(r), needle)) {
                found.push_back(quint32(r));
            }
        }
        return found;
    }
    const char* base = column.text.data();
    const size_t total = column.text.size();
    size_t pos = 0;
    auto from = column.starts.begin();
    while (pos < total) {
        const char* hit =
            bytescan::find(base + pos, total - pos, needle.data(), size_t(needle.size()));
        if (hit == nullptr) {
            break;
        }
        const auto offset = quint32(hit - base);
        // The record whose key holds the hit: the last one starting at or before it. Hits are
        // mostly a few records apart, so gallop forward before searching by halves.
        auto bound = from;
        qsizetype step = 1;
        while (column.starts.end() - bound > step && bound[step] <= offset) {
            bound += step;
            step *= 2;
        }
        const auto next = std::upper_bound(
            bound, bound + std::min<qsizetype>(step + 1, column.starts.end() - bound), offset);
        const auto record = quint32(next - column.starts.begin()) - 1;
        found.push_back(record);
        pos = *next;  // go on with the next record's key
        from = next;
    }
    return found;
}

SearchIndex::Records SearchIndex::filterContaining(const Records& from, const Column& column,
                                                   QByteArrayView needle) const {
    Records found;
    for (const quint32 r : from) {
        if (bytescan::contains(column.key(r), needle)) {
            found.push_back(r);
        }
    }
    return found;
}

SearchIndex::Records SearchIndex::segmentTest(const Records* from, const Column& segments,
                                              QByteArrayView criterion,
                                              const Records& pathHits) const {
    Records found;
    auto hit = pathHits.begin();
    auto test = [&](quint32 r) {
        while (hit != pathHits.end() && *hit < r) {
            ++hit;
        }
        if (equal(segments.key(r), criterion) || (hit != pathHits.end() && *hit == r)) {
            found.push_back(r);
        }
    };
    if (from != nullptr) {
        for (const quint32 r : *from) {
            test(r);
        }
    } else {
        for (qsizetype r = 0; r < count_; ++r) {
            test(quint32(r));
        }
    }
    return found;
}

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

    std::optional<Records> passing;  // none: every record so far
    // Few enough candidates are tested one by one; otherwise one scan of the whole buffer.
    auto few = [&] { return passing && qsizetype(passing->size()) < count_ / 8; };

    const std::pair<int, std::pair<const QString*, const Column*>> containsTests[] = {
        {280, {&criteria.productCode, &code_}},
        {290, {&criteria.productSku, &sku_}},
        {330, {&criteria.productName, &name_}},
        {380, {&criteria.language, &language_}},
    };
    for (const auto& [statement, test] : containsTests) {
        at(statement);
        if (test.first->isEmpty()) {
            continue;
        }
        const QByteArray needle = test.first->toUtf8();
        if (!passing) {
            passing = containing(*test.second, needle);
        } else if (few()) {
            passing = filterContaining(*passing, *test.second, needle);
        } else {
            const Records hits = containing(*test.second, needle);
            Records both;
            std::set_intersection(passing->begin(), passing->end(), hits.begin(), hits.end(),
                                  std::back_inserter(both));
            passing = std::move(both);
        }
    }

    at(391);  // the segments were cut when the keys were built
    const std::pair<int, std::pair<const QString*, const Column*>> segmentTests[] = {
        {500, {&criteria.format, &format_}},
        {550, {&criteria.subformat, &subformat_}},
    };
    for (const auto& [statement, test] : segmentTests) {
        at(statement);
        if (test.first->isEmpty()) {
            continue;
        }
        const QByteArray value = test.first->toUtf8();
        Records pathHits;
        if (few()) {
            const QByteArray inPath = PathCodeNeedle(value);
            for (const quint32 r : *passing) {
                if (bytescan::contains(source_->utf8At(r, RecordField::DocumentPath), inPath)) {
                    pathHits.push_back(r);
                }
            }
        } else {
            pathHits = RecordsWithPathCode(*source_, value);
        }
        passing = segmentTest(passing ? &*passing : nullptr, *test.second, value, pathHits);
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
