// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/Site.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "fulltext/Passage.h"
#include "fulltext/Terms.h"
#include "labels/LabelSheet.h"
#include "labels/ProductUrl.h"
#include "platform/Blanks.h"
#include "platform/Failure.h"
#include "platform/Json.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"
#include "search/PathSegments.h"
#include "serve/Html.h"
#include "serve/Log.h"
#include "serve/Pages.h"
#include "serve/RequestTarget.h"
#include "serve/Routes.h"
#include "serve/ServedCatalogue.h"
#include "serve/SheetHtml.h"

namespace orvane::serve {

namespace {

// What a document's own bytes may do when a browser shows them: nothing. Run no script, load
// nothing, and be framed by this site's pages alone.
const char kFilePolicy[] =
    "sandbox; default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
    "frame-ancestors 'self'";
// A PDF is shown by the browser's own viewer, which a sandbox would keep out.
const char kPdfPolicy[] = "default-src 'none'; frame-ancestors 'self'";

HttpResponse page(int status, const QString& html) {
    HttpResponse r;
    r.status = status;
    r.body = html.toStdString();
    r.header("Cache-Control", "no-cache");
    return r;
}

HttpResponse errorResponse(int status, const QString& title, const QString& sentence) {
    return page(status, errorPage(status, title, sentence));
}

HttpResponse redirect(const QString& to) {
    HttpResponse r;
    r.status = 301;
    r.contentType = "text/plain; charset=utf-8";
    r.body = "Moved.\n";
    r.header("Location", to.toStdString());
    return r;
}

ResultRow rowOf(const DocumentIndex& index, qint32 record) {
    return ResultRow{documentId(index, record), DocumentRef::ofRecord(index.record(record)),
                     QString(), QString()};
}

// The rows of one page of the results, with their sheets' passages after a text search (only
// this page's: a passage reads its document).
QList<ResultRow> rowsOf(const Catalogue& catalogue, const SearchQuery& query,
                        const SearchResult& result, qsizetype from, qsizetype to) {
    QList<ResultRow> rows;
    const QList<quint32> shown = result.records.mid(from, to - from);
    for (const quint32 record : shown) {
        rows.append(rowOf(catalogue.index->index, qint32(record)));
    }
    if (result.byText && catalogue.text) {
        const std::vector<std::vector<fulltext::PassageSpan>> passages =
            catalogue.text->passages(query.entries.text, shown);
        for (qsizetype k = 0; k < rows.size(); ++k) {
            rows[k].passage = fulltext::passageText(passages[size_t(k)], {}, {});
            rows[k].passageHtml = fulltext::passageHtml(passages[size_t(k)]);
        }
    }
    return rows;
}

// The file name for Content-Disposition: a plain fallback and the exact name, encoded.
std::string dispositionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QByteArray plain;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        plain += (u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\') ? char(u) : '_';
    }
    return "inline; filename=\"" + plain.toStdString() + "\"; filename*=UTF-8''" +
           percentEncoded(name).toStdString();
}

QString memoryNow() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return QStringLiteral("unknown");
    }
    QString resident;
    QString peak;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            resident = QString::fromLatin1(line.mid(6).trimmed());
        } else if (line.startsWith("VmHWM:")) {
            peak = QString::fromLatin1(line.mid(6).trimmed());
        }
    }
    return resident + u" resident, " + peak + u" at the most";
}

QString textState(const Catalogue& catalogue) {
    if (!catalogue.text) {
        return QStringLiteral("off");
    }
    const QLocale english(QLocale::English);
    const CatalogueText::Progress p = catalogue.text->progress();
    using State = CatalogueText::Progress::State;
    switch (p.state) {
        case State::Off:
            return QStringLiteral("not started (no documents)");
        case State::Scanning:
            return QStringLiteral("looking for the documents");
        case State::Building:
            return u"Indexing documents " + english.toString(p.done) + u" of " +
                   english.toString(p.total);
        case State::Waiting:
            return u"another program is building it: " + english.toString(p.done) + u" of " +
                   english.toString(p.total) + u" so far";
        case State::Complete:
            return u"complete: " + english.toString(p.total) + u" documents";
        case State::Unavailable:
            return u"unavailable: " + p.reason;
    }
    return QString();
}

