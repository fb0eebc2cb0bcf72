// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The reading aids' settings, "Zoom" and "RecentDocuments" beside HomeFolder: read out of any
// settings file, and saved and read back.
//
// Input: a selector byte, then NUL-separated pieces. Selector bit 0 set: the pieces' bytes
// joined again are a whole settings file, which is read. Otherwise the pieces are a zoom text
// and the eight fields of a recent document, which are saved over a file holding other settings.
// Properties:
//   - the zoom read is always one of the levels;
//   - the list read, from the settings file or from the one text earlier versions stored,
//     holds at most ten documents, each with a path, and reads back the same after it is
//     written out again;
//   - a saved level and a saved list read back as they were saved;
//   - saving leaves every other line of the file as it was, HomeFolder first of all.

#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

#include "catalogue/HomeFolder.h"
#include "catalogue/ReadingSettings.h"
#include "platform/Failure.h"
#include "platform/SettingsStore.h"

using namespace orvane;

namespace {

const QByteArray kOtherContent =
    "; kept by hand\n[Settings]\nHomeFolder=/srv/catalogue/\nOther = untouched value\n"
    "[Last]\nZoom=7\nRecentDocuments=x\n";

QStringList linesWithout(const QString& path, const QStringList& keys) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const bool ours = std::any_of(keys.cbegin(), keys.cend(), [&](const QString& key) {
            return text.startsWith(key + u'=', Qt::CaseInsensitive);
        });
        if (!ours && !text.isEmpty()) {
            kept.append(text);
        }
    }
    return kept;
}

// The list as its table's text, for a report.
QString describe(const QList<RecentDocument>& list) {
    QStringList rows;
    for (const QStringList& row : formatRecentDocuments(list)) {
        rows.append(row.join(u'|'));
    }
    return rows.join(u'\n');
}

void checkList(const QList<RecentDocument>& list, const QString& source) {
    if (list.size() > kMaxRecentDocuments) {
        fuzz::broken("more than ten recent documents", source);
    }
    for (const RecentDocument& d : list) {
        if (d.path.isEmpty()) {
            fuzz::broken("a recent document without a path", source);
        }
    }
    if (parseRecentDocuments(formatRecentDocuments(list)) != list) {
        fuzz::broken("the list did not read back after writing", source);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const QByteArrayView rest = fuzz::bytesOf(data + 1, size - 1);
    const QString settings = SettingsStore::defaultPath();
    QDir().mkpath(settings.section(u'/', 0, -2));

    if ((data[0] & 1) != 0) {
        fuzz::writeBytes(settings, rest);
        const int zoom = readZoomSetting();
        if (!zoomLevels().contains(zoom)) {
            fuzz::broken("a zoom that is no level", QString::number(zoom));
        }
        const QString stored = QString::fromUtf8(rest);
        checkList(readRecentDocumentsSetting(), stored);
        checkList(parseRecentDocuments(stored), stored);
        if (!zoomLevels().contains(parseZoom(stored))) {
            fuzz::broken("parseZoom gave no level", stored);
        }
        return 0;
    }

    const QList<QByteArray> parts = rest.toByteArray().split('\0');
    const auto part = [&](qsizetype k) {
        return k < parts.size() ? QString::fromUtf8(parts[k]) : QString();
    };
    fuzz::writeBytes(settings, kOtherContent);
    const QStringList keys{QStringLiteral("Zoom"), QStringLiteral("RecentDocuments")};
    const QStringList before = linesWithout(settings, keys);

    const int zoom = parseZoom(part(0));
    const RecentDocument document{part(1), part(2), part(3), part(4),
                                  part(5), part(6), part(7), part(8)};
    QList<RecentDocument> list = withRecentDocument(readRecentDocumentsSetting(), document);
    try {
        saveZoomSetting(zoom);
        saveRecentDocumentsSetting(list);
    } catch (const Failure& f) {
        fuzz::broken("saving failed", QString::number(f.number));
    }
    if (readZoomSetting() != zoom) {
        fuzz::broken("the zoom did not read back", QString::number(zoom));
    }
    if (document.path.isEmpty()) {
        list.removeAll(document);
    }
    if (readRecentDocumentsSetting() != list) {
        fuzz::broken("the list did not read back", describe(list));
    }
    if (linesWithout(settings, keys) != before || GetHomeFolderSetting() != u"/srv/catalogue/") {
        fuzz::broken("saving changed other settings", describe(list));
    }
    return 0;
}
