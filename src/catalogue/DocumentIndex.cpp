// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/DocumentIndex.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "catalogue/HomeFolder.h"
#include "catalogue/IndexLine.h"
#include "platform/ByteScan.h"
#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "platform/Reports.h"
#include "platform/Utf8.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

// The rules of an index line are in catalogue/IndexLine.h. Failures of reading the file itself
// (it vanished, cannot be opened or read) are reported at the opening step (220): the whole
// file is read there, so no line can fail to be read later.

namespace orvane {

namespace {

// A line of at most this many bytes can hold no position past the limit in any encoding (a
// byte never decodes to more than one UTF-16 unit), so its bytes can be cut directly.
constexpr qsizetype kLongestDirectLine = IndexLastPosition - 1;

// Each Windows-1252 byte as UTF-8: the bytes of decodeText(byte).toUtf8(), taken from decodeText
// itself so that the two cannot differ. A byte of the code page is a character on its own, so a
// text converts byte by byte.
struct Western {
    char utf8[256][3];
    quint8 length[256];

    Western() {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray bytes =
                decodeText(QByteArrayView(&byte, 1), TextEncoding::Windows1252).toUtf8();
            Q_ASSERT(bytes.size() >= 1 && bytes.size() <= 3);
            length[b] = quint8(bytes.size());
            std::memcpy(utf8[b], bytes.data(), size_t(bytes.size()));
        }
    }

    // Writes the UTF-8 of `bytes` at `out` (room for three bytes each); gives the end.
    char* convert(QByteArrayView bytes, char* out) const {
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                *out++ = c;
            } else {
                std::memcpy(out, utf8[b], 3);
                out += length[b];
            }
        }
        return out;
    }
};

const Western& western() {
    static const Western table;
    return table;
}