// The languages a reader asks for (Accept-Language), most wanted first, as written, without
// the ones refused (q=0) and "*". A malformed entry is passed over.
QStringList wantedLanguages(const QString& header) {
    struct Wanted {
        QString tag;
        double weight;
    };
    QList<Wanted> wanted;
    for (const QString& part : header.split(u',', Qt::SkipEmptyParts).mid(0, 32)) {
        const QStringList pieces = part.split(u';');
        const QString tag = pieces.front().trimmed();
        double weight = 1;
        for (const QString& parameter : pieces.mid(1)) {
            const QString p = parameter.trimmed();
            if (p.startsWith(u"q=")) {
                bool ok = false;
                weight = p.mid(2).toDouble(&ok);
                if (!ok) {
                    weight = 0;
                }
            }
        }
        if (tag.isEmpty() || tag == u"*" || weight <= 0) {
            continue;
        }
        wanted.append({tag, weight});
    }
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.weight > b.weight; });
    QStringList tags;
    for (const Wanted& w : wanted) {
        tags.append(w.tag);
    }
    return tags;
}

QString primaryTag(const QString& tag) {
    const qsizetype cut = tag.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    return cut < 0 ? tag : tag.first(cut);
}

// A code's text in a table of the parameter file (the code itself when no row has it).
QString describe(const CodeTable& table, const QString& code) {
    if (code.isEmpty()) {
        return code;
    }
    for (int row = 0; row < CodeTable::RowCount; ++row) {
        const CodeRow& r = table.row(row);
        if (!r.Description.isEmpty() && r.Code.compare(code, Qt::CaseInsensitive) == 0) {
            return r.Description;
        }
    }
    return code;
}

// The host a browser asked for, when it reads as a host name or address with its port; ""
// for anything else (it goes into the labels' codes).
QString plainHost(const QString& host) {
    static const QRegularExpression plain(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])"
                       "(:[0-9]{1,5})?$"));
    return host.size() <= 255 && plain.match(host).hasMatch() ? host : QString();
}

}  // namespace

Site::Site(ServedCatalogue& catalogue, std::function<HttpServer::Counts()> counts,
           SiteOptions options)
    : catalogue_(catalogue),
      counts_(std::move(counts)),
      options_(std::move(options)),
      started_(QDateTime::currentDateTimeUtc()) {}

HttpResponse Site::handle(const HttpRequest& request) {
    const RouteMatch match = matchRoute(request.path);
    const std::shared_ptr<const Catalogue> catalogue = catalogue_.current();
    try {
        switch (match.route) {
            case Route::Home:
            case Route::Search:
                return search(*catalogue, request, false);
            case Route::ApiSearch:
                return search(*catalogue, request, true);
            case Route::Document:
                return document(*catalogue, request, match.argument);
            case Route::File:
                return file(*catalogue, request, match.argument);
            case Route::Status:
                return status(*catalogue);
            case Route::Product:
                return product(*catalogue, request, match.argument);
            case Route::Labels:
                return labels(*catalogue, request);
            case Route::Asset: {
                QByteArray css;
                if (match.argument == u"site.css") {
                    css = styleSheet();
                } else if (match.argument == u"labels-a4.css") {
                    css = labels::labelSheetStylesheet(labels::Paper::A4).toUtf8();
                } else if (match.argument == u"labels-letter.css") {
                    css = labels::labelSheetStylesheet(labels::Paper::Letter).toUtf8();
                } else {
                    break;
                }
                HttpResponse r;
                r.contentType = "text/css; charset=utf-8";
                r.body = css.toStdString();
                r.header("Cache-Control", "max-age=3600");
                return r;
            }
            case Route::NotFound:
                break;
        }
    } catch (const Failure& failure) {
        logLine(u"failure " + QString::number(failure.number) + u' ' + failure.description + u": " +
                QString::fromStdString(request.target));
        return errorResponse(500, QStringLiteral("The server failed"),
                             QString::number(failure.number) + u' ' + failure.description);
    } catch (const std::bad_alloc&) {
        return errorResponse(503, QStringLiteral("The server is out of memory"),
                             QStringLiteral("Try again in a moment."));
    }
    return errorResponse(404, QStringLiteral("Not found"),
                         QStringLiteral("There is no page at this address."));
}

