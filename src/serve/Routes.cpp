// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/Routes.h"

#include <QStringList>

#include "search/GridColumns.h"
#include "serve/Http.h"
#include "serve/RequestTarget.h"

namespace orvane::serve {

namespace {

// Where the site lies on its host: every address starts here.
QString basePath() {
    // An empty base means every address starts directly with its path, and matchRoute strips
    // nothing.
    return QString();
}

// Builds an address from an undecoded path and fields. The path keeps its "/" while names and
// values are encoded whole, so a "&" or "=" in a value becomes %26 or %3D and decodeTarget splits
// the query back correctly. For example, ("/doc/A B", {text: "x&y"}) gives
// "/doc/A%20B?text=x%26y".
QString link(const QString& path, const QList<std::pair<QString, QString>>& fields = {}) {
    QString out = basePath() + QString::fromLatin1(percentEncoded(path, true));
    QChar separator = u'?';
    for (const auto& [name, value] : fields) {
        out += separator;
        out += QString::fromLatin1(percentEncoded(name));
        out += u'=';
        out += QString::fromLatin1(percentEncoded(value));
        separator = u'&';
    }
    return out;
}

// The criteria's fields, left out where they restrict nothing, so addresses stay short.
QList<std::pair<QString, QString>> criteriaFields(const SearchEntries& entries) {
    const SearchCriteria& e = entries.criteria;
    QList<std::pair<QString, QString>> fields;
    // Appends a field only when `keep` holds. Each criterion below passes whether it restricts
    // anything: non-empty text, or a list other than "<All>".
    const auto add = [&](const char* name, const QString& value, bool keep) {
        if (keep) {
            fields.append({QString::fromLatin1(name), value});
        }
    };
    add("code", e.productCode, !e.productCode.isEmpty());
    add("sku", e.productSku, !e.productSku.isEmpty());
    add("name", e.productName, !e.productName.isEmpty());
    add("lang", e.language, e.language != u"<All>");
    add("format", e.format, e.format != u"<All>");
    add("subformat", e.subformat, e.subformat != u"<All>");
    add("text", entries.text, !entries.text.isEmpty());
    return fields;
}

QList<std::pair<QString, QString>> sortFields(const SearchQuery& q) {
    // A column that has no address name (including 0, no sort) writes neither sort nor dir, so
    // readSearchQuery reads it back as unsorted and ascending.
    if (sortName(q.sortColumn).isEmpty()) {
        return {};
    }
    return {{QStringLiteral("sort"), sortName(q.sortColumn)},
            {QStringLiteral("dir"), q.descending ? QStringLiteral("desc") : QStringLiteral("asc")}};
}

// An absent field is accepted and leaves `value` at the caller's default. A field that is not a
// whole number, or is negative, fails the whole read.
bool readCount(const HttpRequest& request, QStringView name, qsizetype& value) {
    if (!request.has(name)) {
        return true;
    }
    bool ok = false;
    const qlonglong n = request.field(name).toLongLong(&ok);
    if (!ok || n < 0) {
        return false;
    }
    value = qsizetype(n);
    return true;
}

}  // namespace

RouteMatch matchRoute(const QString& path) {
    QString p = path;
    const QString base = basePath();
    if (!base.isEmpty()) {
        // With a base set, a path outside it matches no route.
        if (!p.startsWith(base)) {
            return {};
        }
        p = p.mid(base.size());
    }
    if (p == u"/") {
        return {Route::Home, {}};
    }
    if (p == u"/search") {
        return {Route::Search, {}};
    }
    if (p == u"/api/search") {
        return {Route::ApiSearch, {}};
    }
    if (p == u"/status") {
        return {Route::Status, {}};
    }
    // Prefix routes take the rest of the path as their argument. "/doc/42" gives Document with
    // "42", while "/doc/" or "/doc/4/2" matches nothing. The path is already percent-decoded, so
    // an id written with "%2F" is refused here too.
    const struct {
        const char16_t* prefix;
        Route route;
    } withArgument[] = {
        {u"/doc/", Route::Document}, {u"/file/", Route::File}, {u"/assets/", Route::Asset}};
    for (const auto& [prefix, route] : withArgument) {
        const QStringView start(prefix);
        if (p.startsWith(start)) {
            const QString argument = p.mid(start.size());
            if (!argument.isEmpty() && !argument.contains(u'/')) {
                return {route, argument};
            }
        }
    }
    return {};
}

QString sortName(int column) {
    switch (column) {
        case gridcolumns::ProductCode:
            return QStringLiteral("code");
        case gridcolumns::ProductSku:
            return QStringLiteral("sku");
        case gridcolumns::ProductName:
            return QStringLiteral("name");
        case gridcolumns::Language:
            return QStringLiteral("lang");
        default:
            return QString();
    }
}

int sortColumnNamed(const QString& name) {
    // Walks the same four columns that sortName names, so the two functions stay inverses. An
    // empty or unknown name falls through to 0, which means no sort.
    for (const int column : {gridcolumns::ProductCode, gridcolumns::ProductSku,
                             gridcolumns::ProductName, gridcolumns::Language}) {
        if (name == sortName(column)) {
            return column;
        }
    }
    return 0;
}

bool readSearchQuery(const HttpRequest& request, qsizetype pageSize, qsizetype maxLimit,
                     SearchQuery& query) {
    SearchCriteria& e = query.entries.criteria;
    // An absent text criterion reads as empty, and an absent list reads as "<All>", matching
    // SearchQuery's defaults.
    e.productCode = request.field(u"code");
    e.productSku = request.field(u"sku");
    e.productName = request.field(u"name");
    const QString all = QStringLiteral("<All>");
    e.language = request.field(u"lang", all);
    e.format = request.field(u"format", all);
    e.subformat = request.field(u"subformat", all);
    query.entries.text = request.field(u"text");
    query.sortColumn = sortColumnNamed(request.field(u"sort"));
    query.descending = request.field(u"dir") == u"desc";
    query.limit = pageSize;
    // "page" takes precedence: when it is present, offset and limit are ignored and the limit
    // stays `pageSize`. For example, page=3 with pageSize 100 gives offset 200.
    if (request.has(u"page")) {
        qsizetype page = 1;
        if (!readCount(request, u"page", page) || page < 1) {
            return false;
        }
        query.offset = (page - 1) * pageSize;
        return query.offset / pageSize == page - 1;  // no overflow
    }
    if (!readCount(request, u"offset", query.offset) ||
        !readCount(request, u"limit", query.limit)) {
        return false;
    }
    // The limit is clamped into [0, maxLimit]. For example, limit=5000 with maxLimit 1000 becomes
    // 1000.
    query.limit = qBound(qsizetype(0), query.limit, maxLimit);
    return true;
}

namespace urls {

QString home() {
    return link(QStringLiteral("/"));
}

QString search(const SearchQuery& query) {
    QList<std::pair<QString, QString>> fields = criteriaFields(query.entries);
    fields += sortFields(query);
    // The first page writes no "page" field, since readSearchQuery's default offset is 0 already.
    // For example, offset 200 with limit 100 writes page=3.
    if (query.offset > 0 && query.limit > 0) {
        fields.append({QStringLiteral("page"), QString::number(query.offset / query.limit + 1)});
    }
    return link(QStringLiteral("/search"), fields);
}

QString apiSearch(const SearchQuery& query) {
    QList<std::pair<QString, QString>> fields = criteriaFields(query.entries);
    fields += sortFields(query);
    // The JSON address always names offset and limit, even at their defaults, because it has no
    // page form.
    fields.append({QStringLiteral("offset"), QString::number(query.offset)});
    fields.append({QStringLiteral("limit"), QString::number(query.limit)});
    return link(QStringLiteral("/api/search"), fields);
}

QString document(const QString& id, const QString& text) {
    // With no searched text, the sheet's address carries no query at all.
    if (text.isEmpty()) {
        return link(u"/doc/" + id);
    }
    return link(u"/doc/" + id, {{QStringLiteral("text"), text}});
}

QString file(const QString& id) {
    return link(u"/file/" + id);
}

QString status() {
    return link(QStringLiteral("/status"));
}

QString asset(const QString& name) {
    return link(u"/assets/" + name);
}

}  // namespace urls

}  // namespace orvane::serve
