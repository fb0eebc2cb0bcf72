// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

#include "catalogue/DocumentIndex.h"
#include "platform/PackedNumbers.h"
#include "search/ResultsGridModel.h"

namespace orvane {

// The six criteria of a search. As match() takes them (LoadItems forms them so): uppercased
// texts, "" restricting nothing; the search panel gives them as typed and shown.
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
    bool cellsUtf8(int column, const quint32* keys, size_t count, SortText* texts) const override;
    // The code and name columns share the index's products, the language and type columns its
    // tags, the volume column the 65,536 volumes; one entry more stands for the empty cells of
    // keys the index does not hold.
    quint32 sharedEntries(int column) const override;
    void entriesOf(int column, const quint32* keys, size_t count, quint32* entries) const override;
    SortText entryText(int column, quint32 entry, QString& scratch) const override;
    bool entryTextsUtf8(int column, const quint32* entries, size_t count,
                        SortText* texts) const override;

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

// What a search needs beyond the store, built once after the index is loaded: the format and
// subformat segments decoded (and restored) from each record's path, uppercased. A catalogue
// has few distinct segments, so each is kept once and a record holds the numbers of its two.
//
// The contains tests need no copies: they read the store's texts, a text shared by records
// (a product's code and name, a language code) once, and compare the uppercase of each text
// with the criterion. The uppercase of an ASCII text is taken while it is scanned (its letters
// a-z as A-Z); any other text is uppercased by Utf8UpperCase first. UTF-8 matches byte for byte
// exactly where the texts match character for character.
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
    // The distinct uppercased segments of one kind, and each record's number among them.
    struct Segments {
        std::vector<char> text;       // the keys one after another
        std::vector<quint32> starts;  // one per key, then the end
        PackedNumbers numbers;        // per record
        quint32 count() const { return quint32(starts.size() - 1); }
        QByteArrayView key(quint32 k) const {
            return QByteArrayView(text.data() + starts[k], qsizetype(starts[k + 1] - starts[k]));
        }
        quint32 of(qsizetype record) const { return numbers[size_t(record)]; }
        void clear();
    };

    // How each product's code and name read beside their ASCII fold (letters a-z as A-Z,
    // every other byte as it stands), one byte per product: kCodeOther (kNameOther) where the
    // uppercase is something else (an accented letter in lower case, a ß), kCodeAscii
    // (kNameAscii) where it even holds ASCII letters the text does not (ß as SS, ı as I). A
    // scan that folds ASCII as it reads finds exactly what the uppercase holds in every text
    // of neither kind, and an ASCII criterion in every text of the first kind alone; the other
    // texts a search uppercases as it goes (so no copy of them is kept).
    enum ProductCase : quint8 { kCodeOther = 1, kNameOther = 2, kCodeAscii = 4, kNameAscii = 8 };
    void buildProductCases(const DocumentIndex& index);

    using Records = std::vector<quint32>;  // 0-based, ascending

    const DocumentIndex* source_ = nullptr;
    quint64 generation_ = 0;
    qsizetype count_ = 0;
    Segments format_, subformat_;
    std::vector<quint8> productCases_;
    DocumentRows rows_;
};

}  // namespace orvane
