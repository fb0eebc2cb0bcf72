#include "catalogue/DocumentIndex.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/HomeFolder.h"
#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "platform/Reports.h"

// How an index line becomes a record. Where a well-formed line has all seven ";::;" separators,
// the cases it leaves open are decided by one simple rule: a field whose closing separator is
// missing stays empty and the line ends there, without a report. So:
//   - a line without any separator (an empty line too) gives a record with every field empty
//     and volume 0;
//   - a line with one separator gives the product code and, as its name, the rest of the line;
//   - a line that lacks its third, fourth, fifth or sixth separator keeps the fields before the
//     gap and leaves that field and all after it empty (volume 0, no conversion, no report);
//   - a line without its seventh separator has an empty SKU; text after it is ignored.
// Positions are counted in UTF-16 code units of the decoded line, from 1.
// The volume reads as an optionally signed decimal whole number with spaces or tabs around it;
// fractions, exponents, grouping and any other form are a type mismatch (13).
// Failures of reading the file itself (it vanished, cannot be opened or read) are reported at
// the opening step (220): the whole file is read there, so no line can fail to be read later.

namespace orvane {

namespace {

constexpr qsizetype kSeparatorLength = 4;
// Positions in a line are 16-bit: a separator found (or a field starting) further in fails.
constexpr qsizetype kLastPosition = std::numeric_limits<qint16>::max();
// A line of at most this many bytes can hold no position past kLastPosition in any encoding
// (a byte never decodes to more than one UTF-16 unit), so its bytes can be cut directly.
constexpr qsizetype kLongestDirectLine = kLastPosition - 1;

void checkPosition(qsizetype zeroBased) {
    if (zeroBased + 1 > kLastPosition) {
        raise(failures::Overflow);
    }
}

qsizetype findSeparator(QStringView line, qsizetype from) {
    return line.indexOf(u";::;", from);
}

qsizetype findSeparator(QByteArrayView line, qsizetype from) {
    const char* data = line.data();
    const qsizetype n = line.size();
#if defined(__SSE2__)
    // Sixteen places at a time, each a separator when its four bytes are ";::;": fields are
    // short, so this finds most separators in its first step, without a call.
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i colon = _mm_set1_epi8(':');
    auto at = [&](qsizetype i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    };
    for (; from + kSeparatorLength - 1 + 16 <= n; from += 16) {
        const __m128i ends = _mm_and_si128(_mm_cmpeq_epi8(at(from), semicolon),
                                           _mm_cmpeq_epi8(at(from + 3), semicolon));
        const __m128i middle =
            _mm_and_si128(_mm_cmpeq_epi8(at(from + 1), colon), _mm_cmpeq_epi8(at(from + 2), colon));
        const auto mask = unsigned(_mm_movemask_epi8(_mm_and_si128(ends, middle)));
        if (mask != 0) {
            return from + qsizetype(__builtin_ctz(mask));
        }
    }
#endif
    for (; from + kSeparatorLength <= n; ++from) {
        if (data[from] == ';' && data[from + 1] == ':' && data[from + 2] == ':' &&
            data[from + 3] == ';') {
            return from;
        }
    }
    return -1;
}

bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // Eight bytes at a time: any high bit is a byte beyond ASCII.
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
            return false;
        }
    }
    for (; p != end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The number of line feeds in `bytes`, as std::count gives it, without widening each byte's
// count to 64 bits: sixteen bytes at a time, counted in bytes for up to 255 steps.
qsizetype countLineFeeds(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    qsizetype count = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const qsizetype steps = std::min<qsizetype>(255, (end - p) / 16);
        __m128i counts = zero;
        for (qsizetype i = 0; i < steps; ++i, p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, lineFeed));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        count += qsizetype(_mm_cvtsi128_si32(sums)) + qsizetype(_mm_extract_epi16(sums, 4));
    }
#endif
    return count + std::count(p, end, '\n');
}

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

// Fields as decoded text (AddIndexLine, and lines too long to cut as bytes).
struct TextSink {
    DocumentIndex& index;
    void text(RecordField field, QStringView value) { index.setLastText(field, value); }
    void volume(QStringView value) { index.setLastVolume(toInt16(value)); }
};

