// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace orvane {

// Volumes of a catalogue on mounted media (CDs, DVDs, USB sticks). Nothing here touches a
// widget or asks the user anything.
//
// A medium is a folder that stands for one mounted medium: on Linux a disc is mounted in a
// folder directly under /media/<user>, /run/media/<user> or /media, or wherever the mount
// table says. A medium holds a volume either as the volume's folder (medium/2/...) or as the volume
// itself, the documents at its root (a CD that is volume 2).

// The mount points of removable file systems (iso9660, udf, vfat, exfat, msdos, ntfs, ntfs3) in
// the text of a mount table as /proc/self/mounts gives it: one mount a line, "device mount-point
// type options dump pass", with a blank, tab, line break and backslash in the mount point written
// as \040, \011, \012 and \134. Mount points under /boot and /efi (the firmware's partition) are
// left out, and lines that are too short are skipped. In the table's order.
QStringList removableMountPoints(QStringView mountTable);

// The media to look on: the folders directly under each of `parents`, in name order (parents
// that do not exist give none), then `mountPoints`; each folder once, in that order.
QStringList mediaFolders(const QStringList& parents, const QStringList& mountPoints);

// Where the desktop mounts media for the user who runs the program: /media/<user>,
// /run/media/<user> and /media, <user> being the account's name (the environment's USER, else
// LOGNAME, only when the account has none).
QStringList mediaParents();

// The media mounted on this machine: mediaFolders() over mediaParents() and the removable mount
// points of /proc/self/mounts. A test can set other parents and another mount table text with
// setMediaPlaces().
QStringList mountedMedia();
void setMediaPlaces(const QStringList& parents, const QString& mountTable);
void resetMediaPlaces();

// The existing file for a location and a relative path, or empty text; the document location
// rules give it (locateDocumentFile).
using DocumentFinder = QString (*)(const QString& location, const QString& relativePath);

// The location of volume `volumeText` on the first medium that holds the document at
// `relativePath` (the index's relative path): for each medium in order, its folder named by the
// volume ("<medium>/<volume>") when the document lies under it, else the medium itself when the
// document lies at its root. Empty text when no medium holds it. `find` tells whether a
// location holds the document. Example:
//
//     const QString location =
//         findVolumeOnMedia(u"2"_s, u"SDS\\a.rtf"_s, mountedMedia(), locateDocumentFile);
QString findVolumeOnMedia(const QString& volumeText, const QString& relativePath,
                          const QStringList& media, DocumentFinder find);

// The location of a record's volume found without asking anybody, by the viewer's rules: volume
// 1 and lower where the viewer opens them (lowVolumeLocation: the home folder as stored, else
// the program's folder); a higher volume in its folder under the home folder (a copied CD) or
// beside the program, the first that exists, else on the first of `media` that holds the
// document at `relativePath`. Nothing when a higher volume is in none of those places.
std::optional<QString> volumeLocationWithoutPrompt(const QString& homeFolderSetting,
                                                   const QString& programFolder,
                                                   const QStringList& media, qint16 volume,
                                                   const QString& relativePath);

}  // namespace orvane