// The volume's plain form ([blanks][sign]1-5 digits[blanks], in range) read without building a
// string. False for anything else, which then goes through the one conversion (toInt16), so
// both ways give the same value or the same failure.
bool plainVolume(QByteArrayView value, qint16& volume) {
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    const qsizetype firstDigit = i;
    int magnitude = 0;
    while (i < n && i - firstDigit < 6 && value[i] >= '0' && value[i] <= '9') {
        magnitude = magnitude * 10 + (value[i] - '0');
        ++i;
    }
    const qsizetype digits = i - firstDigit;
    while (i < n && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    const int number = negative ? -magnitude : magnitude;
    if (i != n || digits == 0 || digits > 5 || number < std::numeric_limits<qint16>::min() ||
        number > std::numeric_limits<qint16>::max()) {
        return false;
    }
    volume = qint16(number);
    return true;
}

// Appends the record of a line read as text: its fields stored as UTF-8.
void appendTextRecord(DocumentIndex& index, const IndexLine<QStringView>& read) {
    QByteArray utf8[RecordTextFieldCount];
    QByteArrayView views[RecordTextFieldCount];
    for (int k = 0; k < RecordTextFieldCount; ++k) {
        utf8[k] = read.texts[k].toUtf8();
        views[k] = utf8[k];
    }
    index.appendRecord(views, read.volume);
}

qint32 readTextVolume(QStringView field, qint16& volume) {
    try {
        volume = toInt16(field);
        return 0;
    } catch (const Failure& failure) {
        return failure.number;
    }
}

// Reads lines into the store, one record per line: short lines straight from the file's bytes
// (see kLongestDirectLine), when each byte decodes on its own, and all others decoded first.
class LineReader {
public:
    LineReader(DocumentIndex& index, TextEncoding encoding, bool cutBytes)
        : index_(index),
          encoding_(encoding),
          western_(encoding == TextEncoding::Windows1252),
          cutBytes_(cutBytes),
          table_(western()) {}

    // Lines from now on are read in this encoding, their bytes cut directly or not.
    void setMode(TextEncoding encoding, bool cutBytes) {
        encoding_ = encoding;
        western_ = encoding == TextEncoding::Windows1252;
        cutBytes_ = cutBytes;
    }

    // Appends the record of one line; true when the line failed.
    bool read(QByteArrayView line) {
        line_ = line;
        direct_ = cutBytes_ && line.size() <= kLongestDirectLine;
        if (direct_) {
            readIndexLine(line, bytes_, false, [this](QByteArrayView field, qint16& volume) {
                if (plainVolume(field, volume)) {
                    return qint32(0);
                }
                return readTextVolume(decodeText(field, encoding_), volume);
            });
            appendBytes();
            return bytes_.failed();
        }
        decoded_.clear();
        appendDecoded(decoded_, line, encoding_);
        readIndexLine(QStringView(decoded_), text_, true, readTextVolume);
        appendText();
        return text_.failed();
    }

    // Of the last line read.
    int separators() const { return direct_ ? bytes_.separators : text_.separators; }
    qint32 failureNumber() const { return direct_ ? bytes_.failure : text_.failure; }
    IndexLineFailure failure(qint64 number) const {
        IndexLineFailure failure;
        failure.line = number;
        failure.failure = makeFailure(failureNumber());
        if (direct_) {
            failure.atPosition = bytes_.fault == IndexLineFault::Position;
            failure.length = decodeText(line_, encoding_).size();
            failure.volume = decodeText(bytes_.volumeText, encoding_);
        } else {
            failure.atPosition = text_.fault == IndexLineFault::Position;
            failure.length = decoded_.size();
            failure.volume = text_.volumeText.toString();
        }
        return failure;
    }

private:
    void appendBytes() {
        QByteArrayView(&texts)[RecordTextFieldCount] = bytes_.texts;
        if (western_ && !bytescan::isAscii(line_)) {
            // Three bytes of room for each byte of the line, so the fields already converted
            // stay where they are.
            if (converted_.size() < size_t(line_.size()) * 3) {
                converted_.resize(size_t(line_.size()) * 3);
            }
            char* out = converted_.data();
            for (QByteArrayView& text : texts) {
                if (!bytescan::isAscii(text)) {
                    char* const begin = out;
                    out = table_.convert(text, out);
                    text = QByteArrayView(begin, out - begin);
                }
            }
        }
        index_.appendRecord(texts, bytes_.volume);
    }

    void appendText() { appendTextRecord(index_, text_); }

    DocumentIndex& index_;
    TextEncoding encoding_;
    bool western_;
    bool cutBytes_;
    const Western& table_;
    std::vector<char> converted_;
    QString decoded_;
    QByteArrayView line_;
    bool direct_ = false;
    IndexLine<QByteArrayView> bytes_;
    IndexLine<QStringView> text_;
};

void readLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding,
               IndexLinesReport* report) {
    const QByteArrayView body = bytes.sliced(byteOrderMarkLength(bytes));
    // Bytes can be cut directly when each decodes on its own: always in the Western code page,
    // and in UTF-8 when it is valid (a file with a byte-order mark may not be).
    const bool cutBytes = encoding == TextEncoding::Windows1252 ||
                          byteOrderMarkLength(bytes) == 0 || isValidUtf8(body);
    const qsizetype lineEstimate = bytescan::count(body, '\n') + 1;
    index.reserve(index.count() + lineEstimate, body.size());

    LineReader reader(index, encoding, cutBytes);
    LineSplitter lines(body);
    QByteArrayView line;
    for (qint64 number = 1; lines.next(line); ++number) {
        const bool failed = reader.read(line);
        if (report != nullptr) {
            report->separators.push_back(quint8(reader.separators()));
        }
        if (failed) {
            if (report == nullptr) {
                raise(reader.failureNumber());  // the record keeps the fields read before
            }
            report->failures.push_back(reader.failure(number));
        }
    }
}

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

bool DocumentIndex::Blocks::holds(quint32 k, QByteArrayView a, QByteArrayView b) const {
    const auto same = [](QByteArrayView x, QByteArrayView y) {
        return x.size() == y.size() &&
               (x.isEmpty() || std::memcmp(x.data(), y.data(), size_t(x.size())) == 0);
    };
    return same(first(k), a) && same(second(k), b);
}

