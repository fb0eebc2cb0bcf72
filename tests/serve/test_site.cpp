// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The site on a real server on a loopback port, over the sample catalogue and catalogues made
// for one fault each: every route, the window's search and messages, the documents by type,
// escaping, confinement to the volumes, reloads and the full-text search.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

#include "HttpClient.h"
#include "serve/HttpServer.h"
#include "serve/Log.h"
#include "serve/ServedCatalogue.h"
#include "serve/Site.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::serve;
using namespace Qt::StringLiterals;
using orvane::test::Connection;
using orvane::test::fetch;
using orvane::test::Reply;

namespace {

// Copies every file below from into the same relative place below to, creating folders as needed.
// For example, from /src/cat with the file /src/cat/1/SDS/a.rtf gives to + /1/SDS/a.rtf. Only
// files are walked, so empty folders are not recreated, and QFile::copy leaves any target that
// already exists untouched.
void copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The part of the path after from, including its leading slash, is appended to to, so to
        // must not end in a slash.
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// A catalogue served on a free loopback port.
class Served {
public:
    // The steps run in a fixed order. The catalogue is loaded before the Site wraps it, and the
    // Site's counts callback reads server only when it is called, so it is safe for server to be
    // built after the callback exists.
    explicit Served(const QString& home, QMap<int, QString> volumes = {}, bool text = false) {
        CatalogueSetup setup;
        setup.home = home;
        setup.volumeFolders = std::move(volumes);
        // Points at a folder under the temporary path that none of these tests creates.
        setup.programFolder = QDir::tempPath() + u"/no-program-folder";
        // Only searchesTheText turns the full-text index on; every other catalogue here is built
        // without it.
        setup.textIndex = text;
        setup.settleTime = std::chrono::milliseconds(100);
        setup.pollTime = std::chrono::milliseconds(200);
        catalogue = std::make_unique<ServedCatalogue>(setup);
        catalogue->load();
        site = std::make_unique<Site>(*catalogue, [this] { return server->counts(); });
        server = std::make_unique<HttpServer>(
            [this](const HttpRequest& request) { return site->handle(request); });
        // Port 0 lets the system pick a free loopback port; port() later reads the one actually
        // bound.
        server->listen(u"127.0.0.1"_s, 0);
        server->start();
    }
    // Only the server is stopped by hand. Members are destroyed in reverse order of declaration,
    // so server goes first, before the site and catalogue its handler calls into.
    ~Served() { server->stop(); }

    quint16 port() const { return server->port(); }
    Reply get(const QByteArray& target) const { return fetch(port(), target); }
    // A body that is not a JSON object parses to an empty object, so its fields then read as 0 or
    // empty strings.
    QJsonObject api(const QByteArray& query) const {
        const Reply reply = get("/api/search?" + query);
        return QJsonDocument::fromJson(reply.body).object();
    }
    // The id of the first record a search finds.
    QByteArray firstId(const QByteArray& query) const {
        // The id comes back as UTF-8 bytes, ready to append to /doc/ or /file/.
        return api(query)[u"rows"_s].toArray().first()[u"id"_s].toString().toUtf8();
    }

    std::unique_ptr<ServedCatalogue> catalogue;
    std::unique_ptr<Site> site;
    std::unique_ptr<HttpServer> server;
};

// ORVANE_SOURCE_DIR is pasted in front of the literal at compile time, giving the sample
// catalogue's folder in the source tree.
QString sample() {
    return QStringLiteral(ORVANE_SOURCE_DIR "/examples/catalogue");
}

// A parameter file with LANGUAGE, FORMAT and SUBFORMAT sections of code|text lines, shared by the
// catalogues each test writes for itself. One of its bytes lies above 0x7F.
const QByteArray kParameters =
    "<LANGUAGE>\nEN|English\nFR|Fran\xe7"
    "ais\n</LANGUAGE>\n<FORMAT>\nSDS|Safety Data Sheet\n"
    "</FORMAT>\n<SUBFORMAT>\nGHS|GHS\n</SUBFORMAT>\n";

// One index record with fields joined by ;::; in the order code, name, path, language EN, type,
// volume and SKU, with an empty last field. For example, line("A1", "x", "p.txt", "TXT") gives
// A1;::;x;::;p.txt;::;EN;::;TXT;::;1;::;SKU;::; followed by a newline.
QByteArray line(const char* code, const char* name, const char* path, const char* type,
                int volume = 1) {
    return QByteArray(code) + ";::;" + name + ";::;" + path + ";::;EN;::;" + type + ";::;" +
           QByteArray::number(volume) + ";::;SKU;::;\n";
}

}  // namespace

