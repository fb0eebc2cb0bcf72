// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/Site.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

#include "fulltext/Terms.h"
#include "platform/Failure.h"
#include "platform/Json.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"
#include "search/PathSegments.h"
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

// The body is the page's UTF-8 bytes. "no-cache" makes a browser ask again each time, so it sees
// the catalogue's current state after a reload.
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

// This is used when an id still finds its record but under another address, so clients learn the
// new address.
HttpResponse redirect(const QString& to) {
    HttpResponse r;
    r.status = 301;
    r.contentType = "text/plain; charset=utf-8";
    r.body = "Moved.\n";
    r.header("Location", to.toStdString());
    return r;
}

// The passage is left empty here.
ResultRow rowOf(const DocumentIndex& index, qint32 record) {
    return ResultRow{documentId(index, record), DocumentRef::ofRecord(index.record(record)),
                     QString()};
}

// The file name for Content-Disposition: a plain fallback and the exact name, encoded.
std::string dispositionOf(const QString& path) {
    // Only the file's own name is sent, never its folder.
    const QString name = QFileInfo(path).fileName();
    QByteArray plain;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Printable ASCII other than the quote and backslash is kept, and anything else becomes
        // '_'. For example, `a"b é.pdf` gives `a_b _.pdf`. A character outside the BMP is two
        // QChars and so gives two underscores.
        plain += (u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\') ? char(u) : '_';
    }
    // Browsers that read filename* take the exact name from it, and the others fall back to the
    // plain one.
    return "inline; filename=\"" + plain.toStdString() + "\"; filename*=UTF-8''" +
           percentEncoded(name).toStdString();
}

// This reads the Linux process status file. Where it cannot be opened, the page shows "unknown".
QString memoryNow() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return QStringLiteral("unknown");
    }
    QString resident;
    QString peak;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // mid(6) drops the six-character label. The value keeps its unit, as in "51234 kB".
            resident = QString::fromLatin1(line.mid(6).trimmed());
        } else if (line.startsWith("VmHWM:")) {
            peak = QString::fromLatin1(line.mid(6).trimmed());
        }
    }
    // VmRSS is the memory resident now and VmHWM its highest so far. A missing line leaves its
    // part empty.
    return resident + u" resident, " + peak + u" at the most";
}

QString textState(const Catalogue& catalogue) {
    if (!catalogue.text) {
        return QStringLiteral("off");
    }
    // The English locale groups digits, so 1234567 reads "1,234,567".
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
    // This is reached only for a value outside the enum.
    return QString();
}

}  // namespace

Site::Site(ServedCatalogue& catalogue, std::function<HttpServer::Counts()> counts)
    : catalogue_(catalogue),
      counts_(std::move(counts)),
      started_(QDateTime::currentDateTimeUtc()) {}

HttpResponse Site::handle(const HttpRequest& request) {
    const RouteMatch match = matchRoute(request.path);
    // The catalogue is taken once, so the whole request reads one generation even if a reload puts
    // the next in place meanwhile.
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
            case Route::Asset:
                if (match.argument == u"site.css") {
                    HttpResponse r;
                    r.contentType = "text/css; charset=utf-8";
                    r.body = styleSheet().toStdString();
                    r.header("Cache-Control", "max-age=3600");
                    return r;
                }
                break;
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
    // This is reached by unknown routes and by asset names other than site.css.
    return errorResponse(404, QStringLiteral("Not found"),
                         QStringLiteral("There is no page at this address."));
}

