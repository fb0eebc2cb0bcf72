// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <vector>

#include "catalogue/DocumentRef.h"
#include "search/GenericSort.h"

namespace orvane {

// Where rows that refer to records take their cell texts from. A key is whatever the source
// uses to find a record (the search uses record numbers); cells are asked for only when they
// are shown, read or sorted.
class GridRowSource {
public:
    virtual ~GridRowSource() = default;
    virtual QString cell(quint32 key, int column) const = 0;
    // The same text for reading in passing (a sort reads every row's cell): a source that
    // keeps its texts in memory of its own returns a view of them, valid while the source is
    // unchanged, and saves a string per row. The default puts cell() into scratch.
    virtual QStringView cellView(quint32 key, int column, QString& scratch) const {
        scratch = cell(key, column);
        return scratch;
    }
    // For a source that keeps its texts as UTF-8: the cell's bytes, valid while the source is
    // unchanged, so that a sort reads every row's cell without decoding it into a string.
    // Returns false when it has no such bytes for the cell (the default); cellView then serves.
    virtual bool cellUtf8(quint32 key, int column, QByteArrayView& utf8) const {
        Q_UNUSED(key);
        Q_UNUSED(column);
        Q_UNUSED(utf8);
        return false;
    }

    // The UTF-8 bytes of many cells at once, texts[i] for keys[i], as cellUtf8 gives them (a
    // source can fetch ahead where it knows what it will read); false when the source has no
    // such bytes for the column (the default). A sort may ask from two threads at once.
    virtual bool cellsUtf8(int column, const quint32* keys, size_t count, SortText* texts) const {
        Q_UNUSED(column);
        Q_UNUSED(keys);
        Q_UNUSED(count);
        Q_UNUSED(texts);
        return false;
    }

    // For a column whose cells records share (a product's code or name, a language): how many
    // shared entries there are, each record's cell showing one of them; 0 for a column of the
    // records' own texts (the default). A sort then orders the entries its rows show, once
    // each, instead of every row's text.
    virtual quint32 sharedEntries(int column) const {
        Q_UNUSED(column);
        return 0;
    }
    // The entry (below sharedEntries(column)) whose text the cell of each key shows: entries[i]
    // for keys[i]. Keys with the same entry show the same text.
    virtual void entriesOf(int column, const quint32* keys, size_t count, quint32* entries) const {
        Q_UNUSED(column);
        Q_UNUSED(keys);
        Q_UNUSED(count);
        Q_UNUSED(entries);
    }
    // An entry's text: UTF-8 bytes valid while the source is unchanged, or a string the source
    // puts in scratch.
    virtual SortText entryText(int column, quint32 entry, QString& scratch) const {
        Q_UNUSED(column);
        Q_UNUSED(entry);
        Q_UNUSED(scratch);
        return {};
    }
    // The texts of many entries at once, texts[i] for entries[i], where the source keeps them
    // as UTF-8 (valid while it is unchanged); false when it does not for the column (the
    // default), and entryText serves. A sort may ask from two threads at once.
    virtual bool entryTextsUtf8(int column, const quint32* entries, size_t count,
                                SortText* texts) const {
        Q_UNUSED(column);
        Q_UNUSED(entries);
        Q_UNUSED(count);
        Q_UNUSED(texts);
        return false;
    }
};

// The cells of the results grid. Model rows are the grid's data rows (grid row r is model row
// r - 1); the grid's header row is the horizontal header data; model columns are the grid's
// columns, 0 being the narrow fixed column.
//
// A row costs eight bytes: it is empty, refers to a record of the row source, or refers to one
// text of its own (a row added as tab-separated text keeps that one string and the bounds of
// its pieces). So a million rows take a few megabytes and fill in milliseconds.
class ResultsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;

    explicit ResultsGridModel(QObject* parent = nullptr);
    ~ResultsGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows here are data rows, counted from 0. Callers check the ranges.
    int dataRows() const { return int(rows_.size()); }
    QString text(int row, int column) const;
    // The document a data row shows: the texts of its cells (see gridcolumns), hidden ones
    // included.
    DocumentRef documentAt(int row) const;
    void setText(int row, int column, const QString& text);
    QString header(int column) const { return header_[column]; }
    void setHeader(int column, const QString& text);
    Qt::Alignment alignment(int column) const { return alignment_[column]; }
    void setAlignment(int column, Qt::Alignment alignment);

    // Appends one row whose pieces, cut at each tab, fill columns 0, 1, 2 and on; pieces
    // beyond the last column are dropped.
    void appendText(const QString& text);
    // Appends one row per key, each referring to that record of the row source.
    void appendRecords(const QList<quint32>& keys);
    void removeDataRow(int row);
    // Keeps the first rows, or adds empty rows at the end.
    void resizeDataRows(int rows);
    // Empties every cell, the header included; the number of rows stays.
    void clearTexts();

    // The key of a data row that refers to a record of the row source, else 0.
    quint32 recordKey(int row) const;

    void setRowSource(const GridRowSource* source);
    const GridRowSource* rowSource() const { return source_; }

    // While batching, changes send no signals; ending the batch resets the model once.
    void beginBatch();
    void endBatch();
    bool batching() const { return batching_; }

    // Reorders all rows by the texts of the columns first..last (the first the most
    // significant) in the generic order, ascending or descending. Rows whose keys are equal
    // keep their order.
    void sortRows(int first, int last, bool descending);

private:
    enum class Kind : quint32 { Empty, Record, Own };
    // Four bytes a row: a million rows are a search that matches every record.
    struct Row {
        Kind kind : 2 = Kind::Empty;
        quint32 ref : 30 = 0;  // the record key, or the index of the row's own text
    };
    static constexpr quint32 kMostRef = (1u << 30) - 1;
    struct OwnRow {
        QString text;
        std::array<qint32, kColumns> begin{};
        std::array<qint32, kColumns> end{};
    };

    QString cellText(const Row& row, int column) const;
    // One pass of sortRows: the rows at places order[0], order[1]... (or the rows as they
    // stand, without `order`) sorted by one column; sortedPlaces[i] becomes the index into
    // order of the row that goes to place i.
    void sortColumn(const std::vector<quint32>* order, int column, bool descending,
                    std::vector<quint32>& sortedPlaces) const;
    // The same for a column whose cells the source's records share; false when it has none.
    bool sortShared(const std::vector<quint32>* order, int column, bool descending,
                    std::vector<quint32>& sortedPlaces) const;
    // What the sorts read: the cells of one column, and the entries the rows show.
    class ColumnTexts;
    class EntryTexts;
    QStringView cellView(const Row& row, int column, QString& scratch) const;
    quint32 storeOwn(OwnRow&& own);
    void release(const Row& row);

    std::vector<Row> rows_;
    std::vector<OwnRow> own_;
    std::vector<quint32> freeOwn_;
    std::array<QString, kColumns> header_;
    std::array<Qt::Alignment, kColumns> alignment_{};
    const GridRowSource* source_ = nullptr;
    bool batching_ = false;
};

}  // namespace orvane
