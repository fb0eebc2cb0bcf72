// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <limits>

#include "catalogue/DocumentIndex.h"
#include "platform/ByteScan.h"
#include "platform/Failure.h"

// How an index line becomes a record: the one reader of the rules, over a decoded line
// (QStringView, positions in UTF-16 code units) or straight over the file's bytes
// (QByteArrayView). Where a well-formed line has all seven ";::;" separators, the cases it
// leaves open are decided by one simple rule: a field whose closing separator is missing stays
// empty and the line ends there, without a report. So:
//   - a line without any separator (an empty line too) gives a record with every field empty
//     and volume 0;
//   - a line with one separator gives the product code and, as its name, the rest of the line;
//   - a line that lacks its third, fourth, fifth or sixth separator keeps the fields before the
//     gap and leaves that field and all after it empty (volume 0, no conversion, no report);
//   - a line without its seventh separator has an empty SKU; text after it is ignored.
// Positions in a line are 16-bit, counted from 1: a separator found, or a field starting,
// further in fails with 6 (overflow). The volume reads as an optionally signed decimal whole
// number with spaces or tabs around it; fractions, exponents, grouping and any other form are
// a type mismatch (13), a number outside 16 bits an overflow (6). Checks run in the order the
// line is read, so a line fails at its first fault and keeps the fields read before it.

namespace orvane {

inline constexpr int IndexSeparatorCount = 7;
inline constexpr QStringView IndexSeparator = u";::;";
inline constexpr qsizetype IndexLastPosition = std::numeric_limits<qint16>::max();

enum class IndexLineFault {
    None,
    Position,  // a separator or a field's start past IndexLastPosition
    Volume,    // the volume field does not convert
};

// One line's outcome: its fields, or where and why it failed (with the fields read before).
template <typename View>
struct IndexLine {
    View texts[RecordTextFieldCount] = {};
    qint16 volume = 0;
    // The ";::;" separators of the line, counted up to seven whatever the fault.
    int separators = 0;
    IndexLineFault fault = IndexLineFault::None;
    qint32 failure = 0;     // 0, or the failure number of the fault
    qsizetype faultAt = 0;  // the fault's position from 1: the place past the limit, or the
                            // volume field's start
    View volumeText = {};   // the volume field as the line holds it

    bool failed() const { return fault != IndexLineFault::None; }
};

namespace indexline {

inline qsizetype findSeparator(QStringView line, qsizetype from) {
    return line.indexOf(IndexSeparator, from);
}

inline qsizetype findSeparator(QByteArrayView line, qsizetype from) {
    return bytescan::findQuad(line.data(), line.size(), from, ";::;");
}

}  // namespace indexline

// Reads one line (without its line end). `readVolume(field, volume)` converts the volume field,
// giving 0 or the failure number (and leaving `volume` alone on failure). Without
// `checkPositions` no position is checked: for lines too short to hold one past the limit.
template <typename View, typename ReadVolume>
void readIndexLine(View line, IndexLine<View>& out, bool checkPositions, ReadVolume&& readVolume) {
    out = IndexLine<View>();
    constexpr qsizetype kSeparatorLength = 4;
    qsizetype at[IndexSeparatorCount];
    int count = 0;
    for (qsizetype from = 0; count < IndexSeparatorCount; ++count) {
        const qsizetype found = indexline::findSeparator(line, from);
        if (found < 0) {
            break;
        }
        at[count] = found;
        from = found + kSeparatorLength;
    }
    out.separators = count;
    const auto beyond = [&](qsizetype zeroBased) {
        if (checkPositions && zeroBased + 1 > IndexLastPosition) {
            out.fault = IndexLineFault::Position;
            out.failure = failures::Overflow;
            out.faultAt = zeroBased + 1;
            return true;
        }
        return false;
    };

    if (count == 0 || beyond(at[0])) {
        return;
    }
    out.texts[0] = line.first(at[0]);
    qsizetype start = at[0] + kSeparatorLength;
    if (beyond(start)) {
        return;
    }
    if (count == 1) {
        out.texts[1] = line.sliced(start);
        return;
    }
    if (beyond(at[1])) {
        return;
    }
    out.texts[1] = line.sliced(start, at[1] - start);
    // Places 3 to 7: path, language, type, volume, SKU.
    for (int place = 3; place <= IndexSeparatorCount; ++place) {
        start = at[place - 2] + kSeparatorLength;
        if (beyond(start) || count < place || beyond(at[place - 1])) {
            return;
        }
        const View field = line.sliced(start, at[place - 1] - start);
        if (place == 6) {
            out.volumeText = field;
            const qint32 failure = readVolume(field, out.volume);
            if (failure != 0) {
                out.fault = IndexLineFault::Volume;
                out.failure = failure;
                out.faultAt = start + 1;
                return;
            }
        } else {
            out.texts[place < 6 ? place - 1 : int(RecordField::ProductSku)] = field;
        }
    }
}

}  // namespace orvane