HttpResponse Site::search(const Catalogue& catalogue, const HttpRequest& request, bool json) {
    SearchPage view;
    view.lists = catalogue.parameters->lists;
    SearchQuery& query = view.query;
    if (!readSearchQuery(request, kPageSize, kMaxLimit, query)) {
        const QString sentence = QStringLiteral("A number in the address does not read.");
        if (json) {
            HttpResponse r;
            r.status = 400;
            r.contentType = "application/json; charset=utf-8";
            QByteArray out = "{\"matches\": 0, \"message\": ";
            appendJsonString(out, sentence);
            out += ", \"rows\": []}\n";
            r.body = out.toStdString();
            return r;
        }
        return errorResponse(400, QStringLiteral("Bad request"), sentence);
    }
    if (!catalogue.text) {
        view.textNote = QStringLiteral("This server searches no text in the documents.");
    }
    const bool home = matchRoute(request.path).route == Route::Home;
    const DocumentIndex& index = catalogue.index->index;
    SearchResult result;
    if (!home || json) {
        view.searched = true;
        if (!index.isLoaded()) {
            view.failure = u"The catalogue has no index: " + catalogue.index->report;
        } else if (!catalogue.index->keys.isBuiltFor(index)) {
            // Searches on several threads only read the keys: they are built by the load or
            // not at all.
            view.failure = u"The catalogue cannot be searched: " + catalogue.index->report;
        } else {
            result = catalogue_.search(catalogue, query);
            view.message = result.message;
            view.matches = result.records.size();
            if (query.sortColumn != 0) {
                view.sortedMessage = sortedMessage(query.descending, gridHeader(query.sortColumn));
            }
        }
    }
    const qsizetype from = std::min(query.offset, qsizetype(result.records.size()));
    const qsizetype to = std::min(qsizetype(result.records.size()), from + query.limit);
    if (json) {
        QByteArray out;
        out.reserve(256 + (to - from) * 256);
        out += "{\"matches\": " + QByteArray::number(result.records.size()) + ", \"message\": ";
        appendJsonString(out, view.failure.isEmpty() ? view.message : view.failure);
        out += ", \"offset\": " + QByteArray::number(from) +
               ", \"limit\": " + QByteArray::number(query.limit) + ", \"rows\": [";
        const QList<ResultRow> rows = rowsOf(catalogue, query, result, from, to);
        for (qsizetype i = from; i < to; ++i) {
            const ResultRow& row = rows[i - from];
            const DocumentRef& document = row.document;
            const PathSegments segments = DecodeDocumentPath(document.path);
            out += i == from ? "\n{" : ",\n{";
            const std::pair<const char*, const QString*> fields[] = {
                {"id", &row.id},
                {"code", &document.productCode},
                {"sku", &document.productSku},
                {"name", &document.productName},
                {"language", &document.language},
                {"format", &segments.format},
                {"subformat", &segments.subformat},
                {"type", &document.type}};
            for (const auto& [name, value] : fields) {
                out += '"';
                out += name;
                out += "\": ";
                appendJsonString(out, *value);
                out += ", ";
            }
            out += "\"volume\": " + document.volume.toUtf8() + ", \"passage\": ";
            appendJsonString(out, row.passage);
            out += '}';
        }
        out += "]}\n";
        HttpResponse r;
        r.status = view.failure.isEmpty() ? 200 : 503;
        r.contentType = "application/json; charset=utf-8";
        r.body = out.toStdString();
        r.header("Cache-Control", "no-cache");
        return r;
    }
    view.rows = rowsOf(catalogue, query, result, from, to);
    return page(view.failure.isEmpty() ? 200 : 503, searchPage(view));
}

