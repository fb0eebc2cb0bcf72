// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/DocumentIndex.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/ByteScan.h"
#include "platform/Failure.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orvane {

namespace {

void checkNumber(qint32 number, qint32 count) {
    if (number < 1 || number > count) {
        raise(failures::SubscriptOutOfRange);
    }
}

}  // namespace

qint32 DocumentIndex::LastRecord() const {
    if (!loaded_) {
        raise(failures::SubscriptOutOfRange);
    }
    return count();
}

DocumentRecord DocumentIndex::record(qint32 number) const {
    checkNumber(number, count());
    DocumentRecord r;
    r.ProductCode = text(number, RecordField::ProductCode);
    r.ProductName = text(number, RecordField::ProductName);
    r.DocumentPath = text(number, RecordField::DocumentPath);
    r.LanguageCode = text(number, RecordField::LanguageCode);
    r.DocumentType = text(number, RecordField::DocumentType);
    r.Volume = volumeAt(number - 1);
    r.ProductSku = text(number, RecordField::ProductSku);
    return r;
}

QString DocumentIndex::text(qint32 number, RecordField field) const {
    return QString::fromUtf8(utf8(number, field));
}

QByteArrayView DocumentIndex::utf8(qint32 number, RecordField field) const {
    checkNumber(number, count());
    return utf8At(number - 1, field);
}

qint16 DocumentIndex::volume(qint32 number) const {
    checkNumber(number, count());
    return volumeAt(number - 1);
}

DocumentIndex::TextBuffer::~TextBuffer() {
    std::free(data_);
}

void DocumentIndex::TextBuffer::reallocate(qsizetype capacity) {
    if (capacity == 0) {
        release();
        return;
    }
    void* moved = std::realloc(data_, size_t(capacity));
    if (moved == nullptr) {
        raise(failures::OutOfMemory);
    }
    data_ = static_cast<char*>(moved);
    capacity_ = capacity;
}

char* DocumentIndex::TextBuffer::grow(qsizetype bytes) {
    constexpr qsizetype limit = std::numeric_limits<quint32>::max();
    if (bytes > limit - size_) {
        raise(failures::OutOfMemory);
    }
    if (size_ + bytes > capacity_) {
        reallocate(std::min(limit, std::max(size_ + bytes, capacity_ + capacity_ / 2 + 4096)));
    }
    char* at = data_ + size_;
    size_ += bytes;
    return at;
}

void DocumentIndex::TextBuffer::reserve(qsizetype bytes) {
    bytes = std::min<qsizetype>(bytes, std::numeric_limits<quint32>::max());
    if (bytes > capacity_) {
        reallocate(bytes);
    }
}

void DocumentIndex::TextBuffer::release() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void DocumentIndex::TextBuffer::squeeze() {
    if (capacity_ > size_) {
        reallocate(size_);
    }
}

const unsigned char* DocumentIndex::readLongLength(const unsigned char* p, quint32& length) {
    length &= 0x7F;
    for (int shift = 7;; shift += 7) {
        const quint32 byte = *p++;
        length |= (byte & 0x7F) << shift;
        if (byte < 0x80) {
            return p;
        }
    }
}

quint32 DocumentIndex::appendBlock(TextBuffer& buffer, QByteArrayView first,
                                   QByteArrayView second) {
    unsigned char lengths[10];
    int used = 0;
    for (const QByteArrayView text : {first, second}) {
        auto length = quint32(text.size());
        while (length >= 0x80) {
            lengths[used++] = static_cast<unsigned char>(length | 0x80);
            length >>= 7;
        }
        lengths[used++] = static_cast<unsigned char>(length);
    }
    const auto start = quint32(buffer.size());
    char* out = buffer.grow(used + first.size() + second.size());
    std::memcpy(out, lengths, size_t(used));
    out += used;
    if (!first.isEmpty()) {
        std::memcpy(out, first.data(), size_t(first.size()));
        out += first.size();
    }
    if (!second.isEmpty()) {
        std::memcpy(out, second.data(), size_t(second.size()));
    }
    return start;
}

