// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "catalogue/ReadingSettings.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

#include "platform/Failure.h"
#include "platform/SettingsStore.h"

namespace orvane {

namespace {

const QString& zoomKey() {
    static const QString name = QStringLiteral("Zoom");
    return name;
}

const QString& recentKey() {
    static const QString name = QStringLiteral("RecentDocuments");
    return name;
}

// A settings file that cannot be read counts as one without the key.
std::optional<QString> readSetting(const QString& key) {
    try {
        return SettingsStore().read(programSettingsSection(), key);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// A field of the list as earlier versions kept it, escaped inside the one stored text.
QString unescapeField(QStringView field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Ordinary characters are copied, and so is a backslash that ends the field, since nothing
        // follows it to escape: "c\" stays "c\".
        if (field[i] != u'\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        // The pre-increment consumes the escaped character so the loop skips it; "\t" gives a tab,
        // "\\" one backslash, and an unknown pair such as "\z" just "z".
        const QChar next = field[++i];
        switch (next.unicode()) {
            case u't':
                out += u'\t';
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            default:
                out += next;
        }
    }
    return out;
}

constexpr qsizetype kFields = 8;

}  // namespace

const QList<int>& zoomLevels() {
    // Must stay in ascending order: nextZoomLevel searches it with upper_bound and lower_bound,
    // and parseZoom keeps the earlier level on a tie.
    static const QList<int> levels{50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
    return levels;
}

int nextZoomLevel(int percent, int direction) {
    const QList<int>& levels = zoomLevels();
    if (direction > 0) {
        // The first level strictly above percent: 100 and 105 both give 110; with none above, the
        // top level is returned, so 300 and 400 both give 300.
        const auto up = std::upper_bound(levels.cbegin(), levels.cend(), percent);
        return up == levels.cend() ? levels.back() : *up;
    }
    if (direction < 0) {
        // The first level not below percent, then the one before it: 100 and 95 give 90, while 50
        // or 40 give 50.
        const auto down = std::lower_bound(levels.cbegin(), levels.cend(), percent);
        return down == levels.cbegin() ? levels.front() : *(down - 1);
    }
    return percent;
}

int parseZoom(const QString& stored) {
    bool ok = false;
    // Blanks around the number are allowed; an empty or non-numeric text, including the one an
    // absent setting reads as, fails and gives 100.
    const long long value = stored.trimmed().toLongLong(&ok);
    if (!ok) {
        return 100;
    }
    const QList<int>& levels = zoomLevels();
    int best = levels.front();
    for (const int level : levels) {
        // Strict comparison keeps the smaller level on a tie: 71 is 4 from both 67 and 75 and
        // gives 67. Values out of range go to the nearest end, 1000 to 300.
        if (std::llabs(value - level) < std::llabs(value - best)) {
            best = level;
        }
    }
    return best;
}

int readZoomSetting() {
    return parseZoom(readSetting(zoomKey()).value_or(QString()));
}

void saveZoomSetting(int percent) {
    SettingsStore().write(programSettingsSection(), zoomKey(), QString::number(percent));
}

QList<QStringList> formatRecentDocuments(const QList<RecentDocument>& documents) {
    QList<QStringList> rows;
    // QList::first needs a count no larger than the list, hence the min; the field order here is
    // the order parseRecentDocuments reads back.
    for (const RecentDocument& d :
         documents.first(std::min<qsizetype>(documents.size(), kMaxRecentDocuments))) {
        rows.append(QStringList{d.folder, d.productCode, d.productSku, d.productName, d.path,
                                d.language, d.type, d.volume});
    }
    return rows;
}

QList<RecentDocument> parseRecentDocuments(const QList<QStringList>& rows) {
    QList<RecentDocument> documents;
    for (const QStringList& fields : rows) {
        if (fields.size() != kFields) {
            continue;
        }
        RecentDocument d{fields[0], fields[1], fields[2], fields[3],
                         fields[4], fields[5], fields[6], fields[7]};
        // A document is named by its file; one without a path is no document.
        if (d.path.isEmpty()) {
            continue;
        }
        documents.append(d);
        // The limit counts only kept documents, so skipped rows use up none of the ten places.
        if (documents.size() == kMaxRecentDocuments) {
            break;
        }
    }
    return documents;
}

QList<RecentDocument> parseRecentDocuments(const QString& stored) {
    QList<QStringList> rows;
    // Escaped tabs and line breaks are still backslash pairs here, so only real separators split;
    // an empty text gives one one-field row, which the count check drops.
    for (const QStringView line : QStringView(stored).split(u'\n')) {
        QStringList fields;
        for (const QStringView field : line.split(u'\t')) {
            fields.append(unescapeField(field));
        }
        rows.append(fields);
    }
    return parseRecentDocuments(rows);
}

QList<RecentDocument> withRecentDocument(QList<RecentDocument> documents,
                                         const RecentDocument& document) {
    // Equality compares all eight fields, folder included, so the same file opened from another
    // catalogue folder stays a separate entry; the oldest entries fall off the end.
    documents.removeAll(document);
    documents.prepend(document);
    if (documents.size() > kMaxRecentDocuments) {
        documents.resize(kMaxRecentDocuments);
    }
    return documents;
}

QList<RecentDocument> recentDocumentsOf(const QList<RecentDocument>& documents,
                                        const QString& folder) {
    QList<RecentDocument> of;
    std::copy_if(documents.cbegin(), documents.cend(), std::back_inserter(of),
                 [&folder](const RecentDocument& d) { return d.folder == folder; });
    return of;
}

QList<RecentDocument> readRecentDocumentsSetting() {
    try {
        const SettingsStore store;
        // A stored table is read as rows; otherwise the key is read as plain text, where an absent
        // key gives empty text and so no documents.
        if (const auto rows = store.readTable(programSettingsSection(), recentKey())) {
            return parseRecentDocuments(*rows);
        }
        // Not a table: absent, or the one text that earlier versions saved.
        return parseRecentDocuments(
            store.read(programSettingsSection(), recentKey()).value_or(QString()));
    } catch (const Failure&) {
        return {};  // a settings file that cannot be read counts as one without the list
    }
}

void saveRecentDocumentsSetting(const QList<RecentDocument>& documents) {
    // Always writes the table form; the single-text form is only ever read.
    SettingsStore().writeTable(programSettingsSection(), recentKey(),
                               formatRecentDocuments(documents));
}

}  // namespace orvane
