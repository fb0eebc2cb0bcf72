// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/PackedNumbers.h"

namespace orvane {

// The text fields of a record, in the order an index line gives them (the volume, the sixth
// field of a line, is held apart as a number).
enum class RecordField : int {
    ProductCode = 0,
    ProductName,
    DocumentPath,
    LanguageCode,
    DocumentType,
    ProductSku,
};
inline constexpr int RecordTextFieldCount = 6;

// One parsed index line, as a plain value.
struct DocumentRecord {
    QString ProductCode;
    QString ProductName;
    QString DocumentPath;
    QString LanguageCode;
    QString DocumentType;
    qint16 Volume = 0;
    QString ProductSku;

    bool operator==(const DocumentRecord&) const = default;
};

// The ordered store of the catalogue's records, numbered from 1 in file order. It is either
// never loaded or loaded (possibly empty).
//
// A catalogue can hold a million records, so the store keeps no strings per record, and no
// text twice where it can tell cheaply that it repeats. A record's six texts lie in three
// places: its product (code and name), which the sheets of a product share; its tags
// (language code and document type), which come from a small set and are kept once each; and
// its own block (path and SKU). A block is the two lengths (7 bits a byte, the high bit telling
// that more follow) and then the two texts, as UTF-8. A product's code and name are not a
// block: the codes lie end to end in one text and the names in another, each found by where it
// begins and where the next begins, so that a search of the codes reads the codes alone. A
// record holds the numbers of its product and tags, where its own block begins, and its volume.
// Readers get QStrings (or the raw UTF-8) per field.
class DocumentIndex {
public:
    DocumentIndex() = default;
    // A copy shares the records until either changes; it may be read on another thread.
    DocumentIndex(const DocumentIndex&) = default;
    DocumentIndex& operator=(const DocumentIndex&) = default;

    bool isLoaded() const { return loaded_; }

    // The last record number. Raises 9 (subscript out of range) while never loaded.
    qint32 LastRecord() const;
    // The number of records; 0 while never loaded.
    qint32 count() const { return qint32(store_->volumes_.size()); }

    // Raise 9 for a number outside 1..count().
    DocumentRecord record(qint32 number) const;
    QString text(qint32 number, RecordField field) const;
    QByteArrayView utf8(qint32 number, RecordField field) const;
    qint16 volume(qint32 number) const;

    // Without range checks, for walks that know their numbers are valid (0-based).
    QByteArrayView utf8At(qsizetype index, RecordField field) const {
        const auto r = size_t(index);
        switch (field) {
            case RecordField::ProductCode:
                return store_->codes_.at(store_->product_[r]);
            case RecordField::ProductName:
                return store_->names_.at(store_->product_[r]);
            case RecordField::DocumentPath:
                return blockText(store_->own_.data() + store_->ownAt_[r], false);
            case RecordField::LanguageCode:
                return store_->tags_.first(store_->tag_[r]);
            case RecordField::DocumentType:
                return store_->tags_.second(store_->tag_[r]);
            case RecordField::ProductSku:
                return blockText(store_->own_.data() + store_->ownAt_[r], true);
        }
        return {};
    }
    // Asks the processor ahead for what utf8At reads of a record's path and SKU: first where
    // its block begins, some records later the block itself.
    void prefetchOwnPlace(qsizetype index) const {
        __builtin_prefetch(store_->ownAt_.data() + index);
    }
    void prefetchOwn(qsizetype index) const {
        __builtin_prefetch(store_->own_.data() + store_->ownAt_[size_t(index)]);
    }
    qint16 volumeAt(qsizetype index) const {
        const quint32 n = store_->volumes_[size_t(index)];
        return qint16(qint32(n >> 1) ^ -qint32(n & 1));
    }