void DocumentIndex::markProductsHoldingUpperCased(QByteArrayView needle, bool names, quint32 first,
                                                  quint32 end, std::vector<qint8>& found) const {
    const Blocks& products = store_->products_;
    const std::vector<quint32>& starts = products.starts;
    end = std::min(end, quint32(starts.size()));
    if (needle.isEmpty() || first >= end) {
        return;
    }
    const char* const base = products.text.data();
    const size_t size = end < starts.size() ? starts[end] : size_t(products.text.size());
    size_t from = starts[first];
    size_t product = first;
    while (from < size) {
        const char* hit = bytescan::findUpperCased(base + from, size - from, needle.data(),
                                                   size_t(needle.size()));
        if (hit == nullptr) {
            break;
        }
        const auto at = quint32(hit - base);
        // The product whose block the hit lies in: the last one beginning at or before it.
        product = size_t(std::upper_bound(starts.begin() + qsizetype(product),
                                          starts.begin() + qsizetype(end), at) -
                         starts.begin()) -
                  1;
        const QByteArrayView field =
            names ? products.second(quint32(product)) : products.first(quint32(product));
        const size_t fieldStart = size_t(field.data() - base);
        const size_t fieldEnd = fieldStart + size_t(field.size());
        if (at < fieldStart) {
            from = fieldStart;  // in the lengths, or in the code when names are asked for
        } else if (at + size_t(needle.size()) <= fieldEnd) {
            found[product] = 1;
            from = product + 1 < end ? starts[product + 1] : size;
        } else {
            // Past the field, or across its end: no place in it is left that could hold all
            // of the needle.
            from = product + 1 < end ? starts[product + 1] : size;
        }
    }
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
        if (s.products_.holds(k, code, name)) {
            // Move it to the front, so a product listed again is found first.
            std::memmove(s.recentProducts_ + 1, s.recentProducts_, size_t(i) * sizeof(quint32));
            s.recentProducts_[0] = k;
            return k;
        }
    }
    const quint32 k = s.products_.append(code, name);
    constexpr int kept = Store::kRecentProducts;
    std::memmove(s.recentProducts_ + 1, s.recentProducts_,
                 size_t(std::min(s.recentCount_, kept - 1)) * sizeof(quint32));
    s.recentProducts_[0] = k;
    s.recentCount_ = std::min(s.recentCount_ + 1, kept);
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
        s.products_.clear();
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
    size_t bytes =
        size_t(s.products_.text.capacity() + s.tags_.text.capacity() + s.own_.capacity());
    for (const std::vector<quint32>* v :
         {&s.products_.starts, &s.tags_.starts, &s.ownAt_, &s.tagSlots_}) {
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
    for (TextBuffer* buffer : {&s.products_.text, &s.tags_.text, &s.own_}) {
        buffer->squeeze();
    }
    // A vector can only shrink by copying: worth it when much of its room went unused.
    if (s.ownAt_.capacity() - s.ownAt_.size() > s.ownAt_.capacity() / 8) {
        s.ownAt_.shrink_to_fit();
        for (PackedNumbers* numbers : {&s.product_, &s.tag_, &s.volumes_}) {
            numbers->shrink_to_fit();
        }
    }
    s.products_.starts.shrink_to_fit();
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
        s.products_.text.size() + o.products_.text.size() > limit) {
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
        const quint32 found = productFor(o.products_.first(p), o.products_.second(p));
        if (p == early.size()) {
            early.push_back(found);
        }
    }
    const auto firstMoved = quint32(early.size());
    const quint32 shift = s.products_.count() - firstMoved;
    if (o.products_.count() > firstMoved) {
        const quint32 from = o.products_.starts[firstMoved];
        const qsizetype bytes = o.products_.text.size() - qsizetype(from);
        const auto base = quint32(s.products_.text.size());
        copyReleasing(s.products_.text.grow(bytes), o.products_.text.data() + from, bytes, release);
        s.products_.starts.reserve(s.products_.starts.size() + o.products_.count() - firstMoved);
        for (quint32 k = firstMoved; k < o.products_.count(); ++k) {
            s.products_.starts.push_back(base + (o.products_.starts[k] - from));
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
    const auto sameBlocks = [&](const Blocks& x, const Blocks& y) {
        return sameText(x.text, y.text) && x.starts == y.starts;
    };
    return loaded_ == other.loaded_ && sameBlocks(a.products_, b.products_) &&
           sameBlocks(a.tags_, b.tags_) && sameText(a.own_, b.own_) && a.product_ == b.product_ &&
           a.tag_ == b.tag_ && a.ownAt_ == b.ownAt_ && a.volumes_ == b.volumes_ &&
           a.recentCount_ == b.recentCount_ &&
           std::equal(a.recentProducts_, a.recentProducts_ + a.recentCount_, b.recentProducts_);
}

namespace {

// The line ends that may end a block of a file read in blocks: the place after the last line
// end in `bytes`, 0 for none. A CR as the very last byte may be the first half of a CR LF, so it
// waits for the next block. Only bytes from `from` on are new; none before them ends a line.
qsizetype blockLinesEnd(QByteArrayView bytes, qsizetype from) {
    for (qsizetype i = bytes.size() - 1; i >= std::max<qsizetype>(0, from - 1); --i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size())) {
            return i + 1;
        }
    }
    return 0;
}

}  // namespace

