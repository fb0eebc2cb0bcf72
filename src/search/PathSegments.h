#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

#include "platform/ByteScan.h"

namespace orvane {

// The format and subformat that a document's relative path carries as dash-separated
// segments, read from the end: "...-<format>-<subformat>-<rest>". Both are restored (tokens
// such as "_slash_" replaced by their characters).
struct PathSegments {
    QString format;
    QString subformat;
};

// The format and subformat segments of a path as it stands (tokens not yet restored): the
// format runs from after the third dash from the end (or from the start) to the second, the
// subformat from there to the last dash. `decodable` is false for a path with fewer than two
// dashes, which carries neither. The one path cut: the search keys, DecodeDocumentPath and the
// catalogue check all take it.
namespace pathcut {
inline qsizetype lastDash(QStringView text) {
    return text.lastIndexOf(u'-');
}
inline qsizetype lastDash(QByteArrayView text) {
    return bytescan::lastIndexOf(text, '-');
}
inline qsizetype underscore(QStringView text, qsizetype from) {
    return text.indexOf(u'_', from);
}
inline qsizetype underscore(QByteArrayView text, qsizetype from) {
    if (from >= text.size()) {
        return -1;
    }
    const void* found = std::memchr(text.data() + from, '_', size_t(text.size() - from));
    return found == nullptr ? -1 : static_cast<const char*>(found) - text.data();
}
}  // namespace pathcut

template <typename View>
struct PathCut {
    View format = {};
    View subformat = {};
    bool decodable = false;
};

template <typename View>
PathCut<View> cutDocumentPath(View path) {
    PathCut<View> cut;
    const qsizetype last = pathcut::lastDash(path);
    if (last < 0) {
        return cut;
    }
    const qsizetype second = pathcut::lastDash(path.first(last));
    if (second < 0) {
        return cut;
    }
    const qsizetype third = pathcut::lastDash(path.first(second));
    cut.format = path.sliced(third + 1, second - third - 1);
    cut.subformat = path.sliced(second + 1, last - second - 1);
    cut.decodable = true;
    return cut;
}

// Every path token opens and closes with an underscore, so a text with fewer than two of them
// holds none: most segments are turned away here without any search.
template <typename View>
bool mayHoldToken(View text) {
    const qsizetype first = pathcut::underscore(text, 0);
    return first >= 0 && pathcut::underscore(text, first + 1) >= 0;
}

// Cuts the format and subformat segments out of a document path. Only the last three dashes
// count; with exactly two dashes the format is everything before the first one, folders
// included. A path with fewer than two dashes (the empty path included) carries neither
// segment and gives two empty texts: such a path simply matches no format or subformat
// criterion, instead of ending the whole search at that record.
PathSegments DecodeDocumentPath(const QString& path);

// Replaces the thirteen path tokens by the characters they stand for, one token after the
// other in a fixed order ("_backslash_", "_slash_", "_TM_", "_RC_", "_more_", "_less_",
// "_voskl_", "_pound_", "_dollar_", "_percent_", "_and_", "_star_", "_quote_"), each exactly
// (letter case counts), left to right without overlaps. Reports its own failures (label
// "RestoreSpecialCharacters") and then gives an empty text.
QString RestoreSpecialCharacters(const QString& text);

}  // namespace orvane
