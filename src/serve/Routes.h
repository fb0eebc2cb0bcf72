// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include "search/Search.h"

namespace orvane::serve {

struct HttpRequest;

// The site's addresses, in one place: which page a path asks for, and every address the pages
// link to. Nothing else in the site writes a path.
//
//   /                    the search form
//   /search?...          the results (SearchQuery's fields)
//   /doc/<id>?text=...   a sheet, the words of `text` marked
//   /file/<id>           the document's own bytes
//   /api/search?...      the results as JSON (with offset and limit)
//   /status              the catalogue, its counts, its loads and the full-text index
//   /assets/<name>       the site's style sheet

enum class Route { Home, Search, Document, File, ApiSearch, Status, Asset, NotFound };

struct RouteMatch {
    Route route = Route::NotFound;
    QString argument;  // the document's id, or the asset's name
};

RouteMatch matchRoute(const QString& path);

// A search as an address holds it: the seven criteria (the lists' texts as typed in the
// window's lists; a list missing from the address is "<All>"), the column sorted by (a grid
// column, 0 for none) and its direction, and the part of the results shown.
struct SearchQuery {
    SearchEntries entries{{QString(), QString(), QString(), QStringLiteral("<All>"),
                           QStringLiteral("<All>"), QStringLiteral("<All>")},
                          QString()};
    int sortColumn = 0;
    bool descending = false;
    qsizetype offset = 0;
    qsizetype limit = 100;
};

// The columns a search can be sorted by, as the address names them ("code", "sku", "name",
// "lang"), and back; 0 for a name that is none of them.
QString sortName(int column);
int sortColumnNamed(const QString& name);

// Reads a search from an address's query: code, sku, name, lang, format, subformat, text, sort,
// dir ("asc" or "desc"), and either page (from 1, `pageSize` a page) or offset and limit (at
// most `maxLimit`). Fields that do not read are left at their defaults; false when a number
// does not read.
bool readSearchQuery(const HttpRequest& request, qsizetype pageSize, qsizetype maxLimit,
                     SearchQuery& query);

namespace urls {
QString home();
// The results page holding `query.offset` (pages of `query.limit`).
QString search(const SearchQuery& query);
// The same search, as JSON.
QString apiSearch(const SearchQuery& query);
// A sheet; `text` is the searched text whose words the page marks ("" for none).
QString document(const QString& id, const QString& text = QString());
QString file(const QString& id);
QString status();
QString asset(const QString& name);
}  // namespace urls

}  // namespace orvane::serve
