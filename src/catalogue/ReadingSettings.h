// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// The reading aids' own settings, kept in the settings file's section "Settings" beside
// HomeFolder under keys of their own ("Zoom", "RecentDocuments"). Reading never fails: a value
// that is missing, unreadable or out of range reads as the default. Saving raises the store's
// failure when the file cannot be written.

// Zoom levels in percent, smallest first; 100 is the document as written.
const QList<int>& zoomLevels();
// The next level up (direction > 0) or down from the given one, staying at the ends.
int nextZoomLevel(int percent, int direction);
// The level a stored text gives: the nearest level to a whole number, else 100.
int parseZoom(const QString& stored);
int readZoomSetting();
void saveZoomSetting(int percent);

// A document opened from the results grid: what its row held, and the catalogue folder it was
// opened from (GetHomeFolder at the time).
struct RecentDocument {
    QString folder;
    QString productCode;
    QString productSku;
    QString productName;
    QString path;
    QString language;
    QString type;
    QString volume;

    bool operator==(const RecentDocument&) const = default;
};

constexpr int kMaxRecentDocuments = 10;

// The list as the settings store keeps it, and back: a table with one row per document, its
// eight fields in the order above. Rows that do not read as a document (eight fields, a path)
// are left out; at most ten documents are kept either way.
QList<QStringList> formatRecentDocuments(const QList<RecentDocument>& documents);
QList<RecentDocument> parseRecentDocuments(const QList<QStringList>& rows);
// The list as earlier versions kept it: one text, a line per document, its fields
// tab-separated, with backslash, tab and line breaks inside a field escaped. Read as the rows
// above.
QList<RecentDocument> parseRecentDocuments(const QString& stored);
// The list with the document put first (once), ten at most.
QList<RecentDocument> withRecentDocument(QList<RecentDocument> documents,
                                         const RecentDocument& document);
// The documents of one catalogue folder, in order.
QList<RecentDocument> recentDocumentsOf(const QList<RecentDocument>& documents,
                                        const QString& folder);
QList<RecentDocument> readRecentDocumentsSetting();
void saveRecentDocumentsSetting(const QList<RecentDocument>& documents);

}  // namespace orvane