    // What records share, for scans that look at each shared text once: the number of a
    // record's product (its code and name) and of its tags (its language code and type), each
    // below productCount() (tagCount()), and their texts. Two records with the same number
    // have the same texts; the same texts may still have two numbers.
    quint32 productAt(qsizetype index) const { return store_->product_[size_t(index)]; }
    quint32 productCount() const { return store_->codes_.count(); }
    // Calls visit(index, productAt(index)) for each index from `from` up to `to`.
    template <typename Visit>
    void forEachProductAt(qsizetype from, qsizetype to, Visit visit) const {
        store_->product_.forEach(size_t(from), size_t(to),
                                 [&](size_t i, quint32 product) { visit(qsizetype(i), product); });
    }
    QByteArrayView productCode(quint32 product) const { return store_->codes_.at(product); }
    QByteArrayView productName(quint32 product) const { return store_->names_.at(product); }
    // Asks the processor ahead for what productCode and productName read: first where the
    // product's texts begin, some products later the texts themselves. With a field
    // (ProductCode or ProductName), for that text alone.
    void prefetchProductPlace(quint32 product) const {
        prefetchProductPlace(product, RecordField::ProductCode);
        prefetchProductPlace(product, RecordField::ProductName);
    }
    void prefetchProduct(quint32 product) const {
        prefetchProduct(product, RecordField::ProductCode);
        prefetchProduct(product, RecordField::ProductName);
    }
    void prefetchProductPlace(quint32 product, RecordField field) const {
        __builtin_prefetch(productTexts(field).starts.data() + product);
    }
    void prefetchProduct(quint32 product, RecordField field) const {
        const Texts& texts = productTexts(field);
        __builtin_prefetch(texts.text.data() + texts.starts[product]);
    }
    // Sets found[p] to 1 for each product p from `first` up to `end` whose code (or name, with
    // `names`) holds `needle` as bytescan::containsUpperCased reads it; leaves the others. One
    // scan over the codes alone (or the names), many times faster than one call per short text.
    void markProductsHoldingUpperCased(QByteArrayView needle, bool names, quint32 first,
                                       quint32 end, std::vector<qint8>& found) const;
    quint32 tagsAt(qsizetype index) const { return store_->tag_[size_t(index)]; }
    quint32 tagCount() const { return store_->tags_.count(); }
    QByteArrayView tagLanguage(quint32 tags) const { return store_->tags_.first(tags); }
    QByteArrayView tagType(quint32 tags) const { return store_->tags_.second(tags); }

    // Drops every record; the store is loaded from then on.
    void clear();
    // Back to never loaded (the state at process start).
    void unload();

    // Changes with every change of the records, so keys built from them know when to rebuild.
    quint64 generation() const { return generation_; }

    // Bytes held by the store's buffers (their capacity, resident or not).
    qsizetype memoryHeld() const;

    // Appends a record: its six texts (valid UTF-8, field order) and volume.
    void appendRecord(const QByteArrayView (&texts)[RecordTextFieldCount], qint16 volume);
    void reserve(qsizetype records, qsizetype textBytes);
    // Gives back room reserved for a load and not used.
    void squeeze();
    // Moves the records of `other` (filled by appendRecord) after this one's, with the same
    // numbers and the same stored bytes as appending them one by one with appendRecord would
    // give, but with their texts copied in bulk, each part of `other`'s memory given back as
    // soon as it is copied (so the move needs little more than the two stores). `other` is
    // empty after. Raises what appendRecord raises, leaving this store to be emptied.
    void appendRecords(DocumentIndex&& other);
    // True when both hold the same records stored alike: the same texts, blocks and numbers,
    // byte for byte (not the room reserved, nor how the tags are looked up).
    bool storedAlike(const DocumentIndex& other) const;

    // The records (0-based, ascending) whose path holds `text`; with `firstOnly`, the first.
    std::vector<quint32> recordsWithPathText(QByteArrayView text, bool firstOnly) const;

private:
    // A growable byte buffer. It grows with realloc, which moves large blocks by remapping
    // pages instead of copying them, and it leaves its spare room untouched (so not resident).
    class TextBuffer {
    public:
        TextBuffer() = default;
        TextBuffer(const TextBuffer&) = delete;
        TextBuffer& operator=(const TextBuffer&) = delete;
        ~TextBuffer();
        const char* data() const { return data_; }
        qsizetype size() const { return size_; }
        qsizetype capacity() const { return capacity_; }
        // Raises 7 (out of memory) when the room cannot be had or passes 32-bit offsets.
        char* grow(qsizetype bytes);
        void reserve(qsizetype bytes);
        void clear() { size_ = 0; }
        void truncate(qsizetype size) { size_ = std::min(size_, size); }
        void release();
        void squeeze();

    private:
        void reallocate(qsizetype capacity);
        char* data_ = nullptr;
        qsizetype size_ = 0;
        qsizetype capacity_ = 0;
    };