HttpResponse Site::search(const Catalogue& catalogue, const HttpRequest& request, bool json) {
    SearchPage view;
    view.lists = catalogue.parameters->lists;
    SearchQuery& query = view.query;
    // An unreadable number gives 400. The JSON form keeps the usual "matches", "message" and
    // "rows" keys so a client can read it the same way.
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
    // Home shares this handler, but the page alone only shows the form with the lists. The API
    // always searches.
    const bool home = matchRoute(request.path).route == Route::Home;
    const DocumentIndex& index = catalogue.index->index;
    SearchResult result;
    if (!home || json) {
        view.searched = true;
        // Each failure below leaves result empty, so no rows are shown, and the answer becomes
        // 503.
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
    // The offset and limit are clamped to the matches. With 25 matches, offset 20 and limit 10
    // give rows 20 to 24. An offset of 40 gives from = to = 25 and no rows.
    const qsizetype from = std::min(query.offset, qsizetype(result.records.size()));
    const qsizetype to = std::min(qsizetype(result.records.size()), from + query.limit);
    if (json) {
        QByteArray out;
        // This is a rough size guess of 256 bytes per row, so the output seldom grows in steps.
        out.reserve(256 + (to - from) * 256);
        out += "{\"matches\": " + QByteArray::number(result.records.size()) + ", \"message\": ";
        appendJsonString(out, view.failure.isEmpty() ? view.message : view.failure);
        out += ", \"offset\": " + QByteArray::number(from) +
               ", \"limit\": " + QByteArray::number(query.limit) + ", \"rows\": [";
        for (qsizetype i = from; i < to; ++i) {
            const qint32 record = qint32(result.records[i]);
            const ResultRow row = rowOf(index, record);
            const DocumentRef& document = row.document;
            const PathSegments segments = DecodeDocumentPath(document.path);
            // The first row gets no leading comma.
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
            // The volume goes out unquoted, as a JSON number, and the passage is always the last
            // field, so no trailing comma is left.
            out += "\"volume\": " + document.volume.toUtf8() + ", \"passage\": ";
            appendJsonString(out, row.passage);
            out += '}';
        }
        out += "]}\n";
        HttpResponse r;
        // The JSON keeps its shape on failure: the failure text takes the place of the message,
        // with status 503.
        r.status = view.failure.isEmpty() ? 200 : 503;
        r.contentType = "application/json; charset=utf-8";
        r.body = out.toStdString();
        r.header("Cache-Control", "no-cache");
        return r;
    }
    for (qsizetype i = from; i < to; ++i) {
        view.rows.append(rowOf(index, qint32(result.records[i])));
    }
    return page(view.failure.isEmpty() ? 200 : 503, searchPage(view));
}

HttpResponse Site::document(const Catalogue& catalogue, const HttpRequest& request,
                            const QString& id) {
    const DocumentIndex& index = catalogue.index->index;
    bool moved = false;
    // recordOf sets moved when the id finds its record but is not that record's current id.
    const std::optional<qint32> record = catalogue.index->ids.recordOf(index, id, moved);
    if (!record) {
        return errorResponse(404, QStringLiteral("No such document"),
                             QStringLiteral("The catalogue holds no document of this address "
                                            "(any more): search for it again."));
    }
    const QString text = request.field(u"text");
    if (moved) {
        // The redirect keeps the searched text, so highlighting survives the move to the record's
        // current id.
        return redirect(urls::document(documentId(index, *record), text));
    }
    DocumentPage view;
    view.row = rowOf(index, *record);
    view.text = text;
    view.language = view.row.document.language;
    const Located located = catalogue_.locate(view.row.document);
    const QString& type = view.row.document.type;
    // A document that cannot be located still gets its page, with the viewer's message, as a 404.
    // The log also says when no folder was found for its volume.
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
        // highlightTerms turns the searched text into the words that are marked in the sheet.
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
    // By default the file is sandboxed. Only the PDF branch loosens this, so the browser's viewer
    // can show it.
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
        // The type is guessed by the file name's extension only. An unknown or default type is
        // sent as application/octet-stream.
        const QMimeType mime =
            QMimeDatabase().mimeTypeForFile(located.file, QMimeDatabase::MatchExtension);
        r.contentType = mime.isValid() && !mime.isDefault() ? mime.name().toStdString()
                                                            : "application/octet-stream";
    }
    // Every text type except HTML gets an explicit charset.
    if (r.contentType.rfind("text/", 0) == 0 && r.contentType != "text/html") {
        // A text file's own code page: UTF-8 when its bytes are, else the catalogue's.
        // Its first megabyte tells (a character cut at its end still reads as UTF-8).
        QFile f(located.file);
        // At most the first 1 MiB is read. A file that does not open gives an empty start.
        const QByteArray start = f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
        utf8::StreamCheck check;
        check.feed(start);
        // A byte order mark alone is enough to choose UTF-8. Otherwise the bytes read must all be
        // valid UTF-8.
        const bool isUtf8 = byteOrderMarkLength(start) > 0 || check.valid();
        r.contentType += isUtf8 ? "; charset=utf-8" : "; charset=windows-1252";
    }
    r.header("Content-Disposition", dispositionOf(located.file));
    r.header("Cache-Control", "no-cache");
    return r;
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
        // Each list holds "<All>" once it was read, so five entries count as 4. An empty list,
        // from an unread file, counts 0 rather than -1.
        return qMax(qsizetype(0), list.size() - 1);
    };
    view.languages = entries(parameters.lists.languages);
    view.formats = entries(parameters.lists.formats);
    view.subformats = entries(parameters.lists.subformats);
    for (const LoadedIndex::Volume& v : loaded.volumes) {
        StatusPage::Volume shown;
        shown.number = v.number;
        shown.records = v.records;
        // The volume's first record gives the path from which its folder is found.
        const QString path = loaded.index.text(v.firstRecord, RecordField::DocumentPath);
        const std::optional<QString> where = catalogue_.volumeLocation(v.number, path);
        // A folder is shown only if it exists now. Otherwise the volume shows no place.
        if (where && QFileInfo(*where).isDir()) {
            shown.where = *where;
        }
        view.volumes.append(shown);
    }
    view.textState = textState(catalogue);
    view.textFolders =
        catalogue_.setup().indexFolder + u", " + catalogue_.setup().prebuiltFolder + u" (prebuilt)";
    // Without a counts function, all connection counts read zero.
    const HttpServer::Counts counts = counts_ ? counts_() : HttpServer::Counts();
    view.openConnections = counts.open;
    view.answered = counts.answered;
    view.refused = counts.refused;
    view.cut = counts.cut;
    view.memory = memoryNow();
    const qint64 seconds = started_.secsTo(QDateTime::currentDateTimeUtc());
    // Minutes are those past the full hour: 7384 seconds reads "2 h 3 min".
    view.uptime = QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg((seconds / 60) % 60);
    return page(200, statusPage(view));
}

}  // namespace orvane::serve