HttpResponse Site::document(const Catalogue& catalogue, const HttpRequest& request,
                            const QString& id) {
    const DocumentIndex& index = catalogue.index->index;
    bool moved = false;
    const std::optional<qint32> record = catalogue.index->ids.recordOf(index, id, moved);
    if (!record) {
        return errorResponse(404, QStringLiteral("No such document"),
                             QStringLiteral("The catalogue holds no document of this address "
                                            "(any more): search for it again."));
    }
    const QString text = request.field(u"text");
    if (moved) {
        return redirect(urls::document(documentId(index, *record), text));
    }
    DocumentPage view;
    view.row = rowOf(index, *record);
    view.text = text;
    view.language = view.row.document.language;
    const Located located = catalogue_.locate(view.row.document);
    const QString& type = view.row.document.type;
    if (located.file.isEmpty()) {
        view.shown = DocumentPage::Shown::Missing;
        view.missing = located.missingMessage;
        logLine(located.missingMessage +
                (located.volumeFound ? QString() : QStringLiteral(" (no folder for its volume)")));
        return page(404, documentPage(view));
    }
    // By the type the index gives, exactly as the viewer chooses (letter case counts).
    if (type == u"RTF" && QFileInfo(located.file).size() > kMaxSheetBytes) {
        view.shown = DocumentPage::Shown::Large;
    } else if (type == u"RTF") {
        view.shown = DocumentPage::Shown::Rtf;
        const SheetHtml sheet = rtfSheetHtml(located.file, fulltext::highlightTerms(text));
        view.sheetHtml = sheet.html;
        for (const SheetHtml::Section& section : sheet.sections) {
            view.sections.append({section.anchor, section.text});
        }
    } else if (type == u"HTML") {
        view.shown = DocumentPage::Shown::Html;
    } else if (type == u"PDF") {
        view.shown = DocumentPage::Shown::Pdf;
    } else {
        view.shown = DocumentPage::Shown::Other;
    }
    return page(200, documentPage(view));
}

HttpResponse Site::file(const Catalogue& catalogue, const HttpRequest& request, const QString& id) {
    Q_UNUSED(request);
    const DocumentIndex& index = catalogue.index->index;
    bool moved = false;
    const std::optional<qint32> record = catalogue.index->ids.recordOf(index, id, moved);
    if (!record) {
        return errorResponse(404, QStringLiteral("No such document"),
                             QStringLiteral("The catalogue holds no document of this address."));
    }
    if (moved) {
        return redirect(urls::file(documentId(index, *record)));
    }
    const DocumentRef document = DocumentRef::ofRecord(index.record(*record));
    const Located located = catalogue_.locate(document);
    if (located.file.isEmpty()) {
        return errorResponse(404, QStringLiteral("Not found"), located.missingMessage);
    }
    HttpResponse r;
    r.file = located.file;
    r.contentSecurityPolicy = kFilePolicy;
    const QString& type = document.type;
    if (type == u"PDF") {
        r.contentType = "application/pdf";
        r.contentSecurityPolicy = kPdfPolicy;
    } else if (type == u"RTF") {
        r.contentType = "application/rtf";
    } else if (type == u"HTML") {
        r.contentType = "text/html";
    } else {
        const QMimeType mime =
            QMimeDatabase().mimeTypeForFile(located.file, QMimeDatabase::MatchExtension);
        r.contentType = mime.isValid() && !mime.isDefault() ? mime.name().toStdString()
                                                            : "application/octet-stream";
    }
    if (r.contentType.rfind("text/", 0) == 0 && r.contentType != "text/html") {
        // A text file's own code page: UTF-8 when its bytes are, else the catalogue's.
        // Its first megabyte tells (a character cut at its end still reads as UTF-8).
        QFile f(located.file);
        const QByteArray start = f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
        utf8::StreamCheck check;
        check.feed(start);
        const bool isUtf8 = byteOrderMarkLength(start) > 0 || check.valid();
        r.contentType += isUtf8 ? "; charset=utf-8" : "; charset=windows-1252";
    }
    r.header("Content-Disposition", dispositionOf(located.file));
    r.header("Cache-Control", "no-cache");
    return r;
}