    // Where the first (or second) text of the block at `block` lies.
    static QByteArrayView blockText(const char* block, bool second) {
        const auto* p = reinterpret_cast<const unsigned char*>(block);
        quint32 first = *p++;
        if (first >= 0x80) [[unlikely]] {
            p = readLongLength(p, first);
        }
        quint32 other = *p++;
        if (other >= 0x80) [[unlikely]] {
            p = readLongLength(p, other);
        }
        const char* text = reinterpret_cast<const char*>(p);
        return second ? QByteArrayView(text + first, qsizetype(other))
                      : QByteArrayView(text, qsizetype(first));
    }
    // Reads on a length whose first byte (taken already, in `length`) has its high bit set.
    static const unsigned char* readLongLength(const unsigned char* p, quint32& length);
    // Appends a block of two texts to `buffer`; gives where it begins.
    static quint32 appendBlock(TextBuffer& buffer, QByteArrayView first, QByteArrayView second);

    // Numbered texts end to end, without lengths: text k runs from starts[k] up to
    // starts[k + 1] (starts holds one more than there are texts, the end of the last).
    struct Texts {
        TextBuffer text;
        std::vector<quint32> starts{0};
        quint32 count() const { return quint32(starts.size() - 1); }
        QByteArrayView at(quint32 k) const {
            return {text.data() + starts[k], qsizetype(starts[k + 1] - starts[k])};
        }
        bool holds(quint32 k, QByteArrayView t) const;
        // Raises 7 (out of memory), leaving the texts as they were.
        void append(QByteArrayView t);
        // Drops the texts from the k-th on.
        void truncate(quint32 k);
        void clear();
    };

    // Numbered blocks: a block's number finds where it begins.
    struct Blocks {
        TextBuffer text;
        std::vector<quint32> starts;
        quint32 count() const { return quint32(starts.size()); }
        QByteArrayView first(quint32 k) const { return blockText(text.data() + starts[k], false); }
        QByteArrayView second(quint32 k) const { return blockText(text.data() + starts[k], true); }
        quint32 append(QByteArrayView a, QByteArrayView b);
        bool holds(quint32 k, QByteArrayView a, QByteArrayView b) const;
        void clear();
    };

    quint32 productFor(QByteArrayView code, QByteArrayView name);
    // Appends a product; raises as Texts::append does, leaving the products as they were.
    quint32 appendProduct(QByteArrayView code, QByteArrayView name);
    quint32 tagsFor(QByteArrayView language, QByteArrayView type);

    // The records' data. Copies of an index share it until one of them changes (which then
    // takes data of its own first), so a copy can be read on another thread while this one is
    // loaded again.
    struct Store {
        Texts codes_;  // per product
        Texts names_;  // per product
        Blocks tags_;
        TextBuffer own_;
        PackedNumbers product_;       // per record
        PackedNumbers tag_;           // per record
        std::vector<quint32> ownAt_;  // per record: where its own block begins in own_
        PackedNumbers volumes_;       // per record, as zigzag (0, -1, 1, -2 ... as 0, 1, 2, 3)
        // The products appended last (a catalogue lists a product's sheets together), newest
        // first; and the tags known by their texts (hashed, open addressing, number + 1 per
        // slot).
        static constexpr int kRecentProducts = 4;
        quint32 recentProducts_[kRecentProducts] = {};
        int recentCount_ = 0;
        std::vector<quint32> tagSlots_;
    };
    const Texts& productTexts(RecordField field) const {
        return field == RecordField::ProductName ? store_->names_ : store_->codes_;
    }
    // Whether another copy reads this index's data.
    bool shared() const;
    // Gives this index data of its own before it changes them.
    void detach();

    bool loaded_ = false;
    quint64 generation_ = 0;
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
};

// The records (0-based, ascending) whose path, as stored, holds `code` between two dashes: the
// text "-CODE-" lying wholly inside the path. With `firstOnly`, the first such record only.
std::vector<quint32> RecordsWithPathCode(const DocumentIndex& index, QByteArrayView code,
                                         bool firstOnly = false);
// The needle RecordsWithPathCode looks for: "-CODE-".
QByteArray PathCodeNeedle(QByteArrayView code);

}  // namespace orvane
