#pragma once

#include <QString>

namespace orvane {

// The format and subformat that a document's relative path carries as dash-separated
// segments, read from the end: "...-<format>-<subformat>-<rest>". Both are restored (tokens
// such as "_slash_" replaced by their characters).
struct PathSegments {
    QString format;
    QString subformat;
};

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