HttpResponse Site::product(const Catalogue& catalogue, const HttpRequest& request,
                           const QString& code) {
    const QString wanted = labels::productPageCode(code);
    const DocumentIndex& index = catalogue.index->index;
    if (!index.isLoaded()) {
        return errorResponse(503, QStringLiteral("No catalogue"),
                             u"The catalogue has no index: " + catalogue.index->report);
    }
    // The products (code and name) whose code is the one asked for, then their records.
    std::vector<char> ofCode(index.productCount(), 0);
    bool any = false;
    if (!wanted.isEmpty()) {
        // On the stored UTF-8, trimmed of spaces as productPageCode trims: equal bytes, equal
        // texts.
        const QByteArray wantedUtf8 = wanted.toUtf8();
        for (quint32 p = 0; p < index.productCount(); ++p) {
            QByteArrayView utf8 = index.productCode(p);
            while (!utf8.isEmpty() && utf8.front() == ' ') {
                utf8 = utf8.sliced(1);
            }
            while (!utf8.isEmpty() && utf8.back() == ' ') {
                utf8.chop(1);
            }
            if (utf8 == QByteArrayView(wantedUtf8)) {
                ofCode[p] = 1;
                any = true;
            }
        }
    }
    ProductPage view;
    view.code = wanted;
    if (any) {
        const CodeTables& tables = catalogue.parameters->tables;
        index.forEachProductAt(0, index.count(), [&](qsizetype at, quint32 p) {
            if (!ofCode[p]) {
                return;
            }
            ProductPage::Document document;
            document.row = rowOf(index, qint32(at + 1));
            const DocumentRef& ref = document.row.document;
            if (view.name.isEmpty() && !isBlank(ref.productName)) {
                view.name = ref.productName;
            }
            if (!isBlank(ref.productSku) && !view.skus.contains(ref.productSku)) {
                view.skus.append(ref.productSku);
            }
            const PathSegments segments = DecodeDocumentPath(ref.path);
            document.format = describe(tables.FormatTable, segments.format);
            document.subformat = describe(tables.SubformatTable, segments.subformat);
            auto language = std::find_if(
                view.languages.begin(), view.languages.end(),
                [&](const ProductPage::Language& l) { return l.code == ref.language; });
            if (language == view.languages.end()) {
                view.languages.append({ref.language,
                                       ref.language.isEmpty()
                                           ? QStringLiteral("No language given")
                                           : describe(tables.LanguageTable, ref.language),
                                       {}});
                language = view.languages.end() - 1;
            }
            language->documents.append(std::move(document));
        });
    }
    if (view.languages.isEmpty()) {
        SearchQuery search;
        search.entries.criteria.productCode = wanted;
        return page(
            404, errorPage(404, QStringLiteral("No such product"),
                           wanted.isEmpty()
                               ? QStringLiteral("A product page needs a product code.")
                               : u"The catalogue holds no document of the product " + wanted + u'.',
                           wanted.isEmpty() ? urls::home() : urls::search(search),
                           wanted.isEmpty() ? QStringLiteral("Search the catalogue")
                                            : u"Search for codes starting " + wanted));
    }
    // The reader's sheet: the language the browser wants most that the product has, by its
    // whole tag ("en-us") or its first part ("en"), else the first language; its first document
    // in index order.
    bool chosen = false;
    for (const QString& asked : wantedLanguages(request.acceptLanguage)) {
        const QString tag = asked.toLower();
        for (const bool whole : {true, false}) {
            for (qsizetype l = 0; l < view.languages.size() && !chosen; ++l) {
                const QString mine = view.languages[l].code.toLower();
                if (whole ? mine == tag : primaryTag(mine) == primaryTag(tag)) {
                    view.readerLanguage = l;
                    chosen = true;
                }
            }
        }
        if (chosen) {
            break;
        }
    }
    const QString readerSheet = view.languages[view.readerLanguage].documents.front().row.id;
    // Within a language, the formats in the order they first come, each format's documents
    // in index order.
    for (ProductPage::Language& language : view.languages) {
        QStringList order;
        for (const ProductPage::Document& d : language.documents) {
            if (!order.contains(d.format)) {
                order.append(d.format);
            }
        }
        std::stable_sort(language.documents.begin(), language.documents.end(),
                         [&order](const ProductPage::Document& a, const ProductPage::Document& b) {
                             return order.indexOf(a.format) < order.indexOf(b.format);
                         });
    }
    const QList<ProductPage::Document>& sheets = view.languages[view.readerLanguage].documents;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        if (sheets[i].row.id == readerSheet) {
            view.readerDocument = i;
        }
    }
    SearchQuery exact;
    exact.entries.criteria.productCode = wanted;
    view.labels = urls::labels(exact);
    return page(200, productPage(view));
}

