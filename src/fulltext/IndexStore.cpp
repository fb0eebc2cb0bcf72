// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/IndexStore.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace orvane::fulltext {

QString defaultIndexFolder(const QString& home) {
    // XDG_CACHE_HOME is used only when it is absolute; otherwise the folder is ~/.cache.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        cache = QDir::homePath() + u"/.cache";
    }
    return indexFolderIn(cache + u"/orvane", home);
}

QString indexFolderIn(const QString& folder, const QString& home) {
    const QFileInfo info(home);
    // canonicalFilePath is empty when the path does not exist, so the cleaned absolute path is
    // used instead.
    QString absolute = info.canonicalFilePath();
    if (absolute.isEmpty()) {
        absolute = QDir::cleanPath(info.absoluteFilePath());
    }
    QString name = QFileInfo(absolute).fileName();
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u'.') {
            c = u'_';
        }
    }
    if (name.isEmpty() || name.startsWith(u'.')) {
        // An empty name or one starting with '.' gets "catalogue" in front, so the folder is
        // neither nameless nor hidden.
        name.prepend(u"catalogue");
    }
    // The first 12 hex digits of the path's SHA-1 keep two homes with the same last folder name
    // apart: "/a/My Cat" gives "My_Cat-" followed by those digits.
    const QByteArray hash =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return folder + u'/' + name.left(60) + u'-' + QString::fromLatin1(hash);
}

QString prebuiltIndexFolder(const QString& home) {
    return home + u"/fulltext";
}

}  // namespace orvane::fulltext
