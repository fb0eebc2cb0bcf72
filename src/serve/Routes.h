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
//   /p/<code>            a product's documents (the code percent-encoded, "/" included)
//   /labels?...          QR labels of the products a search finds (SearchQuery's fields, paper)
//   /assets/<name>       the site's style sheets
//
// All of them lie under the base path when the site is served under one (behind a reverse
// proxy that forwards "/sds/" to it); a request without the base path is answered the same, for
// a proxy that takes the prefix off.

enum class Route {
    Home,
    Search,
    Document,
    File,
    ApiSearch,
    Status,
    Product,
    Labels,
    Asset,
    NotFound
};

struct RouteMatch {
    Route route = Route::NotFound;
    QString argument;  // the document's id, the product's code (decoded), or the asset's name
};

RouteMatch matchRoute(const QString& path);

// Where the site lies on its host: "" at the root, else a path such as "/sds". Set once at
// start-up, before the server answers anything.
void setBasePath(const QString& path);
QString basePath();
// A base path as given on the command line: "", "/" or "/sds/" (read as "/sds"). False for one
// that does not start with "/", holds "." or ".." as a segment, an empty segment, or a
// character other than letters, digits, "-", ".", "_", "~" and "/".
bool readBasePath(const QString& text, QString& path);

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
// The page of the products whose code trims to `code`'s trimmed text; "" for a blank code.
QString product(const QString& code);
// The labels of the products `query` finds, on `paper` ("a4", "letter"; "" for the reader's).
QString labels(const SearchQuery& query, const QString& paper = QString());
}  // namespace urls

}  // namespace orvane::serve
