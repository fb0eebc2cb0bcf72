// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "catalogue/VolumeMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

#include "catalogue/DocumentLocation.h"
#include "platform/Blanks.h"

namespace orvane {

namespace {

// Parents and mount table text set by setMediaPlaces; while set, mountedMedia uses them and reads
// nothing from the machine.
struct MediaPlaces {
    QStringList parents;
    QString mountTable;
};

std::optional<MediaPlaces>& placesSetByTest() {
    static std::optional<MediaPlaces> places;
    return places;
}

// A mount point as the table writes it, with its octal escapes undone.
QString unescapeMountPoint(QStringView field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs a backslash and three more characters; "usb\040stick" becomes "usb
        // stick".
        if (field[i] == u'\\' && i + 3 < field.size()) {
            const QStringView digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            // Non-octal digits, a code of zero or one above 255 leave the backslash as an ordinary
            // character, and the loop goes on with the next one.
            if (ok && digits.size() == 3 && code > 0 && code < 256) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isRemovableType(QStringView type) {
    // Exact, case-sensitive comparison; any type not listed, such as ext4, counts as fixed.
    static const char* const kTypes[] = {"iso9660", "udf",  "vfat", "exfat",
                                         "msdos",   "ntfs", "ntfs3"};
    for (const char* known : kTypes) {
        if (type == QLatin1String(known)) {
            return true;
        }
    }
    return false;
}

bool isFirmwarePlace(const QString& mountPoint) {
    for (const QLatin1String place : {QLatin1String("/boot"), QLatin1String("/efi")}) {
        // The trailing slash keeps "/boot/efi" out while letting "/bootdisk" through.
        if (mountPoint == place || mountPoint.startsWith(place + u'/')) {
            return true;
        }
    }
    return false;
}

// A volume text names one folder of a medium, never a path (the index is outside input).
bool namesOneFolder(const QString& volumeText) {
    // "2" passes; empty text, ".", ".." and anything holding a separator fail, so a volume text
    // cannot lead the search off the medium.
    return !volumeText.isEmpty() && volumeText != u"." && volumeText != u".." &&
           !volumeText.contains(u'/') && !volumeText.contains(u'\\');
}

// The name of the account the program runs as. A program started without a login's
// environment (a service, a kiosk's autostart, some launchers) has no USER or LOGNAME, and one
// started by another may carry that one's: they serve only when the account has no entry.
QString userName() {
#if defined(Q_OS_UNIX)
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit; a fixed 16384 bytes is used then.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* account = nullptr;
    // getpwuid_r returns 0 with a null result when the account has no entry; only a non-empty name
    // is taken.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &account) == 0 &&
        account != nullptr && account->pw_name != nullptr && account->pw_name[0] != '\0') {
        return QFile::decodeName(account->pw_name);
    }
#endif
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        name = qEnvironmentVariable("LOGNAME");
    }
    return name;
}

}  // namespace

QStringList removableMountPoints(QStringView mountTable) {
    QStringList points;
    for (const QStringView line : mountTable.split(u'\n')) {
        // Skipping empty parts makes runs of blanks one separator; field 1 is the mount point and
        // field 2 the type, so "/dev/sr0 /media/u/DISC iso9660 ro 0 0" gives "/media/u/DISC".
        const QList<QStringView> fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 3 || !isRemovableType(fields[2])) {
            continue;
        }
        const QString point = unescapeMountPoint(fields[1]);
        // A point that is not absolute after unescaping is dropped, as is one under a firmware
        // place.
        if (!point.startsWith(u'/') || isFirmwarePlace(point)) {
            continue;
        }
        points.append(point);
    }
    return points;
}

QStringList mediaFolders(const QStringList& parents, const QStringList& mountPoints) {
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        // Cleaning first makes "/media/u/A/" and "/media/u/A" the same entry, so a mount point
        // already found under a parent is not repeated.
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean)) {
            folders.append(clean);
        }
    };
    for (const QString& parent : parents) {
        // An empty QDir path means the current directory, whose subfolders are no media.
        if (parent.isEmpty()) {
            continue;
        }
        const QDir dir(parent);
        for (const QString& name :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
            add(dir.filePath(name));
        }
    }
    for (const QString& point : mountPoints) {
        add(point);
    }
    return folders;
}

QStringList mediaParents() {
    QStringList parents;
    const QString user = userName();
    if (!user.isEmpty()) {
        // For user "u" the order is /media/u, /run/media/u, /media; without a name only /media is
        // searched.
        parents << u"/media/" + user << u"/run/media/" + user;
    }
    parents << QStringLiteral("/media");
    return parents;
}

QStringList mountedMedia() {
    if (const std::optional<MediaPlaces>& set = placesSetByTest()) {
        return mediaFolders(set->parents, removableMountPoints(set->mountTable));
    }
    const QStringList parents = mediaParents();
    QString table;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    // When the table cannot be opened it stays empty and only the parents' folders are found.
    if (mounts.open(QIODevice::ReadOnly)) {
        // The file reports its size as 0: read it to its end.
        table = QString::fromUtf8(mounts.readAll());
    }
    return mediaFolders(parents, removableMountPoints(table));
}

void setMediaPlaces(const QStringList& parents, const QString& mountTable) {
    placesSetByTest() = MediaPlaces{parents, mountTable};
}

void resetMediaPlaces() {
    placesSetByTest().reset();
}

QString findVolumeOnMedia(const QString& volumeText, const QString& relativePath,
                          const QStringList& media, DocumentFinder find) {
    // When the volume text is not one folder name, only each medium's root is tried.
    const bool volumeFolders = namesOneFolder(volumeText);
    for (const QString& medium : media) {
        const QString volumeFolder = medium + u'/' + volumeText;
        // Each medium is tried fully before the next, its volume folder before its root: for media
        // A and B and volume 2 the order is A/2, A, B/2, B.
        if (volumeFolders && !find(volumeFolder, relativePath).isEmpty()) {
            return volumeFolder;
        }
        if (!find(medium, relativePath).isEmpty()) {
            return medium;
        }
    }
    return {};
}

std::optional<QString> volumeLocationWithoutPrompt(const QString& homeFolderSetting,
                                                   const QString& programFolder,
                                                   const QStringList& media, qint16 volume,
                                                   const QString& relativePath) {
    const QString volumeText = QString::number(volume);
    // Volumes 1, 0 and negative ones never reach the media search.
    if (volume <= 1) {
        return lowVolumeLocation(homeFolderSetting, programFolder, volumeText);
    }
    QStringList candidates;
    if (!isBlank(homeFolderSetting)) {
        QString home = homeFolderSetting;
        if (!home.endsWith(u'/')) {
            home += u'/';
        }
        candidates << home + volumeText;
    }
    candidates << insertedVolumeLocation(programFolder, volumeText);
    for (const QString& candidate : candidates) {
        // These candidates need only be existing folders; unlike media, nothing checks that they
        // hold the document. An empty candidate is skipped.
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            return candidate;
        }
    }
    if (!media.isEmpty()) {
        const QString onMedia =
            findVolumeOnMedia(volumeText, relativePath, media, locateDocumentFile);
        if (!onMedia.isEmpty()) {
            return onMedia;
        }
    }
    return std::nullopt;
}

}  // namespace orvane
