// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/CatalogueFiles.h"
#include "catalogue/IndexLineReader.h"

#include "catalogue/DocumentLocation.h"
#include "catalogue/VolumeMedia.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"

namespace orvane::fulltext {

DocumentLocator catalogueLocator(const QString& homeFolderSetting, const QString& programFolder,
                                 const QStringList& media) {
    // The three settings are copied into the closure, which may outlive the caller's strings.
    return [homeFolderSetting, programFolder, media](
               qint16 volume, const QString& relativePath) -> std::optional<QString> {
        // An unsafe relative path is rejected before any volume is looked up. nullopt also comes
        // back when the volume cannot be located without asking the user.
        if (!isSafeRelativePath(relativePath)) {
            return std::nullopt;
        }
        const std::optional<QString> location = volumeLocationWithoutPrompt(
            homeFolderSetting, programFolder, media, volume, relativePath);
        if (!location) {
            return std::nullopt;
        }
        return locateDocumentFile(*location, relativePath);
    };
}

// The index is cleared before reading. A Failure thrown while it is read comes back as its number
// and description. An empty string means success.
QString loadCatalogueIndex(const QString& home, DocumentIndex& index) {
    index.clear();
    try {
        const QByteArray bytes = readFileBytes(home + u"/norvaviewer.txt");
        // The encoding is detected on the bytes with any byte-order mark still in place; the mark
        // is then cut off before the lines are added.
        const TextEncoding encoding = detectEncoding(bytes);
        AddIndexLines(index, QByteArrayView(bytes).sliced(byteOrderMarkLength(bytes)), encoding);
    } catch (const Failure& failure) {
        return QString::number(failure.number) + u' ' + failure.description;
    }
    return QString();
}

}  // namespace orvane::fulltext