namespace {

// What reading a part of the index file came to.
struct PartOutcome {
    qint32 failure = 0;         // the first failing line's failure (its record kept); 0: none
    bool utf8 = true;           // every byte of the part is UTF-8
    bool nonAsciiRead = false;  // lines with bytes past ASCII were read
    bool stopped = false;       // told to stop before its end
};

// Where a part of the file lies, and what is known of the file around it.
struct FilePart {
    qint64 begin = 0;
    qint64 end = -1;             // -1: the file's end
    bool byteOrderMark = false;  // the file has one (told for a part that starts later)
    qint64 room = 0;             // the bytes to reserve room in the store for
};

// Reads the lines of one part of the file (which begins at a line's start and ends at a line's
// end or the file's) into `index`, a block of `blockSize` bytes at a time, and stops at the
// first failing line. Raises only what is no line's fault (reading, running out of memory).
void readPart(DocumentIndex& index, FileBlocks& file, const FilePart& part, qsizetype blockSize,
              const std::function<void(int)>& at, const std::atomic<bool>* stop,
              PartOutcome& outcome) {
    // Until the whole part has been read, nobody knows whether it is all UTF-8: the lines are
    // read as UTF-8 while every byte so far is, and the moment one is not, the part is read in
    // the Western code page instead (from its start again, unless all read so far was ASCII,
    // which both read alike). A file with a byte-order mark stays UTF-8; from its first byte
    // that is not, its lines are decoded (each bad byte a replacement character) instead of cut.
    bool started = false;
    bool checking = true;
    bool nonAsciiRead = false;
    utf8::StreamCheck check;
    bool byteOrderMark = part.byteOrderMark;
    LineReader reader(index, TextEncoding::Utf8, !byteOrderMark || part.begin == 0);
    QByteArray pending;  // read and not yet cut into lines
    qsizetype seen = 0;  // of those, the bytes already checked and looked at for line ends
    qint64 position = part.begin;
    pending.reserve(blockSize + 1024);
    if (part.begin > 0) {
        file.seek(part.begin);
    }
    const auto read = [&](QByteArray& out) {
        qsizetype most = blockSize;
        if (part.end >= 0) {
            if (position >= part.end) {
                return false;
            }
            most = qsizetype(std::min<qint64>(most, part.end - position));
        }
        const qsizetype before = out.size();
        bool more = false;
        try {
            more = file.read(out, most);
        } catch (...) {
            index.clear();  // as when the file could not be read at all
            throw;
        }
        position += out.size() - before;
        return more;
    };
    const auto notUtf8 = [&]() -> bool {  // true when the part must be read again
        checking = false;
        if (byteOrderMark) {
            reader.setMode(TextEncoding::Utf8, false);
            return false;
        }
        reader.setMode(TextEncoding::Windows1252, true);
        return nonAsciiRead;
    };
    const auto finish = [&] {
        outcome.utf8 = checking;
        outcome.nonAsciiRead = nonAsciiRead;
    };

    // Back to the part's start, to read it again in the Western code page.
    const auto startAgain = [&] {
        index.clear();
        file.seek(part.begin);
        position = part.begin;
        pending.clear();
        seen = 0;
        started = false;
    };
    // Feeds the check the bytes not read yet, up to the first that is not UTF-8; true when the
    // whole part is UTF-8.
    const auto restIsUtf8 = [&]() -> bool {
        QByteArray rest;
        bool again = true;
        while (again && check.valid()) {
            rest.clear();
            again = read(rest);
            check.feed(rest);
        }
        return check.finish();
    };

    for (bool more = true; more;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            outcome.stopped = true;
            return;
        }
        at(220);
        more = read(pending);
        if (!started) {
            if (part.begin == 0) {
                if (more && pending.size() < 3) {
                    continue;  // the byte-order mark may not be whole yet
                }
                byteOrderMark = byteOrderMarkLength(pending) > 0;
                if (byteOrderMark) {
                    pending.remove(0, 3);
                }
            }
            started = true;
            // Room for the records: as many as the first block's line ends promise, and more,
            // which costs nothing while it is not written.
            const qsizetype ends =
                std::max(bytescan::count(pending, '\n'), bytescan::count(pending, '\r'));
            const double perByte = pending.isEmpty() ? 0.0 : double(ends) / double(pending.size());
            const qint64 total = std::max<qint64>(part.room, pending.size());
            index.reserve(qsizetype(double(total) * perByte * 1.25) + 1024, qsizetype(total));
        }
        if (checking) {
            check.feed(QByteArrayView(pending).sliced(seen));
            if ((!check.valid() || (!more && !check.finish())) && notUtf8()) {
                startAgain();
                more = true;
                continue;
            }
        }
        const qsizetype end = more ? blockLinesEnd(pending, seen) : pending.size();
        seen = pending.size();
        if (end == 0) {
            continue;
        }
        const QByteArrayView lines = QByteArrayView(pending).first(end);
        if (!nonAsciiRead && !bytescan::isAscii(lines)) {
            nonAsciiRead = true;
        }
        at(260);
        LineSplitter splitter(lines);
        QByteArrayView line;
        bool readAgain = false;
        while (splitter.next(line)) {
            if (reader.read(line)) {
                // While the rest of the part is unread its encoding is not known yet, and the
                // failing line and its record may read otherwise in the Western code page:
                // the rest is checked first, and the part read again if it is not UTF-8.
                if (checking && more && !restIsUtf8() && notUtf8()) {
                    readAgain = true;
                    break;
                }
                outcome.failure = reader.failureNumber();  // the record keeps the fields read
                finish();
                return;
            }
        }
        if (readAgain) {
            startAgain();
            more = true;
            continue;
        }
        pending.remove(0, end);
        seen -= end;
    }
    finish();
}

