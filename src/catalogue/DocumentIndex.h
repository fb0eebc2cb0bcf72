#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

#include "platform/Failure.h"
#include "platform/TextFile.h"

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
// A catalogue can hold a million records, so the store keeps no strings per record: every
// field's text lies in one shared UTF-8 buffer, one record's six texts after another, and each
// record holds six 32-bit end offsets and its volume. Readers get QStrings (or the raw UTF-8)
// per field.
class DocumentIndex {
public:
    bool isLoaded() const { return loaded_; }

    // The last record number. Raises 9 (subscript out of range) while never loaded.
    qint32 LastRecord() const;
    // The number of records; 0 while never loaded.
    qint32 count() const { return qint32(volumes_.size()); }

    // Raise 9 for a number outside 1..count().
    DocumentRecord record(qint32 number) const;
    QString text(qint32 number, RecordField field) const;
    QByteArrayView utf8(qint32 number, RecordField field) const;
    qint16 volume(qint32 number) const;

    // Without range checks, for walks that know their numbers are valid (0-based).
    QByteArrayView utf8At(qsizetype index, RecordField field) const {
        const size_t k = size_t(index) * RecordTextFieldCount + size_t(field);
        const quint32 begin = k == 0 ? 0 : ends_[k - 1];
        return QByteArrayView(text_.data() + begin, qsizetype(ends_[k] - begin));
    }
    // The whole text buffer and the six end offsets per record, for building search keys.
    QByteArrayView allText() const { return QByteArrayView(text_.data(), text_.size()); }
    const quint32* fieldEnds() const { return ends_.data(); }
    qint16 volumeAt(qsizetype index) const { return volumes_[size_t(index)]; }

    // Drops every record; the store is loaded from then on.
    void clear();
    // Back to never loaded (the state at process start).
    void unload();

    // Changes with every change of the records, so keys built from them know when to rebuild.
    quint64 generation() const { return generation_; }

    // Bytes held by the store's buffers (their capacity, resident or not).
    qsizetype memoryHeld() const;

    // Appending. A new record starts with every text empty and volume 0; its fields are then set
    // in field order (a field may be skipped, never set after a later one).
    void appendRecord();
    void setLastText(RecordField field, QStringView text);
    // `utf8` must be valid UTF-8.
    void setLastUtf8(RecordField field, QByteArrayView utf8);
    void setLastVolume(qint16 volume);
    // Appends a whole record at once: its six texts (valid UTF-8, field order) and volume.
    void appendRecord(const QByteArrayView (&texts)[RecordTextFieldCount], qint16 volume);
    void reserve(qsizetype records, qsizetype textBytes);
    // Gives back room reserved for a load and not used.
    void squeeze();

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
        void release();
        void squeeze();

    private:
        void reallocate(qsizetype capacity);
        char* data_ = nullptr;
        qsizetype size_ = 0;
        qsizetype capacity_ = 0;
    };

    bool loaded_ = false;
    quint64 generation_ = 0;
    TextBuffer text_;
    std::vector<quint32> ends_;  // RecordTextFieldCount per record
    std::vector<qint16> volumes_;
};

// Appends a record for one index line (without its line end) and fills it from the line.
// Raises 13 or 6 for a bad volume and 6 for a position beyond 32,767; the record stays in the
// store with the fields set before the failure.
void AddIndexLine(DocumentIndex& index, const QString& line);

// Appends a record for each line of a data file's bytes (after any byte-order mark), exactly as
// AddIndexLine would for each decoded line, but straight from the bytes. `encoding` is what
// detectEncoding gives for the bytes. Stops at the first failure, raising it, with the failing
// line's record kept.
void AddIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding);

// A line that failed, as the line reader saw it.
struct IndexLineFailure {
    qint64 line = 0;          // from 1
    Failure failure;          // its number and description
    bool atPosition = false;  // a position past 32,767 (else the volume did not convert)
    qsizetype length = 0;     // the decoded line's length in characters (UTF-16 code units)
    QString volume;           // the volume field as the line holds it
};

// What reading on past failing lines tells, line by line.
struct IndexLinesReport {
    // Per line: its number of ";::;" separators (up to 7).
    std::vector<quint8> separators;
    std::vector<IndexLineFailure> failures;
};

// As AddIndexLines, but reading on to the end: every line becomes its record (line n record n),
// a failing line keeping the fields read before its failure, and every line's outcome goes to
// `report`. Raises only what is no line's fault (running out of memory).
void ReadIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding,
                    IndexLinesReport& report);

// The records (0-based, ascending) whose path, as stored, holds `code` between two dashes: the
// text "-CODE-" lying wholly inside the path. With `firstOnly`, the first such record only.
std::vector<quint32> RecordsWithPathCode(const DocumentIndex& index, QByteArrayView code,
                                         bool firstOnly = false);
// The needle RecordsWithPathCode looks for: "-CODE-".
QByteArray PathCodeNeedle(QByteArrayView code);

// Start-up's loader: reads "norvaviewer.txt" of the home folder into the index. First calls
// `showSearching` (which shows "Searching..." in the status bar and the message label and
// repaints). Reports every failure itself ("in  LoadRecs ") and a missing file with its own
// message; never raises. After a failure the records read so far stay.
void LoadRecs(DocumentIndex& index, const std::function<void()>& showSearching);

}  // namespace orvane