// Fills the last record from one line (see the rules at the top of this file).
template <typename View, typename Sink>
void parseIndexLine(View line, Sink& sink) {
    qsizetype found = findSeparator(line, 0);
    if (found < 0) {
        return;
    }
    checkPosition(found);
    sink.text(RecordField::ProductCode, line.first(found));

    qsizetype start = found + kSeparatorLength;
    checkPosition(start);
    found = findSeparator(line, start);
    if (found < 0) {
        sink.text(RecordField::ProductName, line.sliced(start));
        return;
    }
    checkPosition(found);
    sink.text(RecordField::ProductName, line.sliced(start, found - start));

    // Places 3 to 7: path, language, type, volume, SKU.
    for (int place = 3; place <= 7; ++place) {
        start = found + kSeparatorLength;
        checkPosition(start);
        found = findSeparator(line, start);
        if (found < 0) {
            return;
        }
        checkPosition(found);
        const View field = line.sliced(start, found - start);
        switch (place) {
            case 3:
                sink.text(RecordField::DocumentPath, field);
                break;
            case 4:
                sink.text(RecordField::LanguageCode, field);
                break;
            case 5:
                sink.text(RecordField::DocumentType, field);
                break;
            case 6:
                sink.volume(field);
                break;
            default:
                sink.text(RecordField::ProductSku, field);
                break;
        }
    }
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

// Cuts a short line (see kLongestDirectLine) straight from the file's bytes and appends its
// record in one go. The same rules as parseIndexLine, which tests hold the two to; no position
// check is needed as no position of so short a line can pass the limit.
class DirectLines {
public:
    DirectLines(DocumentIndex& index, TextEncoding encoding)
        : index_(index), western_(encoding == TextEncoding::Windows1252), table_(western()) {}

    void append(QByteArrayView line) {
        QByteArrayView texts[RecordTextFieldCount];
        qint16 volume = 0;
        std::optional<Failure> badVolume;
        cut(line, texts, volume, badVolume);
        if (western_ && !isAscii(line)) {
            // Three bytes of room for each byte of the line, so the fields already converted
            // stay where they are.
            if (converted_.size() < size_t(line.size()) * 3) {
                converted_.resize(size_t(line.size()) * 3);
            }
            char* out = converted_.data();
            for (QByteArrayView& text : texts) {
                if (!isAscii(text)) {
                    char* const begin = out;
                    out = table_.convert(text, out);
                    text = QByteArrayView(begin, out - begin);
                }
            }
        }
        index_.appendRecord(texts, volume);
        if (badVolume) {
            throw *badVolume;  // the record keeps its first five fields
        }
    }

private:
    void cut(QByteArrayView line, QByteArrayView (&texts)[RecordTextFieldCount], qint16& volume,
             std::optional<Failure>& badVolume) const {
        qsizetype found = findSeparator(line, 0);
        if (found < 0) {
            return;
        }
        texts[0] = line.first(found);
        qsizetype start = found + kSeparatorLength;
        found = findSeparator(line, start);
        if (found < 0) {
            texts[1] = line.sliced(start);
            return;
        }
        texts[1] = line.sliced(start, found - start);
        for (int place = 3; place <= 7; ++place) {
            start = found + kSeparatorLength;
            found = findSeparator(line, start);
            if (found < 0) {
                return;
            }
            const QByteArrayView field = line.sliced(start, found - start);
            if (place == 6) {
                if (!plainVolume(field, volume)) {
                    try {
                        volume = toInt16(decodeText(
                            field, western_ ? TextEncoding::Windows1252 : TextEncoding::Utf8));
                    } catch (const Failure& failure) {
                        badVolume = failure;
                        return;
                    }
                }
            } else {
                texts[place < 6 ? place - 1 : int(RecordField::ProductSku)] = field;
            }
        }
    }

    DocumentIndex& index_;
    bool western_;
    const Western& table_;
    std::vector<char> converted_;
};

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

void DocumentIndex::clear() {
    text_.clear();
    ends_.clear();
    volumes_.clear();
    loaded_ = true;
    ++generation_;
}

void DocumentIndex::unload() {
    clear();
    text_.release();
    ends_.shrink_to_fit();
    volumes_.shrink_to_fit();
    loaded_ = false;
}

qsizetype DocumentIndex::memoryHeld() const {
    return qsizetype(size_t(text_.capacity()) + ends_.capacity() * sizeof(quint32) +
                     volumes_.capacity() * sizeof(qint16));
}

void DocumentIndex::appendRecord() {
    const auto end = quint32(text_.size());
    ends_.insert(ends_.end(), RecordTextFieldCount, end);
    volumes_.push_back(0);
    loaded_ = true;
    ++generation_;
}

void DocumentIndex::appendRecord(const QByteArrayView (&texts)[RecordTextFieldCount],
                                 qint16 volume) {
    qsizetype total = 0;
    for (const QByteArrayView& t : texts) {
        total += t.size();
    }
    char* out = text_.grow(total);
    quint32 end = quint32(text_.size() - total);
    const size_t base = ends_.size();
    ends_.resize(base + RecordTextFieldCount);
    for (int k = 0; k < RecordTextFieldCount; ++k) {
        if (!texts[k].isEmpty()) {
            std::memcpy(out, texts[k].data(), size_t(texts[k].size()));
            out += texts[k].size();
            end += quint32(texts[k].size());
        }
        ends_[base + size_t(k)] = end;
    }
    volumes_.push_back(volume);
    loaded_ = true;
    ++generation_;
}

void DocumentIndex::setLastText(RecordField field, QStringView text) {
    setLastUtf8(field, text.toUtf8());
}

void DocumentIndex::setLastUtf8(RecordField field, QByteArrayView utf8) {
    Q_ASSERT(!volumes_.empty());
    const size_t base = ends_.size() - RecordTextFieldCount;
    // Fields come in order, so the buffer still ends where this field begins.
    Q_ASSERT(ends_[base + size_t(field)] == quint32(text_.size()));
    char* out = text_.grow(utf8.size());
    if (!utf8.isEmpty()) {
        std::memcpy(out, utf8.data(), size_t(utf8.size()));
    }
    const auto end = quint32(text_.size());
    std::fill(ends_.begin() + qsizetype(base) + int(field), ends_.end(), end);
    ++generation_;
}

void DocumentIndex::setLastVolume(qint16 volume) {
    Q_ASSERT(!volumes_.empty());
    volumes_.back() = volume;
    ++generation_;
}

void DocumentIndex::reserve(qsizetype records, qsizetype textBytes) {
    ends_.reserve(size_t(records) * RecordTextFieldCount);
    volumes_.reserve(size_t(records));
    text_.reserve(textBytes);
}

void DocumentIndex::squeeze() {
    text_.squeeze();
    // A vector can only shrink by copying: worth it when much of its room went unused.
    if (ends_.capacity() - ends_.size() > ends_.capacity() / 8) {
        ends_.shrink_to_fit();
        volumes_.shrink_to_fit();
    }
}

void AddIndexLine(DocumentIndex& index, const QString& line) {
    index.appendRecord();
    TextSink sink{index};
    parseIndexLine(QStringView(line), sink);
}

void AddIndexLines(DocumentIndex& index, QByteArrayView bytes, TextEncoding encoding) {
    const QByteArrayView body = bytes.sliced(byteOrderMarkLength(bytes));
    // Bytes can be cut directly when each decodes on its own: always in the Western code page,
    // and in UTF-8 when it is valid (a file with a byte-order mark may not be).
    const bool cutBytes = encoding == TextEncoding::Windows1252 ||
                          byteOrderMarkLength(bytes) == 0 || isValidUtf8(body);
    const qsizetype lineEstimate = countLineFeeds(body) + 1;
    index.reserve(index.count() + lineEstimate, index.allText().size() + body.size());

    DirectLines direct(index, encoding);
    TextSink textSink{index};
    QString decoded;
    LineSplitter lines(body);
    QByteArrayView line;
    while (lines.next(line)) {
        if (cutBytes && line.size() <= kLongestDirectLine) {
            direct.append(line);
        } else {
            index.appendRecord();
            decoded.clear();
            appendDecoded(decoded, line, encoding);
            parseIndexLine(QStringView(decoded), textSink);
        }
    }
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
        guard.at(220);
        QByteArray bytes = readFileBytes(path);
        guard.at(260);
        const TextEncoding encoding = detectEncoding(bytes);
        AddIndexLines(index, bytes, encoding);
        guard.at(280);
    });
    // The file's bytes are gone by now, so trimming the store's spare room cannot raise the peak.
    try {
        index.squeeze();
    } catch (const std::bad_alloc&) {
        // Keeping the spare room is harmless.
    }
}

}  // namespace orvane