quint32 DocumentIndex::Blocks::append(QByteArrayView a, QByteArrayView b) {
    const quint32 start = appendBlock(text, a, b);
    starts.push_back(start);
    return quint32(starts.size() - 1);
}

namespace {

bool sameBytes(QByteArrayView x, QByteArrayView y) {
    return x.size() == y.size() &&
           (x.isEmpty() || std::memcmp(x.data(), y.data(), size_t(x.size())) == 0);
}

}  // namespace

bool DocumentIndex::Texts::holds(quint32 k, QByteArrayView t) const {
    return sameBytes(at(k), t);
}

void DocumentIndex::Texts::append(QByteArrayView t) {
    const qsizetype size = text.size();
    char* out = text.grow(t.size());
    if (!t.isEmpty()) {
        std::memcpy(out, t.data(), size_t(t.size()));
    }
    try {
        starts.push_back(quint32(text.size()));
    } catch (...) {
        text.truncate(size);
        throw;
    }
}

void DocumentIndex::Texts::truncate(quint32 k) {
    if (k < count()) {
        text.truncate(starts[k]);
        starts.resize(k + 1);
    }
}

void DocumentIndex::Texts::clear() {
    text.clear();
    starts.assign(1, 0);
}

void DocumentIndex::markProductsHoldingUpperCased(QByteArrayView needle, bool names, quint32 first,
                                                  quint32 end, std::vector<qint8>& found) const {
    const Texts& texts = names ? store_->names_ : store_->codes_;
    const std::vector<quint32>& starts = texts.starts;
    end = std::min(end, texts.count());
    if (needle.isEmpty() || first >= end) {
        return;
    }
    // The texts lie end to end, so one scan reads the field asked for and nothing else; a hit
    // counts when it ends before the next product's text begins.
    const char* const base = texts.text.data();
    const auto length = size_t(needle.size());
    const size_t size = starts[end];
    size_t from = starts[first];
    size_t product = first;
    while (size - from >= length) {
        const char* hit = bytescan::findUpperCased(base + from, size - from, needle.data(), length);
        if (hit == nullptr) {
            break;
        }
        const auto at = quint32(hit - base);
        // The product the hit begins in: the last one beginning at or before it (an empty one
        // begins where the next does). Hits come close after one another, so gallop forward
        // before searching by halves.
        size_t lo = product;
        size_t step = 1;
        while (step < end - lo && starts[lo + step] <= at) {
            lo += step;
            step *= 2;
        }
        size_t hi = lo + std::min<size_t>(step, end - lo) - 1;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo + 1) / 2;
            if (starts[mid] <= at) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        product = lo;
        const size_t next = starts[product + 1];
        if (at + length <= next) {
            found[product] = 1;
        }
        // Either way no later place in this product can hold all of the needle.
        from = next;
        ++product;
    }
}

bool DocumentIndex::Blocks::holds(quint32 k, QByteArrayView a, QByteArrayView b) const {
    return sameBytes(first(k), a) && sameBytes(second(k), b);
}

void DocumentIndex::Blocks::clear() {
    text.clear();
    starts.clear();
}

namespace {

quint64 hashOf(QByteArrayView a, QByteArrayView b) {
    quint64 h = 0xcbf29ce484222325ull;
    for (const QByteArrayView text : {a, b}) {
        for (const char c : text) {
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        }
        h = (h ^ 0xFF) * 0x100000001B3ull;  // no byte of UTF-8: keeps ("ab", "") from ("a", "b")
    }
    return h ^ (h >> 29);
}

// Tags beyond this many are kept per record instead of looked up: a catalogue's languages and
// types are few, and a table that stays small stays fast.
constexpr quint32 kMostKnownTags = 1u << 16;

}  // namespace