HttpResponse Site::labels(const Catalogue& catalogue, const HttpRequest& request) {
    SearchQuery query;
    if (!readSearchQuery(request, kMaxLabels, kMaxLabels, query)) {
        return errorResponse(400, QStringLiteral("Bad request"),
                             QStringLiteral("A number in the address does not read."));
    }
    const DocumentIndex& index = catalogue.index->index;
    if (!index.isLoaded() || !catalogue.index->keys.isBuiltFor(index)) {
        return errorResponse(503, QStringLiteral("The catalogue cannot be searched"),
                             catalogue.index->report);
    }
    const SearchResult result = catalogue_.search(catalogue, query);
    // One label a product: the rows of the products not seen yet, up to the most a page holds.
    QList<labels::ProductLabel> rows;
    QSet<QString> codes;
    std::vector<char> seen(index.productCount(), 0);
    bool cut = false;
    for (const quint32 record : result.records) {
        const quint32 p = index.productAt(qsizetype(record) - 1);
        if (seen[p]) {
            continue;
        }
        seen[p] = 1;
        const DocumentRecord r = index.record(qint32(record));
        const QString code = labels::productPageCode(r.ProductCode);
        if (code.isEmpty()) {
            continue;
        }
        if (!codes.contains(code) && codes.size() == kMaxLabels) {
            cut = true;
            break;
        }
        codes.insert(code);
        rows.append({r.ProductCode, r.ProductName});
    }
    const QList<labels::ProductLabel> found = labels::oneLabelPerProduct(rows);

    const QString paperAsked = request.field(u"paper").toLower();
    labels::Paper paper = labels::Paper::A4;
    if (paperAsked == u"letter") {
        paper = labels::Paper::Letter;
    } else if (paperAsked != u"a4") {
        const QStringList wanted = wantedLanguages(request.acceptLanguage);
        if (!wanted.isEmpty()) {
            paper = labels::paperForLocale(QLocale(wanted.front()));
        }
    }
    labels::LabelSheetOptions options;
    options.paper = paper;
    QString publicUrl = options_.publicUrl;
    QString whereFrom;
    if (publicUrl.isEmpty()) {
        QString host = plainHost(request.host);
        if (host.isEmpty()) {
            host = request.localAddress;
        }
        publicUrl = u"http://" + host + basePath();
        whereFrom = publicUrl;
    }
    options.publicUrl = publicUrl;

    Html h;
    h << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"referrer\" content=\"no-referrer\">\n<title>QR labels - Orvane</title>\n"
         "<link rel=\"stylesheet\"";
    h.attribute("href",
                urls::asset(paper == labels::Paper::Letter ? QStringLiteral("labels-letter.css")
                                                           : QStringLiteral("labels-a4.css")));
    h << ">\n</head>\n<body>\n<div class=\"notice\">\n<h1>QR labels</h1>\n<p id=\"count\">";
    const QLocale english(QLocale::English);
    if (found.isEmpty()) {
        h << "The search found no product to label.";
    } else {
        h << QString(english.toString(found.size()) + (found.size() == 1 ? u" label" : u" labels") +
                     u" on " + english.toString((found.size() + 7) / 8) +
                     (found.size() <= 8 ? u" sheet" : u" sheets") + u" of " +
                     labels::paperName(paper) + u" paper, one for each product the search found.");
    }
    if (cut) {
        h << QString(u" The search found more products: only the first " +
                     english.toString(kMaxLabels) + u" are here; narrow the search.");
    }
    h << "</p>\n<p>";
    if (!whereFrom.isEmpty()) {
        h << "<strong>The codes point at this machine's address, " << whereFrom
          << ", as this browser reached it.</strong> Devices on the floor may not reach it: "
             "start orvane-serve with --public-url and the address they use.";
    } else {
        h << "The codes point at " << publicUrl << ".";
    }
    h << "</p>\n<p>Paper: <a";
    h.attribute("href", urls::labels(query, QStringLiteral("a4")));
    if (paper == labels::Paper::A4) {
        h << " aria-current=\"true\"";
    }
    h << ">A4</a> | <a";
    h.attribute("href", urls::labels(query, QStringLiteral("letter")));
    if (paper == labels::Paper::Letter) {
        h << " aria-current=\"true\"";
    }
    h << ">Letter</a>. Print this page with no margins and at 100 %. <a";
    h.attribute("href", urls::search(query));
    h << ">Back to the search</a></p>\n</div>\n";
    h.trusted(labels::labelSheetBody(found, options));
    h << "</body>\n</html>\n";
    return page(200, h.text());
}

