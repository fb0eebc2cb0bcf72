#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

#include "catalogue/DocumentIndex.h"
#include "search/ResultsGridModel.h"

namespace orvane {

// The six criteria of a search, as LoadItems forms them: uppercased texts, "" restricting
// nothing.
struct SearchCriteria {
    QString productCode;
    QString productSku;
    QString productName;
    QString language;
    QString format;
    QString subformat;
};

// The grid's cells of the records: column 0 empty, 1 code, 2 SKU, 3 name, 4 path, 5 language,
// 6 type, 7 volume in decimal. Keys are record numbers (from 1); a key the index does not hold
// reads as empty cells. The same cells as AddItem of the tab-joined row text, except that a
// field holding a tab stays whole in its own cell instead of pushing the later fields (path,
// type, volume) into the wrong columns.
class DocumentRows : public GridRowSource {
public:
    explicit DocumentRows(const DocumentIndex* index = nullptr) : index_(index) {}
    void setIndex(const DocumentIndex* index) { index_ = index; }
    QString cell(quint32 key, int column) const override;
    bool cellUtf8(quint32 key, int column, QByteArrayView& utf8) const override;

private:
    bool holds(quint32 key) const;

    const DocumentIndex* index_;
};

// Uppercases UTF-8 text exactly as QString::toUpper does (the bytes of QString::fromUtf8(text)
// .toUpper().toUtf8()), without a QString per text. Qt maps case character by character, so
// each character of the BMP is asked of QString::toUpper once and its answer kept; ASCII needs no
// asking, and a text with anything else (a character beyond the BMP, bytes that are not valid
// UTF-8) goes through QString whole.
class Utf8UpperCase {
public:
    Utf8UpperCase();
    // Appends the uppercase of `utf8` to `out`.
    void append(QByteArrayView utf8, std::vector<char>& out);

private:
    void appendSlowly(QByteArrayView utf8, std::vector<char>& out);
    // Per BMP code point: the place of its uppercase in bytes_ (shifted left by 4) and its
    // length; 0 while not yet asked.
    std::vector<quint32> known_;
    std::vector<char> bytes_;
};

// Per-record search keys, built once after the index is loaded so that a search is a scan of
// contiguous memory: the uppercased product code, SKU, name and language code, and the
// uppercased format and subformat segments decoded (and restored) from each record's path.
//
// Each kind of key lies in one UTF-8 buffer, the records' keys one after another, each closed
// by a NUL, with a 32-bit start offset per record. A criterion is then found with one memmem
// over the whole buffer; a hit belongs to the record whose key it lies in (a criterion holds no
// NUL, so no hit straddles two keys). UTF-8 matches byte for byte exactly where the texts match
// character for character.
class SearchIndex {
public:
    // Builds the keys of every record of `index`; does nothing when they were built for this
    // index as it stands.
    void build(const DocumentIndex& index);
    bool isBuiltFor(const DocumentIndex& index) const;

    // The numbers (from 1, in index order) of the records that pass all six tests:
    // product code, SKU, name and language contain their criterion; the format (subformat)
    // segment equals its criterion, or the path as stored contains "-", the criterion and "-".
    // `note` is told the statement number of each phase as it begins.
    QList<quint32> match(const SearchCriteria& criteria,
                         const std::function<void(int)>& note = {}) const;

    // The row source over the index the keys were built for.
    const DocumentRows& rows() const { return rows_; }

    // Bytes held by the keys.
    qsizetype memoryHeld() const;

private:
    struct Column {
        std::vector<char> text;       // each record's key followed by a NUL
        std::vector<quint32> starts;  // one per record, then the end
        QByteArrayView key(qsizetype record) const {
            return QByteArrayView(
                text.data() + starts[size_t(record)],
                qsizetype(starts[size_t(record) + 1] - starts[size_t(record)]) - 1);
        }
        // The source text of the last key, when it came straight from a field.
        QByteArrayView lastSource;
        bool hasLastSource = false;

        void clear();
        // True (and the last key appended again) when `source` repeats the last key's source.
        bool repeatLast(QByteArrayView source);
        void appendUpper(QByteArrayView utf8, Utf8UpperCase& upper);
        void appendUpper(const QString& text);
        void finish();
    };

    using Records = std::vector<quint32>;  // 0-based, ascending

    Records containing(const Column& column, QByteArrayView needle) const;
    Records filterContaining(const Records& from, const Column& column,
                             QByteArrayView needle) const;
    Records segmentTest(const Records* from, const Column& segments, QByteArrayView criterion,
                        const Records& pathHits) const;

    const DocumentIndex* source_ = nullptr;
    quint64 generation_ = 0;
    qsizetype count_ = 0;
    Column code_, sku_, name_, language_, format_, subformat_;
    DocumentRows rows_;
};

}  // namespace orvane