// Where the file's second part begins: just after the first LF at or after `from`; -1 when
// there is none, or no line after it. The file is back at its start after.
qint64 secondPartStart(FileBlocks& file, qint64 from) {
    QByteArray bytes;
    file.seek(from);
    qint64 at = from;
    while (true) {
        bytes.clear();
        if (!file.read(bytes, qsizetype(1) << 16)) {
            break;
        }
        const qsizetype lf = bytes.indexOf('\n');
        if (lf >= 0) {
            at += lf + 1;
            file.rewind();
            return at < file.size() ? at : -1;
        }
        at += bytes.size();
    }
    file.rewind();
    return -1;
}

// Reads the file in two parts on two threads (see IndexLoadSplit). True when done, raising
// what the load raises; false (with `index` empty and the file at its start) when it is to be
// read on one thread.
bool readInTwo(DocumentIndex& index, FileBlocks& file, const QString& path, qsizetype blockSize,
               const std::function<void(int)>& at, const IndexLoadSplit& split) {
    const qint64 size = file.size();
    if (size < std::max<qint64>(split.twoThreadsFrom, 2) ||
        std::thread::hardware_concurrency() == 1) {
        return false;
    }
    FilePart first{0, -1, false, size};
    FilePart second{-1, -1, false, 0};
    try {
        QByteArray start;
        file.read(start, 3);
        second.byteOrderMark = byteOrderMarkLength(start) > 0;
        file.rewind();
        second.begin = secondPartStart(
            file, split.cutFrom >= 0 ? std::min(split.cutFrom, size) : size / 20 * 9);
    } catch (...) {
        return false;  // reading on one thread meets whatever failed here again
    }
    if (second.begin <= 0) {
        return false;
    }
    first.end = second.begin;
    second.room = size - second.begin;

    DocumentIndex secondIndex;
    PartOutcome secondOutcome;
    std::exception_ptr secondError;
    std::atomic<bool> stop{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                FileBlocks again(path);
                if (again.size() != size) {
                    raise(failures::DeviceIoError);  // not the file this one has open
                }
                secondIndex.clear();
                readPart(
                    secondIndex, again, second, blockSize, [](int) {}, &stop, secondOutcome);
            } catch (...) {
                secondError = std::current_exception();
            }
        });
    } catch (...) {
        return false;  // no thread to be had
    }
    // Stops and waits for the second part's thread on every way out.
    struct Join {
        std::thread& worker;
        std::atomic<bool>& stop;
        void operator()(bool now) {
            if (now) {
                stop.store(true, std::memory_order_relaxed);
            }
            if (worker.joinable()) {
                worker.join();
            }
        }
        ~Join() { (*this)(true); }
    } join{worker, stop};
    const auto oneThread = [&] {
        join(true);
        secondIndex.unload();
        index.clear();
        file.rewind();
        return false;
    };

    PartOutcome firstOutcome;
    try {
        readPart(index, file, first, blockSize, at, nullptr, firstOutcome);
    } catch (...) {
        return oneThread();  // out of memory or a failure to read: again on one thread
    }
    if (firstOutcome.failure != 0) {
        // The first failing line of the file. The records before it read as in the whole
        // file's encoding unless this part, all UTF-8 itself, read bytes past ASCII, and the
        // second part may be what shows that the file is not UTF-8.
        join(true);
        if (second.byteOrderMark || !firstOutcome.utf8 || !firstOutcome.nonAsciiRead) {
            raise(firstOutcome.failure);
        }
        return oneThread();
    }
    join(false);
    if (secondError || secondOutcome.stopped) {
        return oneThread();
    }
    // The file is UTF-8 when both parts are; a part that read bytes past ASCII as UTF-8 in a
    // file that is not would read otherwise.
    if (!second.byteOrderMark && firstOutcome.utf8 != secondOutcome.utf8 &&
        ((firstOutcome.utf8 && firstOutcome.nonAsciiRead) ||
         (secondOutcome.utf8 && secondOutcome.nonAsciiRead))) {
        return oneThread();
    }
    try {
        index.appendRecords(std::move(secondIndex));
    } catch (...) {
        return oneThread();
    }
    secondIndex.unload();
    if (secondOutcome.failure != 0) {
        at(260);
        raise(secondOutcome.failure);
    }
    return true;
}

}  // namespace