quint32 DocumentIndex::productFor(QByteArrayView code, QByteArrayView name) {
    Store& s = *store_;
    for (int i = 0; i < s.recentCount_; ++i) {
        const quint32 k = s.recentProducts_[i];
        if (s.codes_.holds(k, code) && s.names_.holds(k, name)) {
            // Move it to the front, so a product listed again is found first.
            std::memmove(s.recentProducts_ + 1, s.recentProducts_, size_t(i) * sizeof(quint32));
            s.recentProducts_[0] = k;
            return k;
        }
    }
    const quint32 k = appendProduct(code, name);
    constexpr int kept = Store::kRecentProducts;
    std::memmove(s.recentProducts_ + 1, s.recentProducts_,
                 size_t(std::min(s.recentCount_, kept - 1)) * sizeof(quint32));
    s.recentProducts_[0] = k;
    s.recentCount_ = std::min(s.recentCount_ + 1, kept);
    return k;
}

quint32 DocumentIndex::appendProduct(QByteArrayView code, QByteArrayView name) {
    Store& s = *store_;
    const quint32 k = s.codes_.count();
    s.codes_.append(code);
    try {
        s.names_.append(name);
    } catch (...) {
        s.codes_.truncate(k);
        throw;
    }
    return k;
}

quint32 DocumentIndex::tagsFor(QByteArrayView language, QByteArrayView type) {
    Store& s = *store_;
    if (s.tags_.count() >= kMostKnownTags) {
        return s.tags_.append(language, type);
    }
    if (s.tagSlots_.size() < size_t(s.tags_.count()) * 2 + 2) {
        // Grow the table to four times the tags known, placing each again.
        std::vector<quint32> table(std::max<size_t>(64, size_t(s.tags_.count()) * 4), 0);
        const size_t mask = table.size() - 1;
        for (quint32 k = 0; k < s.tags_.count(); ++k) {
            size_t at = size_t(hashOf(s.tags_.first(k), s.tags_.second(k))) & mask;
            while (table[at] != 0) {
                at = (at + 1) & mask;
            }
            table[at] = k + 1;
        }
        s.tagSlots_ = std::move(table);
    }
    const size_t mask = s.tagSlots_.size() - 1;
    size_t at = size_t(hashOf(language, type)) & mask;
    for (; s.tagSlots_[at] != 0; at = (at + 1) & mask) {
        const quint32 k = s.tagSlots_[at] - 1;
        if (s.tags_.holds(k, language, type)) {
            return k;
        }
    }
    const quint32 k = s.tags_.append(language, type);
    s.tagSlots_[at] = k + 1;
    return k;
}

bool DocumentIndex::shared() const {
    if (store_.use_count() > 1) {
        return true;
    }
    // The last other copy may have gone on another thread: what it read comes before what
    // this one writes from now on.
    std::atomic_thread_fence(std::memory_order_acquire);
    return false;
}

void DocumentIndex::detach() {
    if (!shared()) {
        return;
    }
    // Another copy reads these records: this one appends them again to data of its own.
    DocumentIndex shared = *this;
    store_ = std::make_shared<Store>();
    const qsizetype records = shared.count();
    reserve(records, shared.store_->own_.size());
    for (qsizetype r = 0; r < records; ++r) {
        QByteArrayView texts[RecordTextFieldCount];
        for (int k = 0; k < RecordTextFieldCount; ++k) {
            texts[k] = shared.utf8At(r, RecordField(k));
        }
        appendRecord(texts, shared.volumeAt(r));
    }
}

void DocumentIndex::clear() {
    if (shared()) {
        store_ = std::make_shared<Store>();
    } else {
        Store& s = *store_;
        s.codes_.clear();
        s.names_.clear();
        s.tags_.clear();
        s.own_.clear();
        s.product_.clear();
        s.tag_.clear();
        s.ownAt_.clear();
        s.volumes_.clear();
        s.recentCount_ = 0;
        s.tagSlots_.clear();
    }
    loaded_ = true;
    ++generation_;
}

void DocumentIndex::unload() {
    store_ = std::make_shared<Store>();
    loaded_ = false;
    ++generation_;
}

