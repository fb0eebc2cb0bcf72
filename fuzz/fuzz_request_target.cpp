// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// A request's target, as any bytes a client could send: decoded (or refused), routed, and read
// as a search. Besides crashes, hangs and leaks: what decodes is whole text (valid UTF-16, no
// NUL); an argument of a route never holds a "/"; and the address the site makes for a search
// reads back as the same search.

#include "FuzzSupport.h"

#include <string_view>

#include "serve/Http.h"
#include "serve/RequestTarget.h"
#include "serve/Routes.h"

using namespace orvane;
using namespace orvane::serve;

namespace {

bool sameEntries(const SearchEntries& x, const SearchEntries& y) {
    const SearchCriteria& a = x.criteria;
    const SearchCriteria& b = y.criteria;
    return a.productCode == b.productCode && a.productSku == b.productSku &&
           a.productName == b.productName && a.language == b.language && a.format == b.format &&
           a.subformat == b.subformat && x.text == y.text;
}

HttpRequest decoded(std::string_view target) {
    HttpRequest request;
    request.target = std::string(target);
    if (!decodeTarget(target, request.path, request.query)) {
        request.path.clear();
    }
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const HttpRequest request = decoded(target);
    if (request.path.isEmpty()) {
        return 0;
    }
    QStringList texts{request.path};
    for (const auto& [name, value] : request.query) {
        texts << name << value;
    }
    for (const QString& text : texts) {
        if (!QStringView(text).isValidUtf16() || text.contains(QChar(0))) {
            fuzz::broken("decoded text that is not whole", text);
        }
    }
    const RouteMatch route = matchRoute(request.path);
    if (route.argument.contains(u'/')) {
        fuzz::broken("a route's argument with a folder in it", route.argument);
    }
    SearchQuery query;
    if (!readSearchQuery(request, 100, 1000, query)) {
        return 0;
    }
    query.offset = query.offset / 100 * 100;
    query.limit = 100;
    const QByteArray made = urls::search(query).toUtf8();
    const HttpRequest again = decoded(std::string_view(made.constData(), size_t(made.size())));
    SearchQuery back;
    if (again.path.isEmpty() || !readSearchQuery(again, 100, 1000, back) ||
        !sameEntries(back.entries, query.entries) || back.sortColumn != query.sortColumn ||
        (query.sortColumn != 0 && back.descending != query.descending) ||
        back.offset != query.offset) {
        fuzz::broken("a search's address that reads back as another", QString::fromUtf8(made));
    }
    return 0;
}