void LoadIndexFile(DocumentIndex& index, const QString& path, qsizetype blockSize,
                   const std::function<void(int)>& note, const IndexLoadSplit& split) {
    const std::function<void(int)> at = [&](int statement) {
        if (note) {
            note(statement);
        }
    };
    blockSize = std::max<qsizetype>(blockSize, 1);
    at(220);
    FileBlocks file(path);
    index.clear();
    if (readInTwo(index, file, path, blockSize, at, split)) {
        return;
    }
    PartOutcome outcome;
    readPart(index, file, FilePart{0, -1, false, file.size()}, blockSize, at, nullptr, outcome);
    if (outcome.failure != 0) {
        raise(outcome.failure);
    }
}

void AddIndexLine(DocumentIndex& index, const QString& line) {
    IndexLine<QStringView> read;
    readIndexLine(QStringView(line), read, true, readTextVolume);
    appendTextRecord(index, read);
    if (read.failed()) {
        raise(read.failure);
    }
}

void AddIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding) {
    readLines(index, bytes, encoding, nullptr);
}

void ReadIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding,
                    IndexLinesReport& report) {
    readLines(index, bytes, encoding, &report);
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

void LoadRecs(DocumentIndex& index, const std::function<void()>& showSearching) {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  LoadRecs "));
    guard.attempt([&] {
        guard.at(110);
        if (showSearching) {
            showSearching();
        }
        guard.at(114);
        const QString folder = GetHomeFolder();
        guard.at(118);
        const QString path = folder + u"/norvaviewer.txt";
        if (!FileExists(path)) {
            showMessage(u"Index file (norvaviewer.txt) not found. Looking for it in " + folder +
                        u". The Application is not properly installed.");
            return;
        }
        guard.at(200);
        index.clear();
        guard.at(210);
        LoadIndexFile(index, path, kIndexBlockSize, [&](int statement) { guard.at(statement); });
        guard.at(280);
    });
    // The last block is gone by now, so trimming the store's spare room cannot raise the peak.
    try {
        index.squeeze();
    } catch (const std::bad_alloc&) {
        // Keeping the spare room is harmless.
    }
}

}  // namespace orvane