qsizetype DocumentIndex::memoryHeld() const {
    const Store& s = *store_;
    size_t bytes = size_t(s.codes_.text.capacity() + s.names_.text.capacity() +
                          s.tags_.text.capacity() + s.own_.capacity());
    for (const std::vector<quint32>* v :
         {&s.codes_.starts, &s.names_.starts, &s.tags_.starts, &s.ownAt_, &s.tagSlots_}) {
        bytes += v->capacity() * sizeof(quint32);
    }
    return qsizetype(bytes + s.product_.capacityBytes() + s.tag_.capacityBytes() +
                     s.volumes_.capacityBytes());
}

void DocumentIndex::appendRecord(const QByteArrayView (&texts)[RecordTextFieldCount],
                                 qint16 volume) {
    detach();
    Store& s = *store_;
    auto text = [&](RecordField field) { return texts[int(field)]; };
    // Each step leaves the records as they were when it raises (running out of room).
    const quint32 product =
        productFor(text(RecordField::ProductCode), text(RecordField::ProductName));
    const quint32 tags = tagsFor(text(RecordField::LanguageCode), text(RecordField::DocumentType));
    const quint32 own =
        appendBlock(s.own_, text(RecordField::DocumentPath), text(RecordField::ProductSku));
    const size_t records = s.volumes_.size();
    try {
        s.product_.push_back(product);
        s.tag_.push_back(tags);
        s.ownAt_.push_back(own);
        s.volumes_.push_back(quint32(quint16((volume << 1) ^ (volume >> 15))));
    } catch (...) {
        s.product_.truncate(records);
        s.tag_.truncate(records);
        s.ownAt_.resize(records);
        s.volumes_.truncate(records);
        throw;
    }
    loaded_ = true;
    ++generation_;
}

void DocumentIndex::reserve(qsizetype records, qsizetype textBytes) {
    detach();
    Store& s = *store_;
    s.ownAt_.reserve(size_t(records));
    for (PackedNumbers* numbers : {&s.product_, &s.tag_, &s.volumes_}) {
        numbers->reserve(size_t(records));
    }
    s.own_.reserve(textBytes);
}

void DocumentIndex::squeeze() {
    if (shared()) {
        return;  // a copy reads the records: they stay as they are
    }
    Store& s = *store_;
    for (TextBuffer* buffer : {&s.codes_.text, &s.names_.text, &s.tags_.text, &s.own_}) {
        buffer->squeeze();
    }
    // A vector can only shrink by copying: worth it when much of its room went unused.
    if (s.ownAt_.capacity() - s.ownAt_.size() > s.ownAt_.capacity() / 8) {
        s.ownAt_.shrink_to_fit();
        for (PackedNumbers* numbers : {&s.product_, &s.tag_, &s.volumes_}) {
            numbers->shrink_to_fit();
        }
    }
    s.codes_.starts.shrink_to_fit();
    s.names_.starts.shrink_to_fit();
    s.tags_.starts.shrink_to_fit();
    // The table that finds tags by their texts serves appending only.
    s.tagSlots_ = {};
    s.recentCount_ = 0;
}

namespace {

// Copies `bytes` bytes from `from` to `to` a few megabytes at a time; with `release`, gives the
// pages of `from` back to the system as they are copied (their content is lost).
void copyReleasing(char* to, const char* from, qsizetype bytes, bool release) {
    constexpr qsizetype step = qsizetype(4) << 20;
#if defined(Q_OS_LINUX)
    const auto page = qsizetype(sysconf(_SC_PAGESIZE));
    const auto first = quintptr(from);
    quintptr released = (first + quintptr(page) - 1) & ~quintptr(page - 1);
#endif
    for (qsizetype at = 0; at < bytes; at += step) {
        const qsizetype n = std::min(step, bytes - at);
        std::memcpy(to + at, from + at, size_t(n));
#if defined(Q_OS_LINUX)
        const quintptr done = (first + quintptr(at + n)) & ~quintptr(page - 1);
        if (release && done > released) {
            madvise(reinterpret_cast<void*>(released), size_t(done - released), MADV_DONTNEED);
            released = done;
        }
#else
        Q_UNUSED(release);
#endif
    }
}

}  // namespace