HttpResponse Site::status(const Catalogue& catalogue) {
    const LoadedIndex& loaded = *catalogue.index;
    const LoadedParameters& parameters = *catalogue.parameters;
    StatusPage view;
    view.home = catalogue_.setup().home;
    view.loadedAt = loaded.loadedAt.toString(Qt::ISODate);
    view.records = loaded.index.count();
    view.indexLoaded = loaded.index.isLoaded();
    view.indexReport = loaded.report;
    view.indexMilliseconds = loaded.loadMilliseconds;
    view.parametersReport = parameters.report;
    // The lists without their "<All>".
    const auto entries = [](const QStringList& list) {
        return qMax(qsizetype(0), list.size() - 1);
    };
    view.languages = entries(parameters.lists.languages);
    view.formats = entries(parameters.lists.formats);
    view.subformats = entries(parameters.lists.subformats);
    for (const LoadedIndex::Volume& v : loaded.volumes) {
        StatusPage::Volume shown;
        shown.number = v.number;
        shown.records = v.records;
        const QString path = loaded.index.text(v.firstRecord, RecordField::DocumentPath);
        const std::optional<QString> where = catalogue_.volumeLocation(v.number, path);
        if (where && QFileInfo(*where).isDir()) {
            shown.where = *where;
        }
        view.volumes.append(shown);
    }
    view.textState = textState(catalogue);
    view.textFolders =
        catalogue_.setup().indexFolder + u", " + catalogue_.setup().prebuiltFolder + u" (prebuilt)";
    const HttpServer::Counts counts = counts_ ? counts_() : HttpServer::Counts();
    view.openConnections = counts.open;
    view.answered = counts.answered;
    view.refused = counts.refused;
    view.cut = counts.cut;
    view.memory = memoryNow();
    const qint64 seconds = started_.secsTo(QDateTime::currentDateTimeUtc());
    view.uptime = QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg((seconds / 60) % 60);
    return page(200, statusPage(view));
}

}  // namespace orvane::serve
