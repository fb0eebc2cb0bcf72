#pragma once

#include <QString>
#include <QStringView>

#include "platform/Blanks.h"

namespace orvane {

// Where a catalogue document lies, as plain text rules; nothing here touches a widget.
//
// A volume's documents lie in a folder named by the volume number under a root: the home folder
// or the program's folder. A folder the user picks for a higher volume is that volume's folder
// itself. Paths use "/" throughout; the index was written on Windows, so the relative paths it
// holds use backslashes, which become "/" when a full path is joined.

// Replaces every "//" by "/" in one pass from left to right over pairs that do not overlap, so
// "///" becomes "//".
QString collapseSeparatorPairs(QStringView path);

// The location of a document on volume 1 or lower: the home folder exactly as stored,
// immediately followed by the volume text, with one "/" between them when the stored folder
// does not end with one (a value written by hand); with a blank home folder, the program
// folder, "/" and the volume text, with "//" pairs collapsed.
QString lowVolumeLocation(const QString& homeFolder, const QString& programFolder,
                          const QString& volumeText);

// The location after the user inserted the CD of a higher volume: program folder, "/", volume
// text, with no pairs collapsed.
QString insertedVolumeLocation(const QString& programFolder, const QString& volumeText);

// The texts of the insert-volume prompt and of the folder picker that follows an answer No.
QString volumePromptTitle();
QString volumePromptText(const QString& volumeText);
QString volumePickerTitle(const QString& volumeText);

// The relative path from the index with its backslashes turned into "/".
QString portableRelativePath(const QString& relativePath);

// Location, "/" and the relative path (backslashes made "/"). The "/" is always put in, so a
// location that ends with "/" gives two in a row at the join.
QString joinFullPath(const QString& location, const QString& relativePath);

// "The file <full path> cannot be located."
QString missingFileMessage(const QString& location, const QString& relativePath);

// The relative path is outside input: it must stay inside the location. False for an absolute
// path (a leading "/" or backslash, or a drive letter such as "C:") and for one whose ".."
// components climb above the location.
bool isSafeRelativePath(const QString& relativePath);

// The file a full path names, allowing for catalogues made on Windows, where names match without
// regard to case: the path itself when it names a file; otherwise the path resolved one
// component at a time without regard to case. Empty text when no file is found.
QString resolveFileWithoutCase(const QString& path);

// The existing file for a location and a relative path, or empty text when the relative path is
// refused (see isSafeRelativePath) or no file is there (see resolveFileWithoutCase).
QString locateDocumentFile(const QString& location, const QString& relativePath);

}  // namespace orvane