void DocumentIndex::appendRecords(DocumentIndex&& other) {
    Q_ASSERT(&other != this);
    // Another copy may read the other's records: then they stay as they are.
    const bool release = !other.shared();
    struct Empty {
        DocumentIndex& other;
        ~Empty() { other.unload(); }
    } empty{other};
    const Store& o = *other.store_;
    const size_t n = o.volumes_.size();
    if (n == 0) {
        return;
    }
    detach();
    Store& s = *store_;
    constexpr qsizetype limit = std::numeric_limits<quint32>::max();
    if (s.tags_.count() + o.tags_.count() >= kMostKnownTags ||
        s.own_.size() + o.own_.size() > limit ||
        s.codes_.text.size() + o.codes_.text.size() > limit ||
        s.names_.text.size() + o.names_.text.size() > limit) {
        // Near the limits the records go one by one, so that they stop where appending them
        // would, and tags beyond the known ones are kept per record alike.
        for (size_t r = 0; r < n; ++r) {
            QByteArrayView texts[RecordTextFieldCount];
            for (int k = 0; k < RecordTextFieldCount; ++k) {
                texts[k] = other.utf8At(qsizetype(r), RecordField(k));
            }
            appendRecord(texts, other.volumeAt(qsizetype(r)));
        }
        return;
    }

    // Tags: every tag is known by its texts, so each of the other's tags, in the order they
    // came, is one of ours or the next new one, as its first record would have found.
    std::vector<quint32> tagNumber(o.tags_.count());
    for (quint32 k = 0; k < o.tags_.count(); ++k) {
        tagNumber[k] = tagsFor(o.tags_.first(k), o.tags_.second(k));
    }
    const auto ownBase = quint32(s.own_.size());
    if (o.own_.size() > 0) {
        copyReleasing(s.own_.grow(o.own_.size()), o.own_.data(), o.own_.size(), release);
    }

    // Products: a record finds its product among the few appended last. Until the other's
    // records have brought as many new products as that list holds, the list here still holds
    // products of ours (which may be theirs too), so those records look theirs up here. From
    // then on the list here is the other's with its numbers moved, so the other's own numbers
    // serve: its first products by what they were found to be here, the later ones shifted by
    // how many products there are before them.
    std::vector<quint32> early;
    for (size_t r = 0; r < n && early.size() < size_t(Store::kRecentProducts); ++r) {
        const quint32 p = o.product_[r];
        const quint32 found = productFor(o.codes_.at(p), o.names_.at(p));
        if (p == early.size()) {
            early.push_back(found);
        }
    }
    const auto firstMoved = quint32(early.size());
    const quint32 shift = s.codes_.count() - firstMoved;
    if (o.codes_.count() > firstMoved) {
        for (const auto& [to, from] : {std::pair{&s.codes_, &o.codes_}, {&s.names_, &o.names_}}) {
            const quint32 begin = from->starts[firstMoved];
            const qsizetype bytes = from->text.size() - qsizetype(begin);
            const auto base = quint32(to->text.size());
            if (bytes > 0) {
                copyReleasing(to->text.grow(bytes), from->text.data() + begin, bytes, release);
            }
            // Where each moved text ends, past the one this store ends with.
            to->starts.reserve(to->starts.size() + from->count() - firstMoved);
            for (quint32 k = firstMoved + 1; k <= from->count(); ++k) {
                to->starts.push_back(base + (from->starts[k] - begin));
            }
        }
    }
    const auto moved = [&](quint32 p) { return p < firstMoved ? early[p] : p + shift; };

    // The records' numbers, each list at once.
    s.product_.appendMapped(o.product_, moved);
    s.tag_.appendMapped(o.tag_, [&](quint32 t) { return tagNumber[t]; });
    s.volumes_.appendMapped(o.volumes_, [](quint32 v) { return v; });
    const size_t before = s.ownAt_.size();
    s.ownAt_.resize(before + n);
    for (size_t r = 0; r < n; ++r) {
        s.ownAt_[before + r] = ownBase + o.ownAt_[r];
    }
    if (firstMoved == quint32(Store::kRecentProducts)) {
        s.recentCount_ = o.recentCount_;
        for (int i = 0; i < o.recentCount_; ++i) {
            s.recentProducts_[i] = moved(o.recentProducts_[i]);
        }
    }
    loaded_ = true;
    ++generation_;
}

