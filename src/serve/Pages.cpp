// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/Pages.h"

#include <QLocale>

#include "search/GridColumns.h"
#include "serve/Html.h"

namespace orvane::serve {

namespace {

// Groups digits in the English way whatever the system's locale is, so 12345 is shown as "12,345"
// on every machine.
QString number(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// Writes everything from the doctype to the opening of main, and close() writes the rest. Every
// page function calls this first and close() last, so its own markup lands inside main. The skip
// link points at main's id, and tabindex -1 lets main take the focus when that link is followed.
void open(Html& h, const QString& title) {
    h << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"referrer\" content=\"no-referrer\">\n<title>"
      << title << " - Orvane</title>\n<link rel=\"stylesheet\"";
    h.attribute("href", urls::asset(QStringLiteral("site.css")));
    h << ">\n</head>\n<body>\n<a class=\"skip\" href=\"#main\">Skip to the content</a>\n"
         "<header class=\"site\">\n<a class=\"brand\"";
    h.attribute("href", urls::home());
    h << ">Orvane <span>safety data sheets</span></a>\n<nav aria-label=\"Site\"><a";
    h.attribute("href", urls::home());
    h << ">Search</a> <a";
    h.attribute("href", urls::status());
    h << ">Status</a></nav>\n</header>\n<main id=\"main\" tabindex=\"-1\">\n";
}

// Ends the elements open() began; a page that does not call it is left without its closing tags.
void close(Html& h) {
    h << "</main>\n</body>\n</html>\n";
}

// A field whose maxLength is above 15 gets the wide class, which on narrow screens spans both
// columns of the form. Product name and text in the document (200) are wide; code and SKU (15) are
// not. The id serves as the label's for, the input's id and its name, so the value is submitted
// under that name.
void textField(Html& h, Markup id, const QString& label, const QString& value, int maxLength) {
    h << (maxLength > 15 ? Markup("<div class=\"field wide\"><label")
                         : Markup("<div class=\"field\"><label"));
    // Markup carries its text and a size, so the size is passed along with the UTF-8 conversion.
    h.attribute("for", QString::fromUtf8(id.text, qsizetype(id.size)));
    h << ">" << label << "</label><input type=\"text\"";
    h.attribute("id", QString::fromUtf8(id.text, qsizetype(id.size)));
    h.attribute("name", QString::fromUtf8(id.text, qsizetype(id.size)));
    h.attribute("maxlength", QString::number(maxLength));
    h.attribute("value", value);
    h << " autocomplete=\"off\" spellcheck=\"false\"></div>\n";
}

// A list of the parameter file: its entries, the one the search names chosen. A text the
// address names that the list does not hold (typed, as the window's lists allow) is offered
// as well, so the form shows the search as it ran.
void listField(Html& h, Markup id, const QString& label, const QStringList& entries,
               const QString& value) {
    // Converted once, then used as the label's for, the select's id and its name.
    const QString name = QString::fromUtf8(id.text, qsizetype(id.size));
    h << "<div class=\"field\"><label";
    h.attribute("for", name);
    h << ">" << label << "</label><select";
    h.attribute("id", name);
    h.attribute("name", name);
    h << ">";
    // "<All>" always comes first. It is added when the list is empty or starts with something
    // else, so a list that already begins with it does not get a second one.
    QStringList shown = entries;
    if (shown.isEmpty() || shown.front() != u"<All>") {
        shown.prepend(QStringLiteral("<All>"));
    }
    // With entries "English" and "French" and the value "Fr", the options are <All>, English,
    // French, Fr. The search's own value is then always among the options.
    if (!shown.contains(value)) {
        shown.append(value);
    }
    // Only the first entry equal to the value is marked, so a list holding the same entry twice
    // still has one selected option.
    bool chosen = false;
    for (const QString& entry : shown) {
        h << "<option";
        h.attribute("value", entry);
        if (!chosen && entry == value) {
            h << " selected";
            chosen = true;
        }
        h << ">" << entry << "</option>";
    }
    h << "</select></div>\n";
}

// The form is sent with GET, so the browser builds the query from the fields' names: code, sku,
// name, lang, format, subformat and text. Every field is filled from the query the page ran.
void searchForm(Html& h, const SearchPage& page) {
    const SearchCriteria& e = page.query.entries.criteria;
    h << "<form class=\"search\" method=\"get\" role=\"search\" aria-label=\"Search the "
         "catalogue\"";
    // Keeps what comes before the first '?' of a search with default criteria: only the path,
    // since the fields supply the query.
    h.attribute("action", urls::search(SearchQuery()).section(u'?', 0, 0));
    h << ">\n";
    textField(h, "code", QStringLiteral("Product Code:"), e.productCode, 15);
    textField(h, "sku", QStringLiteral("Product SKU:"), e.productSku, 15);
    textField(h, "name", QStringLiteral("Product Name"), e.productName, 200);
    listField(h, "lang", QStringLiteral("Document Language"), page.lists.languages, e.language);
    listField(h, "format", QStringLiteral("Format"), page.lists.formats, e.format);
    listField(h, "subformat", QStringLiteral("Subformat"), page.lists.subformats, e.subformat);
    textField(h, "text", QStringLiteral("Text in Document:"), page.query.entries.text, 200);
    // The note takes a row of the form's grid to itself, because the .note rule spans every
    // column.
    if (!page.textNote.isEmpty()) {
        h << "<p class=\"note\">" << page.textNote << "</p>\n";
    }
    // Clear Search is a link to the home page, not a reset button, so it drops the query from the
    // address as well as emptying the fields.
    h << "<div class=\"actions\"><button type=\"submit\">Search Now</button> <a";
    h.attribute("href", urls::home());
    h << ">Clear Search</a></div>\n</form>\n";
}

// The visible columns of the grid, in its order.
constexpr int kColumns[] = {gridcolumns::ProductCode, gridcolumns::ProductSku,
                            gridcolumns::ProductName, gridcolumns::Language};

// Any column other than code, SKU and name gives the language, which is the fourth entry of
// kColumns.
QString cellOf(const DocumentRef& document, int column) {
    switch (column) {
        case gridcolumns::ProductCode:
            return document.productCode;
        case gridcolumns::ProductSku:
            return document.productSku;
        case gridcolumns::ProductName:
            return document.productName;
        default:
            return document.language;
    }
}

// What the search found, in words: first on the page, so that a phone shows it at once.
void outcome(Html& h, const SearchPage& page) {
    // When there is a failure it replaces both the message and the sort note. results() checks the
    // same field and then writes no table.
    if (!page.failure.isEmpty()) {
        h << "<p class=\"message failure\" role=\"alert\" id=\"message\">" << page.failure
          << "</p>\n";
        return;
    }
    // role status lets a screen reader read the message without moving the focus; the failure
    // above uses alert, which interrupts.
    h << "<p class=\"message\" role=\"status\" id=\"message\">" << page.message << "</p>\n";
    if (!page.sortedMessage.isEmpty()) {
        h << "<p class=\"sorted\">" << page.sortedMessage << "</p>\n";
    }
}

void results(Html& h, const SearchPage& page) {
    const SearchQuery& q = page.query;
    // No results section at all when the search failed or found no rows; the message from
    // outcome() covers those cases.
    if (!page.failure.isEmpty() || page.rows.isEmpty()) {
        return;
    }
    h << "<section class=\"results\" aria-labelledby=\"results-title\">\n"
         "<h2 id=\"results-title\">Results</h2>\n";
    // Ceiling division: 45 matches at a limit of 20 give (45 + 19) / 20 = 3 pages, and an offset
    // of 40 gives page 40 / 20 + 1 = 3. Both lines divide by q.limit, so a query that reaches here
    // needs a limit above zero.
    const qsizetype pages = (page.matches + q.limit - 1) / q.limit;
    const qsizetype current = q.offset / q.limit + 1;
    h << "<table class=\"grid\">\n<caption>Documents found";
    // A single page gets no "page 1 of 1" in the caption, and no page links below.
    if (pages > 1) {
        h << ", page " << QString(number(current) + u" of " + number(pages));
    }
    h << "</caption>\n<thead><tr>";
    for (const int column : kColumns) {
        // As the grid: the first click sorts descending, and every click after it turns the
        // order round, whichever column it names.
        SearchQuery sorted = q;
        // A new sort starts again at the first page, because the old offset means nothing in the
        // new order.
        sorted.offset = 0;
        sorted.sortColumn = column;
        // A sortColumn of 0 stands for no sort yet. For example, with rows sorted descending by
        // name, the SKU header asks for ascending.
        sorted.descending = q.sortColumn == 0 ? true : !q.descending;
        h << "<th scope=\"col\"";
        // Only the sorted column gets aria-sort, and the stylesheet draws the arrow after its link
        // from this attribute.
        if (q.sortColumn == column) {
            h.attribute("aria-sort",
                        q.descending ? QStringLiteral("descending") : QStringLiteral("ascending"));
        }
        h << "><a";
        h.attribute("href", urls::search(sorted));
        h << ">" << gridHeader(column) << "</a></th>";
    }
    h << "</tr></thead>\n<tbody>\n";
    for (const ResultRow& row : page.rows) {
        h << "<tr>";
        for (const int column : kColumns) {
            h << "<td";
            // Each cell repeats its column's header. On narrow screens the header row is moved off
            // screen, and each cell shows this label before its value through the td::before rule.
            h.attribute("data-label", gridHeader(column));
            h << ">";
            const QString cell = cellOf(row.document, column);
            // Only the name column links to the document, and the link carries the searched text
            // along with the row's id.
            if (column == gridcolumns::ProductName) {
                // The row's link to its sheet; a row without a name still needs words for it.
                h << "<a";
                h.attribute("href", urls::document(row.id, q.entries.text));
                h << ">";
                // The link text falls back from the name to the product code, and then to a fixed
                // phrase, so the link never ends up empty.
                if (!cell.isEmpty()) {
                    h << cell;
                } else if (!row.document.productCode.isEmpty()) {
                    h << row.document.productCode;
                } else {
                    h << "Open the document";
                }
                h << "</a>";
                if (!row.document.type.isEmpty()) {
                    h << " <span class=\"type\">" << row.document.type << "</span>";
                }
            } else {
                h << cell;
            }
            h << "</td>";
        }
        h << "</tr>\n";
        // The passage row spans all four columns, and on narrow screens it shows no label (the
        // tr.passage td::before rule).
        if (!row.passage.isEmpty()) {
            h << "<tr class=\"passage\"><td colspan=\"4\">" << row.passage << "</td></tr>\n";
        }
    }
    h << "</tbody>\n</table>\n";
    if (pages > 1) {
        h << "<nav class=\"pages\" aria-label=\"Pages of the results\">";
        // Turns a page number that counts from 1 into an offset: page 3 at a limit of 20 is offset
        // 40. rel is written into the tag as it stands, just before its closing bracket.
        const auto pageLink = [&](qsizetype target, Markup rel, const QString& label) {
            SearchQuery at = q;
            at.offset = (target - 1) * q.limit;
            h << "<a";
            h.attribute("href", urls::search(at));
            h << rel << ">" << label << "</a> ";
        };
        // First and Previous appear only after page 1, and Next and Last only before the last
        // page, so no link points at the page shown or beyond the range.
        if (current > 1) {
            pageLink(1, "", QStringLiteral("First"));
            pageLink(current - 1, " rel=\"prev\"", QStringLiteral("Previous"));
        }
        h << "<span>Page " << QString(number(current) + u" of " + number(pages)) << "</span> ";
        if (current < pages) {
            pageLink(current + 1, " rel=\"next\"", QStringLiteral("Next"));
            pageLink(pages, "", QStringLiteral("Last"));
        }
        h << "</nav>\n";
    }
    h << "</section>\n";
}

}  // namespace

// Before a search only the form is shown. After one, the outcome comes before the form and the
// results after it, so the message is the first thing under the heading.
QString searchPage(const SearchPage& page) {
    Html h;
    open(h, page.searched ? QStringLiteral("Search results") : QStringLiteral("Search"));
    h << "<h1>Search the safety data sheets</h1>\n";
    if (page.searched) {
        outcome(h, page);
    }
    searchForm(h, page);
    if (page.searched) {
        results(h, page);
    }
    close(h);
    return h.text();
}

// The title falls back from the product name to the product code, then to "Document", and the same
// words serve as the tab title and the heading.
QString documentPage(const DocumentPage& page) {
    const ResultRow& row = page.row;
    const DocumentRef& document = row.document;
    Html h;
    const QString title =
        !document.productName.isEmpty() ? document.productName : document.productCode;
    open(h, title.isEmpty() ? QStringLiteral("Document") : title);
    h << "<div class=\"document\">\n<h1>" << (title.isEmpty() ? QStringLiteral("Document") : title)
      << "</h1>\n<dl class=\"facts\">";
    // Pairs of a label and a pointer to the record's field; empty fields are skipped, so the list
    // shows only what the record holds.
    const std::pair<const char16_t*, const QString*> facts[] = {
        {u"Product", &document.productCode},
        {u"Product SKU", &document.productSku},
        {u"Language", &document.language},
        {u"Type", &document.type}};
    for (const auto& [label, value] : facts) {
        if (!value->isEmpty()) {
            h << "<div><dt>" << QStringView(label) << "</dt><dd>" << *value << "</dd></div>";
        }
    }
    h << "</dl>\n";
    // Every kind of display but Missing gets a link to the file: Other makes it a download, and
    // the rest open the file by itself.
    if (page.shown != DocumentPage::Shown::Missing) {
        h << "<p class=\"file\"><a";
        h.attribute("href", urls::file(row.id));
        if (page.shown == DocumentPage::Shown::Other) {
            h << " download>Download the document</a></p>\n";
        } else {
            h << ">Open the document by itself</a></p>\n";
        }
    }
    if (!page.sections.isEmpty()) {
        h << "<nav class=\"sections\" aria-labelledby=\"sections-title\">"
             "<h2 id=\"sections-title\">Go to section</h2><ol>";
        for (const DocumentPage::Section& section : page.sections) {
            h << "<li><a";
            // Fragment links within this page, each pointing at its section's anchor inside the
            // sheet shown below.
            h.attribute("href", QString(u'#' + section.anchor));
            h << ">" << section.text << "</a></li>";
        }
        h << "</ol></nav>\n";
    }
    switch (page.shown) {
        // The sheet's own markup is placed inside the article. lang is set only when the page has
        // a language, lowercased, so "EN" becomes "en".
        case DocumentPage::Shown::Rtf:
            h << "<article class=\"sheet\"";
            if (!page.language.isEmpty()) {
                h.attribute("lang", page.language.toLower());
            }
            h << " aria-label=\"The document\">\n";
            h.trusted(page.sheetHtml);
            h << "\n</article>\n";
            break;
        case DocumentPage::Shown::Html:
            // No script runs in it and it loads nothing: the frame is sandboxed, and the file
            // itself comes with a sandboxing policy.
            h << "<iframe class=\"sheet-frame\" sandbox";
            h.attribute("src", urls::file(row.id));
            h.attribute("title", QString(u"The document: " + title));
            h << "></iframe>\n";
            break;
        // The object shows the PDF within the page where the browser can. The paragraph inside is
        // shown instead by a browser that cannot, with a plain link to the same file.
        case DocumentPage::Shown::Pdf:
            h << "<object class=\"sheet-frame\" type=\"application/pdf\"";
            h.attribute("data", urls::file(row.id));
            h.attribute("aria-label", QString(u"The document: " + title));
            h << "><p>This browser does not show PDF documents in a page: <a";
            h.attribute("href", urls::file(row.id));
            h << ">open the PDF</a>.</p></object>\n";
            break;
        case DocumentPage::Shown::Other:
            h << "<p>This kind of document is not shown in a page.</p>\n";
            break;
        // Only the file link written above is offered here, since the sheet is not rendered into
        // the page.
        case DocumentPage::Shown::Large:
            h << "<p>This sheet is too large to be shown as a page: open the document by "
                 "itself.</p>\n";
            break;
        // The page's missing text is shown as an alert where the sheet would be; no file link was
        // written above in this case.
        case DocumentPage::Shown::Missing:
            h << "<p class=\"message failure\" role=\"alert\">" << page.missing << "</p>\n";
            break;
    }
    h << "</div>\n";
    close(h);
    return h.text();
}

// fact writes one term and value pair, and it is only called between the opening and closing tags
// of a dl.
QString statusPage(const StatusPage& page) {
    Html h;
    open(h, QStringLiteral("Status"));
    h << "<h1>Status</h1>\n<section aria-labelledby=\"catalogue-title\">"
         "<h2 id=\"catalogue-title\">Catalogue</h2>\n<dl class=\"facts\">";
    const auto fact = [&h](const char16_t* label, const QString& value) {
        h << "<div><dt>" << QStringView(label) << "</dt><dd>" << value << "</dd></div>";
    };
    fact(u"Folder", page.home);
    fact(u"Read", page.loadedAt);
    // Without a loaded index the count reads "no index" rather than 0, so an empty catalogue and a
    // missing index look different.
    fact(u"Documents", page.indexLoaded ? number(page.records) : QStringLiteral("no index"));
    fact(u"Index read in", number(page.indexMilliseconds) + u" ms");
    // An empty report means the file was read whole; otherwise the report's own words are shown.
    fact(u"Index file",
         page.indexReport.isEmpty() ? QStringLiteral("read whole") : page.indexReport);
    fact(u"Parameter file",
         page.parametersReport.isEmpty() ? QStringLiteral("read whole") : page.parametersReport);
    fact(u"Lists", number(page.languages) + u" languages, " + number(page.formats) + u" formats, " +
                       number(page.subformats) + u" subformats");
    h << "</dl>\n</section>\n";

    h << "<section aria-labelledby=\"volumes-title\"><h2 id=\"volumes-title\">Volumes</h2>\n"
         "<table class=\"plain\"><thead><tr><th scope=\"col\">Volume</th>"
         "<th scope=\"col\">Documents</th><th scope=\"col\">Found in</th></tr></thead><tbody>";
    for (const StatusPage::Volume& v : page.volumes) {
        // The volume number goes in as a bare number without number()'s grouping, while the record
        // count is grouped, for example "12,345".
        h << "<tr><td>" << qint64(v.number) << "</td><td>" << number(v.records) << "</td><td>"
          << (v.where.isEmpty() ? QStringLiteral("not found") : v.where) << "</td></tr>";
    }
    h << "</tbody></table>\n</section>\n";

    h << "<section aria-labelledby=\"text-title\"><h2 id=\"text-title\">Full-text index</h2>\n"
         "<dl class=\"facts\">";
    fact(u"State", page.textState);
    fact(u"Folders", page.textFolders);
    h << "</dl>\n</section>\n";

    h << "<section aria-labelledby=\"server-title\"><h2 id=\"server-title\">Server</h2>\n"
         "<dl class=\"facts\">";
    // These counters are the server's as the caller passed them in, such as connections open and
    // those cut for slowness; they are only formatted here.
    fact(u"Running for", page.uptime);
    fact(u"Connections open", number(page.openConnections));
    fact(u"Responses sent", number(page.answered));
    fact(u"Refused when busy", number(page.refused));
    fact(u"Cut for slowness", number(page.cut));
    fact(u"Memory", page.memory);
    h << "</dl>\n</section>\n";
    close(h);
    return h.text();
}

// The status appears only in the page's text, as in "Error 404.", and the title serves as both the
// tab title and the heading.
QString errorPage(int status, const QString& title, const QString& sentence) {
    Html h;
    open(h, title);
    h << "<h1>" << title << "</h1>\n<p class=\"message failure\">" << sentence << "</p>\n<p>Error "
      << qint64(status) << ". <a";
    h.attribute("href", urls::home());
    h << ">Search the catalogue</a></p>\n";
    close(h);
    return h.text();
}

// Several rules rely on the markup above: .wide from textField, td::before reading data-label from
// results(), the arrows drawn from th[aria-sort], and .sheet-frame on the frame and the object.
// Renaming a class or an attribute on either side breaks the pairing.
QByteArray styleSheet() {
    // Colours meet WCAG AA: body text #1b1b1b and links #0a4f94 on white, white on #0a4f94.
    return QByteArrayLiteral(R"css(*,*::before,*::after{box-sizing:border-box}
html{font-family:"Liberation Sans",Arial,Helvetica,sans-serif;font-size:100%;line-height:1.45;color:#1b1b1b;background:#fff}
body{margin:0}
a{color:#0a4f94}
a:visited{color:#5b2a86}
:focus-visible{outline:3px solid #b35900;outline-offset:2px}
.skip{position:absolute;left:-999px;top:0;background:#fff;padding:.5rem}
.skip:focus{left:.5rem}
header.site{display:flex;flex-wrap:wrap;align-items:baseline;justify-content:space-between;gap:.5rem;padding:.6rem 1rem;background:#0a4f94;color:#fff}
header.site a{color:#fff}
header.site .brand{font-weight:bold;font-size:1.15rem;text-decoration:none}
header.site .brand span{font-weight:normal;font-size:.95rem}
header.site nav a{margin-left:1rem}
main{display:block;max-width:72rem;margin:0 auto;padding:1rem}
h1{font-size:1.5rem;margin:.2rem 0 1rem}
h2{font-size:1.2rem;margin:1.2rem 0 .5rem}
form.search{display:grid;grid-template-columns:repeat(auto-fill,minmax(14rem,1fr));gap:.75rem 1rem;align-items:end}
.field{display:flex;flex-direction:column;min-width:0}
.field input,.field select{width:100%;min-width:0}
.field label{font-weight:bold;margin-bottom:.2rem}
input,select,button{font:inherit;color:#1b1b1b;min-height:2.5rem;padding:.35rem .5rem;border:1px solid #595959;border-radius:3px;background:#fff;max-width:100%}
button{background:#0a4f94;color:#fff;border-color:#0a4f94;padding:.35rem 1.2rem;cursor:pointer}
.actions{display:flex;align-items:center;gap:1rem;grid-column:1/-1}
.note{grid-column:1/-1;margin:0}
.message{font-weight:bold}
.failure{color:#a4000f}
table{border-collapse:collapse;width:100%}
caption{text-align:left;padding:.3rem 0;color:#404040}
th,td{text-align:left;padding:.4rem .5rem;border-bottom:1px solid #c4c4c4;vertical-align:top}
th a{display:inline-block;min-height:1.5rem}
th[aria-sort=ascending] a::after{content:" \2191"}
th[aria-sort=descending] a::after{content:" \2193"}
.type{font-size:.8rem;color:#404040;border:1px solid #767676;border-radius:3px;padding:0 .25rem;white-space:nowrap}
tr.passage td{border-top:0;color:#303030;font-size:.95rem}
nav.pages{margin:1rem 0;display:flex;flex-wrap:wrap;gap:.5rem 1rem}
dl.facts{display:grid;grid-template-columns:repeat(auto-fill,minmax(12rem,1fr));gap:.5rem 1rem;margin:0 0 1rem}
dl.facts dt{font-weight:bold}
dl.facts dd{margin:0;overflow-wrap:anywhere}
nav.sections{border:1px solid #c4c4c4;border-radius:4px;padding:.25rem 1rem;margin:0 0 1rem;background:#f5f7fa}
nav.sections h2{font-size:1rem;margin:.5rem 0}
nav.sections ol{list-style:none;margin:0 0 .5rem;padding:0;display:flex;flex-wrap:wrap;gap:.3rem 1rem}
article.sheet{border-top:2px solid #0a4f94;padding-top:1rem;overflow-x:auto;overflow-wrap:break-word}
article.sheet table{width:auto;max-width:100%}
article.sheet td,article.sheet th{border-bottom:0}
article.sheet img{max-width:100%;height:auto}
mark{background:#ffe45c;color:#1b1b1b}
.sheet-frame{width:100%;height:80vh;border:1px solid #767676}
@media (max-width:40rem){
 main{padding:.75rem}
 h1{font-size:1.25rem;margin-bottom:.5rem}
 header.site{padding:.4rem .75rem}
 form.search{grid-template-columns:1fr 1fr;gap:.5rem .75rem}
 form.search .wide{grid-column:1/-1}
 .field label{font-size:.95rem}
 table.grid thead{position:absolute;left:-999px}
 table.grid tr{display:block;border-bottom:1px solid #c4c4c4;padding:.4rem 0}
 table.grid td{display:flex;gap:.5rem;border:0;padding:.15rem 0}
 table.grid td::before{content:attr(data-label);font-weight:bold;min-width:7.5rem;flex:none}
 table.grid tr.passage td::before{content:none}
 .type{align-self:flex-start}
 header.site nav a{margin:0 1rem 0 0}
}
@media print{
 header.site,form.search,nav.sections,.skip,p.file,dl.facts,nav.pages{display:none}
 main{max-width:none;padding:0}
 article.sheet{border:0;padding:0;overflow:visible}
 a{color:inherit;text-decoration:none}
 mark{background:none}
}
)css");
}

}  // namespace orvane::serve
