/*
 * Builds the folder of a catalogue volume and the full path of a document in it, then finds that
 * document on disk. The location functions give a volume's folder. joinFullPath appends the
 * index's relative path with its backslashes turned into "/". locateDocumentFile first refuses a
 * relative path that would leave the location, then resolves the joined path, matching each
 * component without regard to case when the exact spelling is missing. The prompt and picker
 * functions only build strings.
 */
#include "catalogue/DocumentLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/TextFile.h"

namespace orvane {

// Worked case: "a///b" copies "a", then the "/" at 1 swallows the "/" at 2, then the "/" at 3 is
// copied because "b" follows, giving "a//b".
QString collapseSeparatorPairs(QStringView path) {
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        out += path[i];
        if (path[i] == u'/' && i + 1 < path.size() && path[i + 1] == u'/') {
            ++i;  // the pair's second "/" goes; the next pair starts after it
        }
    }
    return out;
}

QString lowVolumeLocation(const QString& homeFolder, const QString& programFolder,
                          const QString& volumeText) {
    // Example: program folder "/opt/app/" and volume "2" join to "/opt/app//2", which collapses to
    // "/opt/app/2".
    if (isBlank(homeFolder)) {
        return collapseSeparatorPairs(QString(programFolder + u'/' + volumeText));
    }
    // A folder written by hand may lack its final "/": join with one.
    if (!homeFolder.endsWith(u'/')) {
        return homeFolder + u'/' + volumeText;
    }
    // A folder saved through BrowseForFolder ends with "/", so "/srv/cat/" and "1" give
    // "/srv/cat/1".
    return homeFolder + volumeText;
}

QString insertedVolumeLocation(const QString& programFolder, const QString& volumeText) {
    // No collapsing here, so a program folder ending with "/" gives "//" at the join.
    return programFolder + u'/' + volumeText;
}

QString volumePromptTitle() {
    return QStringLiteral("Action required");
}

QString volumePromptText(const QString& volumeText) {
    return u"Please insert CD Volume # " + volumeText +
           u" then Press 'Yes' to view this file before continuing. " +
           u" If the file is at another location, answer 'No' to this dialog and " +
           u" select the location from of CD Volume # " + volumeText +
           u" from the screen that follows this message.";
}

QString volumePickerTitle(const QString& volumeText) {
    return u"Select location of ZadUza documents on CD Volume # " + volumeText;
}

QString portableRelativePath(const QString& relativePath) {
    QString path = relativePath;
    // A leading backslash becomes a leading "/", which isSafeRelativePath then refuses as
    // absolute.
    path.replace(u'\\', u'/');
    return path;
}

QString joinFullPath(const QString& location, const QString& relativePath) {
    return location + u'/' + portableRelativePath(relativePath);
}

QString missingFileMessage(const QString& location, const QString& relativePath) {
    return u"The file " + joinFullPath(location, relativePath) + u" cannot be located.";
}

bool isSafeRelativePath(const QString& relativePath) {
    const QString path = portableRelativePath(relativePath);
    if (path.startsWith(u'/')) {
        return false;
    }
    // "C:" alone is absolute enough: on Windows it names a drive, never a folder of the CD.
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) {
        return false;
    }
    // depth counts the components below the location that have been entered. Example "a/../../b":
    // "a" gives 1, the first ".." gives 0, and the second ".." at 0 is refused. Empty parts from
    // "//" and "." leave depth unchanged.
    int depth = 0;
    for (const QStringView part : QStringView(path).split(u'/')) {
        if (part.isEmpty() || part == u".") {
            continue;
        }
        if (part == u"..") {
            if (depth == 0) {
                return false;
            }
            --depth;
        } else {
            ++depth;
        }
    }
    return true;
}

namespace {

// An empty folder stands for the working directory, so the name alone is the path.
QString childPath(const QString& folder, QStringView name) {
    if (folder.isEmpty()) {
        return name.toString();
    }
    if (folder.endsWith(u'/')) {
        return folder + name;
    }
    return folder + u'/' + name;
}

// The entry of the folder whose name equals the name without regard to case, of the wanted
// kind; empty text when there is none. Entries are taken in name order, so the choice among
// names that differ only in case is always the same.
QString findWithoutCase(const QString& folder, QStringView name, bool wantFolder) {
    // An empty folder lists the working directory, matching childPath's rule for relative paths.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QDir::Filters kind = wantFolder ? QDir::Dirs : QDir::Files;
    const QStringList entries =
        dir.entryList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (QStringView(entry).compare(name, Qt::CaseInsensitive) == 0) {
            return childPath(folder, entry);
        }
    }
    return {};
}

}  // namespace

QString resolveFileWithoutCase(const QString& path) {
    // The exact spelling is tried before any directory is listed.
    if (FileExists(path)) {
        return path;
    }
    if (path.isEmpty()) {
        return {};
    }
    // Skipping empty parts drops the "//" that joinFullPath can produce; a leading "/" is kept
    // through the starting value of current.
    const QList<QStringView> parts = QStringView(path).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return {};
    }
    QString current = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        const bool last = i + 1 == parts.size();
        const QString exact = childPath(current, part);
        // "." and ".." are taken as written; as the last component they name no file, so nothing
        // is found.
        if (part == u"." || part == u"..") {
            if (last) {
                return {};
            }
            current = exact;
            continue;
        }
        // A middle component must be an existing folder and the last one an existing file.
        // Example: for "/srv/c/1/DOC.rtf" with "doc.rtf" on disk, the exact check fails and the
        // listing of "/srv/c/1" yields "/srv/c/1/doc.rtf".
        if (last ? FileExists(exact) : QFileInfo(exact).isDir()) {
            current = exact;
            continue;
        }
        // Later components are then built on the spelling found on disk.
        current = findWithoutCase(current, part, !last);
        if (current.isEmpty()) {
            return {};
        }
    }
    return current;
}

QString locateDocumentFile(const QString& location, const QString& relativePath) {
    // The path is refused before the disk is touched.
    if (!isSafeRelativePath(relativePath)) {
        return {};
    }
    return resolveFileWithoutCase(joinFullPath(location, relativePath));
}

}  // namespace orvane