bool DocumentIndex::storedAlike(const DocumentIndex& other) const {
    const Store& a = *store_;
    const Store& b = *other.store_;
    const auto sameText = [](const TextBuffer& x, const TextBuffer& y) {
        return x.size() == y.size() &&
               (x.size() == 0 || std::memcmp(x.data(), y.data(), size_t(x.size())) == 0);
    };
    const auto sameBlocks = [&](const auto& x, const auto& y) {  // Blocks or Texts
        return sameText(x.text, y.text) && x.starts == y.starts;
    };
    return loaded_ == other.loaded_ && sameBlocks(a.codes_, b.codes_) &&
           sameBlocks(a.names_, b.names_) && sameBlocks(a.tags_, b.tags_) &&
           sameText(a.own_, b.own_) && a.product_ == b.product_ && a.tag_ == b.tag_ &&
           a.ownAt_ == b.ownAt_ && a.volumes_ == b.volumes_ && a.recentCount_ == b.recentCount_ &&
           std::equal(a.recentProducts_, a.recentProducts_ + a.recentCount_, b.recentProducts_);
}

QByteArray PathCodeNeedle(QByteArrayView code) {
    QByteArray needle;
    needle.reserve(code.size() + 2);
    needle.append('-').append(code).append('-');
    return needle;
}

std::vector<quint32> RecordsWithPathCode(const DocumentIndex& index, QByteArrayView code,
                                         bool firstOnly) {
    return index.recordsWithPathText(PathCodeNeedle(code), firstOnly);
}

std::vector<quint32> DocumentIndex::recordsWithPathText(QByteArrayView needle,
                                                        bool firstOnly) const {
    // One scan of the records' own blocks, one after another in record order; a hit counts
    // when it lies wholly inside a record's path.
    std::vector<quint32> found;
    const qsizetype records = count();
    const char* const all = store_->own_.data();
    const auto total = size_t(store_->own_.size());
    size_t pos = 0;
    qsizetype record = 0;
    while (pos < total && record < records) {
        const char* hit =
            bytescan::find(all + pos, total - pos, needle.data(), size_t(needle.size()));
        if (hit == nullptr) {
            break;
        }
        const auto offset = quint32(hit - all);
        // The last record whose block begins at or before the hit holds it. Hits come close
        // after one another, so gallop forward from the last record before searching by halves.
        qsizetype lo = record;
        qsizetype step = 1;
        while (lo + step < records && store_->ownAt_[size_t(lo + step)] <= offset) {
            lo += step;
            step *= 2;
        }
        qsizetype hi = std::min(records - 1, lo + step);
        while (lo < hi) {
            const qsizetype mid = lo + (hi - lo + 1) / 2;
            if (store_->ownAt_[size_t(mid)] <= offset) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        record = lo;
        const QByteArrayView path = utf8At(record, RecordField::DocumentPath);
        const auto pathBegin = quint32(path.data() - all);
        const auto pathEnd = pathBegin + quint32(path.size());
        if (offset >= pathBegin && offset + quint32(needle.size()) <= pathEnd) {
            found.push_back(quint32(record));
            if (firstOnly) {
                break;
            }
            ++record;
            pos = record < records ? store_->ownAt_[size_t(record)] : total;
        } else if (offset < pathBegin) {
            pos = offset + 1;
        } else {
            // Past the start of the path's last possible place: on with the next record.
            ++record;
            pos = std::max<size_t>(offset + 1,
                                   record < records ? store_->ownAt_[size_t(record)] : total);
        }
    }
    return found;
}

}  // namespace orvane