// Drives the site over HTTP, on one shared server over the sample catalogue and on servers built
// for single tests over temporary catalogues.
class SiteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Keeps the server's log out of the test output.
        setLogQuiet(true);
        // Built once for every test that only reads the sample; tests that need odd data build
        // their own Served.
        sample_ = std::make_unique<Served>(sample());
    }
    // Releasing the shared server stops it before the test process ends.
    void cleanupTestCase() { sample_.reset(); }

    // Each row gives a request target, the status and content type expected, and a text the body
    // must contain.
    void routes_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("holds");
        QTest::newRow("form") << QByteArray("/") << 200 << QByteArray("text/html; charset=utf-8")
                              << u"<label for=\"code\">Product Code:</label>"_s;
        QTest::newRow("form's list")
            << QByteArray("/") << 200 << QByteArray("text/html; charset=utf-8")
            << u"<option value=\"&lt;All&gt;\" selected>&lt;All&gt;</option><option value=\"English\">English</option>"_s;
        QTest::newRow("results") << QByteArray("/search?code=ac10") << 200
                                 << QByteArray("text/html; charset=utf-8")
                                 << u"Search found 8 documents"_s;
        QTest::newRow("json") << QByteArray("/api/search?code=ac10") << 200
                              << QByteArray("application/json; charset=utf-8")
                              << u"\"matches\": 8"_s;
        QTest::newRow("status") << QByteArray("/status") << 200
                                << QByteArray("text/html; charset=utf-8") << u"<dd>40</dd>"_s;
        QTest::newRow("style sheet") << QByteArray("/assets/site.css") << 200
                                     << QByteArray("text/css; charset=utf-8") << u"@media print"_s;
        QTest::newRow("no page") << QByteArray("/nothing") << 404
                                 << QByteArray("text/html; charset=utf-8") << u"Not found"_s;
        // A climb out of the assets folder is answered as an unknown page.
        QTest::newRow("no asset") << QByteArray("/assets/../../etc/passwd") << 404
                                  << QByteArray("text/html; charset=utf-8") << u"Not found"_s;
        // The ids seen here have the form number, dash, sixteen hex digits. These rows send ids
        // that are badly formed or name no record, including percent-encoded slashes and a leading
        // plus sign.
        QTest::newRow("no document")
            << QByteArray("/doc/99999-00000000") << 404 << QByteArray("text/html; charset=utf-8")
            << u"No such document"_s;
        QTest::newRow("a path for an id")
            << QByteArray("/file/..%2F..%2Fetc%2Fpasswd") << 404
            << QByteArray("text/html; charset=utf-8") << u"Not found"_s;
        QTest::newRow("id of no form")
            << QByteArray("/file/etc") << 404 << QByteArray("text/html; charset=utf-8")
            << u"No such document"_s;
        QTest::newRow("a check that names nothing")
            << QByteArray("/doc/1-0123456789abcdef") << 404
            << QByteArray("text/html; charset=utf-8") << u"No such document"_s;
        QTest::newRow("a signed number")
            << QByteArray("/file/+1-0123456789abcdef") << 404
            << QByteArray("text/html; charset=utf-8") << u"No such document"_s;
        // Page numbers start at 1, so page 0 is refused with 400.
        QTest::newRow("bad page number")
            << QByteArray("/search?page=0") << 400 << QByteArray("text/html; charset=utf-8")
            << u"does not read"_s;
    }
    // Every reply, including the 404 and 400 ones, must carry the nosniff, no-referrer and
    // default-src 'none' headers.
    void routes() {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(QString, holds);
        const Reply reply = sample_->get(target);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.header("content-type"), type);
        // On a failure, the first 2000 bytes of the body are shown.
        QVERIFY2(QString::fromUtf8(reply.body).contains(holds), reply.body.left(2000).constData());
        QCOMPARE(reply.header("x-content-type-options"), QByteArray("nosniff"));
        QCOMPARE(reply.header("referrer-policy"), QByteArray("no-referrer"));
        QVERIFY(reply.header("content-security-policy").contains("default-src 'none'"));
    }

    // The window's search and its messages: the lists by their texts, the boxes without regard
    // to case.
    void searches_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QString>("message");
        QTest::newRow("code") << QByteArray("code=ac10") << 8 << u"Search found 8 documents"_s;
        QTest::newRow("one") << QByteArray("code=MS14") << 1 << u"Search found 1 documents"_s;
        QTest::newRow("none")
            << QByteArray("code=zz9") << 0
            << u"Search found no documents - please review the search criteria."_s;
        QTest::newRow("language by its text")
            << QByteArray("lang=Fran%C3%A7ais") << 7 << u"Search found 7 documents"_s;
        // FR is a list code, not a list text, so it restricts nothing and all 40 records in the
        // sample match.
        QTest::newRow("a language code is no list text")
            << QByteArray("lang=FR") << 40 << u"Search found 40 documents"_s;
        QTest::newRow("format by its text")
            << QByteArray("format=Technical+Data+Sheet") << 3 << u"Search found 3 documents"_s;
        // A format matches by its code as well as by its text.
        QTest::newRow("format by its code")
            << QByteArray("format=TDS") << 3 << u"Search found 3 documents"_s;
        QTest::newRow("restored subformat") << QByteArray("subformat=US+OSHA+Hazard+Communication")
                                            << 3 << u"Search found 3 documents"_s;
        QTest::newRow("name, any case")
            << QByteArray("name=%C3%A9TOILE") << 2 << u"Search found 2 documents"_s;
        QTest::newRow("sku") << QByteArray("sku=-ca") << 2 << u"Search found 2 documents"_s;
        // <All> in a list restricts nothing, so here only the other five criteria narrow the
        // result.
        QTest::newRow("all criteria")
            << QByteArray(
                   "code=AC&sku=10010&name=surface&lang=English&format=SDS&subformat=%3CAll%3E")
            << 3 << u"Search found 3 documents"_s;
    }
    // The JSON answer and the HTML page must give the same message for the same query.
    void searches() {
        QFETCH(QByteArray, query);
        QFETCH(int, matches);
        QFETCH(QString, message);
        const QJsonObject answer = sample_->api(query);
        QCOMPARE(answer[u"matches"_s].toInt(), matches);
        QCOMPARE(answer[u"message"_s].toString(), message);
        // The page tells the same.
        const Reply page = sample_->get("/search?" + query);
        QVERIFY(QString::fromUtf8(page.body).contains(message));
    }

    // Searching ac1001 gives six rows in index order. The fourth row is the HTML sheet, whose
    // passage is empty because no text was searched.
    void jsonRows() {
        const QJsonObject answer = sample_->api("code=ac1001");
        const QJsonArray rows = answer[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 6);
        const QJsonObject html = rows[3].toObject();
        QCOMPARE(html[u"code"_s].toString(), u"AC1001"_s);
        QCOMPARE(html[u"name"_s].toString(), u"Acriclean\u00ae Surface Degreaser"_s);
        QCOMPARE(html[u"sku"_s].toString(), u"10010-1GAL"_s);
        QCOMPARE(html[u"language"_s].toString(), u"EN"_s);
        QCOMPARE(html[u"format"_s].toString(), u"SDS"_s);
        QCOMPARE(html[u"subformat"_s].toString(), u"OSHA/HCS"_s);
        QCOMPARE(html[u"type"_s].toString(), u"HTML"_s);
        QCOMPARE(html[u"volume"_s].toInt(), 1);
        QCOMPARE(html[u"passage"_s].toString(), QString());
        // The id begins with the number that the /doc and /file routes use.
        QVERIFY(html[u"id"_s].toString().startsWith(u"4-"_s));
        // Index order: the copy on volume 2 (line 37) comes last.
        QCOMPARE(rows[5][u"volume"_s].toInt(), 2);
        // A part of the rows.
        const QJsonArray part = sample_->api("code=ac1001&offset=4&limit=1")[u"rows"_s].toArray();
        QCOMPARE(part.size(), 1);
        QCOMPARE(part[0][u"id"_s], rows[4][u"id"_s]);
    }

    // The grid's sort: its generic order; the header links turn the direction round as the
    // grid's header does, descending first.
    void sortsAsTheGrid() {
        // Descending by language puts FR first and DE last, with the five EN rows together in the
        // middle.
        const QJsonArray rows = sample_->api("code=ac10&sort=lang&dir=desc")[u"rows"_s].toArray();
        QStringList languages;
        for (const QJsonValue& row : rows) {
            languages << row[u"language"_s].toString();
        }
        QCOMPARE(languages, (QStringList{u"FR"_s, u"ES"_s, u"EN"_s, u"EN"_s, u"EN"_s, u"EN"_s,
                                         u"EN"_s, u"DE"_s}));
        const QString unsorted = QString::fromUtf8(sample_->get("/search?code=ac10").body);
        // On the unsorted page, the language header link asks for descending first.
        QVERIFY(unsorted.contains(u"/search?code=ac10&amp;sort=lang&amp;dir=desc"_s));
        const QString sorted =
            QString::fromUtf8(sample_->get("/search?code=ac10&sort=lang&dir=desc").body);
        QVERIFY(sorted.contains(u"Sorted Descending by Language"_s));
        QVERIFY(sorted.contains(u"aria-sort=\"descending\""_s));
        // Once a column is sorted descending, the code column's link asks for ascending.
        QVERIFY(sorted.contains(u"/search?code=ac10&amp;sort=code&amp;dir=asc"_s));
    }

    // Each row gives a query that picks the document, the texts its page must show and the texts
    // it must not.
    void documentPages_data() {
        QTest::addColumn<QByteArray>("query");  // finds the document first
        QTest::addColumn<QStringList>("holds");
        QTest::addColumn<QStringList>("lacks");
        QTest::newRow("RTF") << QByteArray("code=ac1001&lang=English&format=SDS&subformat=GHS")
                             << QStringList{u"<article class=\"sheet\""_s,
                                            u"SECTION 1: Identification"_s, u"Acriclean"_s}
                             << QStringList{u"<script"_s, u"<iframe"_s};
        QTest::newRow("HTML")
            << QByteArray("code=ac1001&subformat=OSHA%2FHCS")
            << QStringList{u"<iframe class=\"sheet-frame\" sandbox src=\"/file/4-"_s}
            << QStringList{u"allow-scripts"_s};
        QTest::newRow("PDF") << QByteArray("code=ac1001&format=TDS")
                             << QStringList{u"<object class=\"sheet-frame\" type=\"application/pdf\" data=\"/file/5-"_s}
                             << QStringList{u"<iframe"_s};
        QTest::newRow("other type") << QByteArray("code=pz1600&format=EXS")
                                    << QStringList{u" download>Download the document</a>"_s}
                                    << QStringList{u"<iframe"_s, u"<object"_s};
    }
    // An RTF sheet is rendered inline as an article, HTML goes into a sandboxed iframe without
    // allow-scripts, PDF goes into an object element, and any other type gets a download link.
    void documentPages() {
        QFETCH(QByteArray, query);
        QFETCH(QStringList, holds);
        QFETCH(QStringList, lacks);
        const QByteArray id = sample_->firstId(query);
        // An empty id means the query found no row, so the page check that follows would prove
        // nothing.
        QVERIFY(!id.isEmpty());
        const Reply reply = sample_->get("/doc/" + id);
        QCOMPARE(reply.status, 200);
        const QString body = QString::fromUtf8(reply.body);
        for (const QString& text : holds) {
            QVERIFY2(body.contains(text), qPrintable(text));
        }
        for (const QString& text : lacks) {
            QVERIFY2(!body.contains(text), qPrintable(text));
        }
    }

    // The sheet holds Site::kMaxSheetBytes plus ten letters inside its RTF wrapper, so it is over
    // that limit. The page still answers 200 but offers the file instead of rendering an article.
    void offersALargeSheetAsADocument() {
        QTemporaryDir dir;
        test::writeFile(dir.path(), u"norvaparams.txt"_s, kParameters);
        test::writeFile(dir.path(), u"1/big.rtf"_s,
                        "{\\rtf1 " + QByteArray(int(Site::kMaxSheetBytes) + 10, 'a') + "}");
        test::writeFile(dir.path(), u"norvaviewer.txt"_s, line("L1", "large", "big.rtf", "RTF"));
        Served s(dir.path());
        const Reply page = s.get("/doc/" + s.firstId("code=L1"));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("too large to be shown as a page"));
        QVERIFY(!page.body.contains("<article"));
    }

    void marksTheSearchedWords() {
        const QByteArray id = sample_->firstId("code=ac1001&lang=English&format=SDS");
        // The text is h225 plus the quoted phrase 67-63-0. Matching ignores case, so the mark
        // keeps the document's own spelling, H225, and the quoted phrase is marked whole, hyphens
        // included.
        const QString body =
            QString::fromUtf8(sample_->get("/doc/" + id + "?text=h225+%2267-63-0%22").body);
        QVERIFY(body.contains(u"<mark>H225</mark>"_s));
        QVERIFY(body.contains(u"<mark>67-63-0</mark>"_s));
    }

    // The sandboxed column says whether the file's Content-Security-Policy must hold sandbox; only
    // the PDF is sent without it.
    void files_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("path");  // in the sample catalogue
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("sandboxed");
        QTest::newRow("RTF") << QByteArray("code=ac1001&lang=English&format=SDS&subformat=GHS")
                             << u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s << QByteArray("application/rtf")
                             << true;
        QTest::newRow("HTML") << QByteArray("code=ac1001&subformat=OSHA%2FHCS")
                              << u"1/HTML/AC1001-EN-SDS-OSHA_slash_HCS-01.htm"_s
                              << QByteArray("text/html") << true;
        QTest::newRow("PDF") << QByteArray("code=ac1001&format=TDS")
                             << u"1/TDS/AC1001-EN-TDS-STD-01.pdf"_s << QByteArray("application/pdf")
                             << false;
        QTest::newRow("text") << QByteArray("code=pz1600&format=EXS")
                              << u"1/EXS/PZ1600-EN-EXS-STD-01.txt"_s
                              << QByteArray("text/plain; charset=windows-1252") << true;
        QTest::newRow("volume 2") << QByteArray("code=rs2001&lang=English&format=SDS")
                                  << u"2/SDS/RS2001-EN-SDS-GHS-01.rtf"_s
                                  << QByteArray("application/rtf") << true;
    }
    // Each file must arrive byte for byte as it is on disk, inline and with a filename, under a
    // policy with default-src 'none' and no allow-scripts.
    void files() {
        QFETCH(QByteArray, query);
        QFETCH(QString, path);
        QFETCH(QByteArray, type);
        QFETCH(bool, sandboxed);
        const QByteArray id = sample_->firstId(query);
        const Reply reply = sample_->get("/file/" + id);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("content-type"), type);
        QVERIFY(reply.header("content-disposition").startsWith("inline; filename=\""));
        const QByteArray policy = reply.header("content-security-policy");
        QCOMPARE(policy.contains("sandbox"), sandboxed);
        QVERIFY(!policy.contains("allow-scripts"));
        QVERIFY(policy.contains("default-src 'none'"));
        QFile file(sample() + u'/' + path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(reply.body, file.readAll());
    }

    // Whatever a catalogue holds shows as text, in pages, attributes and JSON.
    void escapesCatalogueText() {
        // The parameter text, the code and the name all carry markup and quotes, so each place the
        // site writes them is checked.
        QTemporaryDir dir;
        test::writeFile(dir.path(), u"norvaparams.txt"_s,
                        "<LANGUAGE>\nEN|<b>English</b> \"quoted\"\n</LANGUAGE>\n");
        test::writeFile(dir.path(), u"norvaviewer.txt"_s,
                        line("X1\"><img src=x onerror=alert(1)>",
                             "<script>alert('name')</script> & \"more\"", "a-b-c.rtf", "RTF"));
        Served s(dir.path());
        const QString page = QString::fromUtf8(s.get("/search?code=x1").body);
        // Ampersands, angle brackets, double quotes and single quotes are all written as entities;
        // a single quote becomes &#39;.
        QVERIFY(page.contains(
            u"&lt;script&gt;alert(&#39;name&#39;)&lt;/script&gt; &amp; &quot;more&quot;"_s));
        QVERIFY(page.contains(u"X1&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"_s));
        QVERIFY(!page.contains(u"<script"_s));
        QVERIFY(!page.contains(u"<img"_s));
        QVERIFY(
            page.contains(u"<option value=\"&lt;b&gt;English&lt;/b&gt; &quot;quoted&quot;\">"_s));
        // The form keeps what was typed, as text.
        const QString typed = QString::fromUtf8(s.get("/search?name=%22%3E%3Cscript%3E").body);
        QVERIFY(typed.contains(u"value=\"&quot;&gt;&lt;script&gt;\""_s));
        QVERIFY(!typed.contains(u"<script"_s));
        // JSON carries the name unchanged, since escaping there is JSON's own.
        const QJsonObject answer = s.api("code=x1");
        QCOMPARE(answer[u"rows"_s][0][u"name"_s].toString(),
                 u"<script>alert('name')</script> & \"more\""_s);
        // The record's file a-b-c.rtf is never written, yet the page must still escape the name in
        // its heading.
        const QString document = QString::fromUtf8(s.get("/doc/" + s.firstId("code=x1")).body);
        QVERIFY(document.contains(u"<h1>&lt;script&gt;"_s));
        QVERIFY(!document.contains(u"<script"_s));
    }

    // A document is the file its record names inside its volume's folder, and nothing else.
    void servesNothingOutsideTheVolumes() {
        // secret.txt lies beside the home folder, outside every volume. A1 climbs to it with
        // backslashes, A2 names an absolute path, and A3 reaches it through a symbolic link inside
        // volume 1.
        QTemporaryDir dir;
        const QString home = dir.path() + u"/home"_s;
        test::writeFile(dir.path(), u"secret.txt"_s, "TOP-SECRET-CONTENT");
        test::writeFile(home, u"norvaparams.txt"_s, kParameters);
        test::writeFile(home, u"1/inside.txt"_s, "inside");
        // QFile::link makes a symbolic link on Unix, so A3 checks that following a link cannot
        // leave the volume.
        QVERIFY(QFile::link(dir.path() + u"/secret.txt"_s, home + u"/1/link.txt"_s));
        test::writeFile(home, u"norvaviewer.txt"_s,
                        line("A1", "climbs", "..\\..\\secret.txt", "TXT") +
                            line("A2", "absolute", "/etc/passwd", "TXT") +
                            line("A3", "link out", "link.txt", "TXT") +
                            line("A4", "inside", "INSIDE.TXT", "TXT"));
        Served s(home);
        // Both the raw file and the document page refuse each of the three records with 404, never
        // leaking the secret's content.
        for (const char* code : {"A1", "A2", "A3"}) {
            const QByteArray id = s.firstId(QByteArray("code=") + code);
            const Reply file = s.get("/file/" + id);
            QCOMPARE(file.status, 404);
            QVERIFY(!file.body.contains("TOP-SECRET-CONTENT"));
            const Reply page = s.get("/doc/" + id);
            QCOMPARE(page.status, 404);
            QVERIFY(page.body.contains("cannot be located."));
        }
        // Letter case aside, as the viewer finds files written on Windows.
        const Reply inside = s.get("/file/" + s.firstId("code=A4"));
        QCOMPARE(inside.status, 200);
        QCOMPARE(inside.body, QByteArray("inside"));
    }

    // Volumes above 1 without a prompt: a --volume folder, the folder in the catalogue, and
    // none; the status page tells where each is.
    void findsVolumesWithoutPrompts() {
        // Volume 2 sits in the folder named 2 under home, volume 3 only in the folder passed to
        // Served, and volume 4 nowhere.
        QTemporaryDir dir;
        const QString home = dir.path() + u"/home"_s;
        test::writeFile(home, u"norvaparams.txt"_s, kParameters);
        test::writeFile(home, u"2/two.txt"_s, "two");
        test::writeFile(dir.path(), u"disc3/three.txt"_s, "three");
        test::writeFile(home, u"norvaviewer.txt"_s,
                        line("V2", "two", "two.txt", "TXT", 2) +
                            line("V3", "three", "three.txt", "TXT", 3) +
                            line("V4", "four", "four.txt", "TXT", 4));
        Served s(home, {{3, dir.path() + u"/disc3"_s}});
        QCOMPARE(s.get("/file/" + s.firstId("code=V2")).body, QByteArray("two"));
        QCOMPARE(s.get("/file/" + s.firstId("code=V3")).body, QByteArray("three"));
        const Reply four = s.get("/doc/" + s.firstId("code=V4"));
        QCOMPARE(four.status, 404);
        // The missing file is named as the volume number, a slash and the record's path.
        QVERIFY(four.body.contains("The file 4/four.txt cannot be located."));
        const QString status = QString::fromUtf8(s.get("/status").body);
        // Each status row lists the volume number, a cell that reads 1 for both of these volumes,
        // and the folder found or not found.
        QVERIFY(status.contains(u"<td>3</td><td>1</td><td>"_s + dir.path() + u"/disc3</td>"_s));
        QVERIFY(status.contains(u"<td>4</td><td>1</td><td>not found</td>"_s));
    }

    // A load that stops at a bad line serves the records read, and tells why on /status.
    void servesWhatTheLoadRead() {
        QTemporaryDir dir;
        test::writeFile(dir.path(), u"norvaparams.txt"_s, kParameters);
        // B3 puts x where the volume number goes. The status names that line and the error, and
        // searches still answer from the records the load read.
        test::writeFile(dir.path(), u"norvaviewer.txt"_s,
                        line("B1", "one", "a-b-c.rtf", "RTF") +
                            line("B2", "two", "a-b-c.rtf", "RTF") +
                            "B3;::;three;::;a-b-c.rtf;::;EN;::;RTF;::;x;::;S;::;\n" +
                            line("B4", "four", "a-b-c.rtf", "RTF"));
        Served s(dir.path());
        QCOMPARE(s.api("code=b")[u"matches"_s].toInt(), 3);
        const QString status = QString::fromUtf8(s.get("/status").body);
        QVERIFY2(status.contains(u"norvaviewer.txt: the load stops at line 3 (13 Type mismatch)"_s),
                 qPrintable(status));
    }

    // With an empty folder there is no index: searches get 503 with the reason, while the form
    // page still answers 200.
    void tellsAMissingIndex() {
        QTemporaryDir dir;
        Served s(dir.path());
        const Reply reply = s.get("/search?code=x");
        QCOMPARE(reply.status, 503);
        QVERIFY(reply.body.contains(
            "The catalogue has no index: Index file (norvaviewer.txt) not found"));
        QCOMPARE(s.get("/").status, 200);
    }

    // A changed index is read again and put in place while requests go on; a link to a record
    // that moved leads to it.
    void reloadsWithoutDroppingRequests() {
        // A background thread keeps searching while the index is replaced, and any reply other
        // than 200 counts as a failure.
        QTemporaryDir dir;
        test::writeFile(dir.path(), u"norvaparams.txt"_s, kParameters);
        test::writeFile(dir.path(), u"1/r.txt"_s, "r");
        test::writeFile(dir.path(), u"norvaviewer.txt"_s, line("R1", "first", "r.txt", "TXT"));
        Served s(dir.path());
        const QByteArray oldId = s.firstId("code=R1");
        // The counters are atomic because the request thread and the test thread both touch them.
        // s outlives the thread because the thread is joined before the end of the test.
        std::atomic<bool> stop{false};
        std::atomic<int> failed{0};
        std::atomic<int> answered{0};
        std::thread load([&] {
            while (!stop.load()) {
                const Reply reply = fetch(s.port(), "/api/search?code=R");
                if (reply.status != 200) {
                    ++failed;
                }
                ++answered;
            }
        });
        // The spy is attached before the files change, so a reload that comes quickly is not
        // missed.
        QSignalSpy reloaded(s.catalogue.get(), &ServedCatalogue::reloaded);
        // Put in place by a rename, as publishers do.
        test::writeFile(
            dir.path(), u"next.txt"_s,
            line("R0", "new first", "r.txt", "TXT") + line("R1", "first", "r.txt", "TXT"));
        QVERIFY(QFile::remove(dir.path() + u"/norvaviewer.txt"_s));
        QVERIFY(QFile::rename(dir.path() + u"/next.txt"_s, dir.path() + u"/norvaviewer.txt"_s));
        QVERIFY(reloaded.wait(5000));
        // Lets a few more requests run against the reloaded catalogue before the thread is
        // stopped.
        QTest::qWait(100);
        stop = true;
        load.join();
        QCOMPARE(failed.load(), 0);
        QVERIFY(answered.load() > 0);
        QCOMPARE(s.api("code=R")[u"matches"_s].toInt(), 2);
        // R0 now comes before R1, so R1's record moved and its old id no longer names it. The site
        // answers with 301 to the id R1 has now.
        const Reply moved = s.get("/doc/" + oldId);
        QCOMPARE(moved.status, 301);
        QCOMPARE(moved.header("location"), "/doc/" + s.firstId("code=R1"));
        // The parameter file as well.
        test::writeFile(dir.path(), u"norvaparams.txt"_s, "<LANGUAGE>\nEN|Anglais\n</LANGUAGE>\n");
        QVERIFY(reloaded.wait(5000));
        QVERIFY(s.get("/").body.contains("<option value=\"Anglais\">"));
        QCOMPARE(s.api("code=R&lang=Anglais")[u"matches"_s].toInt(), 2);
    }

    // 250 records at 100 rows a page make three pages: 100, 100 and 50. The last page ends with
    // P1249, that is 1000 plus 249.
    void pagesOfResults() {
        QTemporaryDir dir;
        test::writeFile(dir.path(), u"norvaparams.txt"_s, kParameters);
        QByteArray index;
        for (int i = 0; i < 250; ++i) {
            index += line(QByteArray("P" + QByteArray::number(1000 + i)).constData(), "many",
                          "a-b-c.rtf", "RTF");
        }
        test::writeFile(dir.path(), u"norvaviewer.txt"_s, index);
        Served s(dir.path());
        const QString first = QString::fromUtf8(s.get("/search?code=p").body);
        QVERIFY(first.contains(u"Search found 250 documents"_s));
        QVERIFY(first.contains(u"Page 1 of 3"_s));
        QCOMPARE(first.count(u"<tr><td data-label=\"Product\">"_s), 100);
        QVERIFY(first.contains(u"href=\"/search?code=p&amp;page=2\" rel=\"next\""_s));
        const QString last = QString::fromUtf8(s.get("/search?code=p&page=3").body);
        QCOMPARE(last.count(u"<tr><td data-label=\"Product\">"_s), 50);
        QVERIFY(last.contains(u">P1249<"_s));
        // A limit above Site::kMaxLimit is cut down to it, so the row count is the smaller of 250
        // and that limit.
        QCOMPARE(s.api("code=p&limit=5000")[u"rows"_s].toArray().size(),
                 int(Site::kMaxLimit) > 250 ? 250 : int(Site::kMaxLimit));
    }

    // The full-text index is built in the background; a text search then finds the sheets and
    // tells, as the window does, how far the index has come.
    void searchesTheText() {
        // Works on a copy of the sample, with the full-text index turned on.
        QTemporaryDir dir;
        copyFolder(sample(), dir.path());
        Served s(dir.path(), {}, true);
        // QTRY polls the status page until the background build reports complete, for up to sixty
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(s.get("/status").body.contains("complete: "), 60000);
        const QJsonObject found = s.api("text=67-63-0");
        QVERIFY(found[u"matches"_s].toInt() > 0);
        QCOMPARE(
            found[u"message"_s].toString(),
            u"Search found "_s + QString::number(found[u"matches"_s].toInt()) + u" documents"_s);
        QVERIFY(found[u"rows"_s][0][u"passage"_s].isString());
        // A misspelt word finds nothing, and the message then begins with the no-documents text.
        const QJsonObject none = s.api("text=flammabel");
        QCOMPARE(none[u"matches"_s].toInt(), 0);
        QVERIFY(none[u"message"_s].toString().startsWith(u"Search found no documents - "_s));
        // Words alone restrict; blanks restrict nothing.
        QCOMPARE(s.api("text=+++")[u"matches"_s].toInt(), 40);
    }

private:
    // The shared server over the sample catalogue, set up in initTestCase and released in
    // cleanupTestCase.
    std::unique_ptr<Served> sample_;
};

// SiteTest is declared in this .cpp file, so its moc output is included at the end.
ORVANE_TEST_MAIN(SiteTest)
#include "test_site.moc"
