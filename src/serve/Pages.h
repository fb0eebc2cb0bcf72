// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentRef.h"
#include "serve/Routes.h"

namespace orvane::serve {

// The site's pages as HTML, from plain data: nothing here reads a file or the catalogue. Every
// page works without script, at a phone's width and at a desktop's; the style sheet lies at
// urls::asset("site.css").

// One row of the results: the document as the grid's row holds it, and its id.
struct ResultRow {
    QString id;
    DocumentRef document;
    // The passage of the sheet that the text search found (empty while the text search tells
    // none).
    QString passage;
};

struct SearchPage {
    SearchQuery query;
    ParameterLists lists;   // the form's lists ("<All>" first)
    bool searched = false;  // false: the form alone
    QString failure;        // a search that could not run, instead of its results
    QString message;        // "Search found 12 documents"
    QString sortedMessage;  // "Sorted Descending by Product", or ""
    qsizetype matches = 0;  // all rows, over every page
    QList<ResultRow> rows;  // this page's
    QString textNote;       // why the text search is not there, or ""
};
QString searchPage(const SearchPage& page);

// A sheet: the record's fields, and the document as its type shows it.
struct DocumentPage {
    ResultRow row;
    QString text;  // the searched text (its words are marked), for the links back
    // Large: an RTF sheet too large to be written as a page in the time a request has.
    enum class Shown { Rtf, Large, Html, Pdf, Other, Missing } shown = Shown::Missing;
    QString missing;    // the message when the file cannot be had
    QString sheetHtml;  // the RTF sheet, written and escaped by the RTF writer
    struct Section {
        QString anchor;
        QString text;
    };
    QList<Section> sections;  // the "Go to section" bar
    QString language;         // the record's language code, for the sheet's lang
};
QString documentPage(const DocumentPage& page);

struct StatusPage {
    QString home;
    QString loadedAt;
    qint64 records = 0;
    bool indexLoaded = false;
    QString indexReport;
    qint64 indexMilliseconds = 0;
    QString parametersReport;
    qint64 languages = 0;
    qint64 formats = 0;
    qint64 subformats = 0;
    struct Volume {
        qint16 number = 0;
        qint64 records = 0;
        QString where;  // "" when it is not found
    };
    QList<Volume> volumes;
    QString textState;  // the full-text index in words
    QString textFolders;
    qint64 openConnections = 0;
    qint64 answered = 0;
    qint64 refused = 0;
    qint64 cut = 0;
    QString memory;  // the process's resident memory now and at its peak
    QString uptime;
};
QString statusPage(const StatusPage& page);

// A page that tells a request's error: its status line and a sentence.
QString errorPage(int status, const QString& title, const QString& sentence);

// The site's style sheet.
QByteArray styleSheet();

}  // namespace orvane::serve
