// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// QR labels: product addresses for hostile codes, QR codes read back by a real reader (zbarimg),
// the sheet's layout, the HTML page as a real browser prints it, and the sheets drawn into a
// real PDF.
#include <QtTest>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "labels/LabelSheet.h"
#include "labels/ProductUrl.h"
#include "labels/QrCode.h"
#include "support/Pdf.h"
#include "support/QrCodes.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::labels;
using namespace Qt::StringLiterals;

namespace {

// Checks the product-label path end to end against a fixed list of awkward product codes.
// productUrl builds a page address from a public address and a code, QrCode encodes that address,
// and the sheet functions place labels eight to a page, either as HTML or painted onto a PDF
// writer. Most tests use the hostile list, so its order and count matter: nine products make two
// sheets, the first eight on page one and the ninth alone on page two. The read-back tests use
// zbarimg and pdftoppm through the support helpers and skip when those tools are missing. They
// also call pdfinfo, and the browser test needs chromium.
const QString kPublic = u"https://sds.plant.example/sds"_s;

// Products with codes that a careless address would break, and the addresses of their pages.
struct HostileProduct {
    // The code and name passed to the label functions untouched, including any blanks and markup.
    ProductLabel label;
    // The exact address productUrl must return for kPublic and this code, and the text each
    // printed QR code must read back as.
    QString url;
};
// Built once on first use and shared by reference. Entry 8, the ninth and last, is the one the
// sheet tests expect alone on the second page, so inserting entries before it changes which codes
// land on which page.
const QList<HostileProduct>& hostileProducts() {
    // In these rows the code is trimmed and then percent-encoded as UTF-8, with letters, digits
    // and -_.~ kept as they are. So '  ac 10  ' becomes ac%2010, and R&D/7 becomes R%26D%2F7,
    // which keeps the slash from starting a new path segment.
    static const QList<HostileProduct> products{
        {{u"AC1001"_s, u"Acriclean Surface Degreaser"_s}, kPublic + u"/p/AC1001"_s},
        {{u"  ac 10  "_s, u"lower case, blanks inside and around"_s}, kPublic + u"/p/ac%2010"_s},
        {{u"R&D/7"_s, u"Ampersand & slash"_s}, kPublic + u"/p/R%26D%2F7"_s},
        {{u"50%"_s, u"Per cent <b>not bold</b>"_s}, kPublic + u"/p/50%25"_s},
        {{u"\"Q\"'s"_s, u"Quotes \"double\" and 'single'"_s}, kPublic + u"/p/%22Q%22%27s"_s},
        {{u"KL\u00c4R?#1"_s, u"Kl\u00e4rwerk Drain Opener"_s}, kPublic + u"/p/KL%C3%84R%3F%231"_s},
        {{u"X-1_2.3~"_s, u""_s}, kPublic + u"/p/X-1_2.3~"_s},
        {{u"LONG-PRODUCT-CODE-0123456789"_s,
          u"A product with a name long enough to need several lines on its label, and then "
          u"some more words that no label has room for"_s},
         kPublic + u"/p/LONG-PRODUCT-CODE-0123456789"_s},
        {{u"Z9"_s, u"Ninth, on the second page"_s}, kPublic + u"/p/Z9"_s},
    };
    return products;
}

// Keeps the order of hostileProducts, which the page-by-page checks depend on.
QList<ProductLabel> hostileLabels() {
    QList<ProductLabel> labels;
    for (const HostileProduct& product : hostileProducts()) {
        labels.append(product.label);
    }
    return labels;
}

// Takes the list by value and sorts the copy. The comparisons with qrCodesIn's result expect that
// result in sorted order.
QStringList sorted(QStringList texts) {
    texts.sort();
    return texts;
}

}  // namespace

// A QtTest driver. Each private slot is a test, and a slot ending in _data supplies the rows on
// which QTest runs the slot of the same name without that suffix.
class TestLabels : public QObject {
    Q_OBJECT

private slots:
    void productAddresses_data() {
        QTest::addColumn<QString>("publicUrl");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("url");

        for (const HostileProduct& product : hostileProducts()) {
            QTest::newRow(qPrintable(product.label.code))
                << kPublic << product.label.code << product.url;
        }
        // Trimming stops at the tab: ' \tT ' loses its spaces but keeps the tab, encoded as %09.
        QTest::newRow("tab kept, it is no space") << kPublic << u" \tT "_s << kPublic + u"/p/%09T";
        // A code that trims to nothing has no page, so the expected address is an empty string.
        QTest::newRow("blank code: no page") << kPublic << u"   "_s << QString();
        QTest::newRow("empty code: no page") << kPublic << QString() << QString();
        // Both trailing slashes are dropped before /p/ is appended, so no double slash appears
        // there.
        QTest::newRow("trailing slashes of the address")
            << u"http://10.0.0.5:8090//"_s << u"A1"_s << u"http://10.0.0.5:8090/p/A1"_s;
        QTest::newRow("blanks around the address")
            << u"  http://host/  "_s << u"A1"_s << u"http://host/p/A1"_s;
        // The % of A%2F1 is itself encoded as %25, so the page code decodes back to A%2F1 exactly
        // as typed, not to A/1.
        QTest::newRow("already encoded text is encoded again")
            << u"http://host"_s << u"A%2F1"_s << u"http://host/p/A%252F1"_s;
    }
    // Besides the full address, checks productPath for every code that has a page.
    void productAddresses() {
        QFETCH(QString, publicUrl);
        QFETCH(QString, code);
        QFETCH(QString, url);
        QCOMPARE(productUrl(publicUrl, code), url);
        if (!url.isEmpty()) {
            // Decoding the path once gives the trimmed code back.
            const QString path = productPath(code);
            QVERIFY(path.startsWith(u"/p/"_s));
            // mid(3) drops the three characters of /p/, so any slash left in the rest would mean
            // the code split the path.
            QVERIFY(!path.mid(3).contains(u'/'));
            QCOMPARE(QUrl::fromPercentEncoding(path.mid(3).toLatin1()), productPageCode(code));
        }
    }

    // In these rows only http or https with a host and no query or fragment is usable; blanks
    // around the address are tolerated.
    void usablePublicUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https with path") << u"https://sds.plant.example/sds"_s << true;
        QTest::newRow("http with port") << u"http://10.0.0.5:8090"_s << true;
        QTest::newRow("IPv6") << u"http://[fd00::5]:8090/"_s << true;
        QTest::newRow("blanks around") << u" http://host "_s << true;
        QTest::newRow("no scheme") << u"sds.plant.example"_s << false;
        QTest::newRow("other scheme") << u"ftp://host"_s << false;
        QTest::newRow("file") << u"file:///srv/catalogue"_s << false;
        QTest::newRow("no host") << u"http://"_s << false;
        QTest::newRow("query") << u"http://host/?a=1"_s << false;
        QTest::newRow("fragment") << u"http://host/#top"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void usablePublicUrls() {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        QCOMPARE(isUsablePublicUrl(url), usable);
    }

    // The version libqrencode picks tells the level: 15 bytes fit version 1 (21 modules) at L,
    // need version 2 (25) at M and Q and 3 at H; 21 bytes need version 2 at L and M and 3 at Q
    // and H. Only M gives 25 both times.
    void errorCorrectionLevelM() {
        // size() is the number of modules on one side: 21 for version 1 and four more for each
        // version after it, so 25 means version 2.
        QCOMPARE(QrCode::encode(QByteArray(15, 'a'))->size(), 25);
        QCOMPARE(QrCode::encode(QByteArray(21, 'a'))->size(), 25);
        // Empty input gives no code. So do 3000 bytes, which is more than the largest code holds
        // at level M.
        QVERIFY(!QrCode::encode(QByteArray()).has_value());
        QVERIFY(!QrCode::encode(QByteArray(3000, 'a')).has_value());
    }

    // The image, the painted path and the SVG each read back as the text encoded.
    void qrCodesReadBack_data() {
        QTest::addColumn<QString>("text");
        for (const HostileProduct& product : hostileProducts()) {
            QTest::newRow(qPrintable(product.label.code)) << product.url;
        }
        QTest::newRow("long address") << (kPublic + u"/p/"_s + QString(300, u'K') + u"%26"_s);
    }
    // Three renderings of one encoded code are each saved as a PNG, and each must read back as
    // exactly one code holding the original text: the raster from image(4), paint() onto a gray
    // canvas at a fractional position, and svg() rendered by QSvgRenderer.
    void qrCodesReadBack() {
        QFETCH(QString, text);
        if (!test::canReadQrCodes()) {
            QSKIP("zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
        }
        const std::optional<QrCode> qr = QrCode::encode(text.toUtf8());
        QVERIFY(qr.has_value());
        QTemporaryDir folder;

        const QString fromImage = folder.filePath(u"image.png"_s);
        QVERIFY(qr->image(4).save(fromImage));
        QCOMPARE(test::qrCodesIn(fromImage), QStringList{text});

        // Painted at a size that puts module edges between pixels, as a printer's page does.
        const int side = qr->sideWithQuietZone() * 5 + 3;
        // 20 pixels larger than the code, so it fits at the 10.4 offset with a margin on every
        // side.
        QImage painted(side + 20, side + 20, QImage::Format_RGB32);
        painted.fill(Qt::gray);
        {
            // The painter lives in its own block, so painting has finished before the image is
            // saved.
            QPainter painter(&painted);
            qr->paint(painter, QRectF(10.4, 10.4, side, side));
        }
        const QString fromPainter = folder.filePath(u"painted.png"_s);
        QVERIFY(painted.save(fromPainter));
        QCOMPARE(test::qrCodesIn(fromPainter), QStringList{text});

        // svg() returns text, parsed here from UTF-8. render() then fills the whole side-by-side
        // image with it.
        QSvgRenderer svg(qr->svg().toUtf8());
        QVERIFY(svg.isValid());
        QImage drawn(side, side, QImage::Format_RGB32);
        drawn.fill(Qt::gray);
        {
            QPainter painter(&drawn);
            svg.render(&painter);
        }
        const QString fromSvg = folder.filePath(u"svg.png"_s);
        QVERIFY(drawn.save(fromSvg));
        QCOMPARE(test::qrCodesIn(fromSvg), QStringList{text});
    }

    // The rows pin the merging rules. One label is made per trimmed, case-sensitive code, at the
    // place where that code first appears. The name comes from the first row whose name is not
    // blank, and rows with blank codes are dropped.
    void onePerProduct_data() {
        QTest::addColumn<QList<ProductLabel>>("rows");
        QTest::addColumn<QList<ProductLabel>>("labels");
        QTest::newRow("documents of one product make one label")
            << QList<ProductLabel>{{u"A1"_s, u"Alpha"_s},
                                   {u"B2"_s, u"Beta"_s},
                                   {u"A1"_s, u"Alpha (German sheet)"_s}}
            << QList<ProductLabel>{{u"A1"_s, u"Alpha"_s}, {u"B2"_s, u"Beta"_s}};
        QTest::newRow("codes that trim alike are one product")
            << QList<ProductLabel>{{u" A1"_s, u"Alpha"_s}, {u"A1  "_s, u"Other"_s}}
            << QList<ProductLabel>{{u"A1"_s, u"Alpha"_s}};
        QTest::newRow("case makes another product")
            << QList<ProductLabel>{{u"a1"_s, u"small"_s}, {u"A1"_s, u"capital"_s}}
            << QList<ProductLabel>{{u"a1"_s, u"small"_s}, {u"A1"_s, u"capital"_s}};
        // The first row's name is only spaces, so the second row's Alpha is taken, though the
        // label keeps the first row's place.
        QTest::newRow("first name that is not blank")
            << QList<ProductLabel>{{u"A1"_s, u"  "_s}, {u"A1"_s, u"Alpha"_s}}
            << QList<ProductLabel>{{u"A1"_s, u"Alpha"_s}};
        QTest::newRow("blank codes left out")
            << QList<ProductLabel>{{u"   "_s, u"No code"_s}, {QString(), u"None"_s}}
            << QList<ProductLabel>{};
    }
    void onePerProduct() {
        QFETCH(QList<ProductLabel>, rows);
        QFETCH(QList<ProductLabel>, labels);
        QCOMPARE(oneLabelPerProduct(rows), labels);
    }

    void layoutFitsThePaper_data() {
        QTest::addColumn<Paper>("paper");
        QTest::newRow("A4") << Paper::A4;
        QTest::newRow("Letter") << Paper::Letter;
    }
    // For each paper: eight slots, each inside the page shrunk by 10 on every side with 0.01 of
    // slack for rounding, and no two slots overlapping. Within a label, the QR and text boxes must
    // stay apart and have minimum widths.
    void layoutFitsThePaper() {
        QFETCH(Paper, paper);
        const SheetLayout layout = SheetLayout::of(paper);
        const QRectF printable = QRectF(QPointF(0, 0), layout.page).adjusted(10, 10, -10, -10);
        QCOMPARE(layout.labelsPerPage(), 8);
        for (int slot = 0; slot < layout.labelsPerPage(); ++slot) {
            const QRectF label = layout.label(slot);
            QVERIFY(printable.adjusted(-0.01, -0.01, 0.01, 0.01).contains(label));
            // Only earlier slots are compared, so each pair is checked once.
            for (int other = 0; other < slot; ++other) {
                QVERIFY(!layout.label(other).intersects(label));
            }
        }
        // qrBox and textBox are checked against a rectangle at the origin, in the label's own
        // coordinates.
        const QRectF inside(QPointF(0, 0), layout.labelSize());
        QVERIFY(inside.contains(layout.qrBox()));
        QVERIFY(inside.contains(layout.textBox()));
        QVERIFY(!layout.qrBox().intersects(layout.textBox()));
        QVERIFY(layout.qrBox().width() >= 40);  // a phone reads it from an arm's length
        QVERIFY(layout.textBox().width() >= 35);
    }

    // Larger page sizes fall to their family: Legal counts as Letter and A3 as A4. A bare locale
    // takes its default country, so en gives Letter while es and de give A4.
    void paperChoice() {
        QCOMPARE(paperForPageSize(QPageSize(QPageSize::Letter)), Paper::Letter);
        QCOMPARE(paperForPageSize(QPageSize(QPageSize::Legal)), Paper::Letter);
        QCOMPARE(paperForPageSize(QPageSize(QPageSize::A4)), Paper::A4);
        QCOMPARE(paperForPageSize(QPageSize(QPageSize::A3)), Paper::A4);
        QCOMPARE(paperForLocale(QLocale(u"en-US"_s)), Paper::Letter);
        QCOMPARE(paperForLocale(QLocale(u"en"_s)), Paper::Letter);
        QCOMPARE(paperForLocale(QLocale(u"fr-CA"_s)), Paper::Letter);
        QCOMPARE(paperForLocale(QLocale(u"es-MX"_s)), Paper::Letter);
        QCOMPARE(paperForLocale(QLocale(u"en-GB"_s)), Paper::A4);
        QCOMPARE(paperForLocale(QLocale(u"de"_s)), Paper::A4);
        QCOMPARE(paperForLocale(QLocale(u"es"_s)), Paper::A4);
    }

    // Every supplied string must come out escaped: product names, codes, the title, the notice and
    // the stylesheet address.
    void htmlEscapesEverything() {
        LabelSheetOptions options;
        options.publicUrl = kPublic;
        options.title = u"Labels <for> \"R&D\""_s;
        options.notice = u"The codes point at <this machine>"_s;
        const QString html = labelSheetHtml(hostileLabels(), options);
        // The raw <b> in one product name must not survive anywhere in the page.
        QVERIFY(!html.contains(u"<b>"_s));
        QVERIFY(html.contains(u"Per cent &lt;b&gt;not bold&lt;/b&gt;"_s));
        QVERIFY(html.contains(u"&quot;Q&quot;&#39;s"_s));
        QVERIFY(html.contains(u"R&amp;D/7"_s));
        QVERIFY(html.contains(u"<title>Labels &lt;for&gt; &quot;R&amp;D&quot;</title>"_s));
        QVERIFY(html.contains(u"The codes point at &lt;this machine&gt;"_s));
        QCOMPARE(html.count(u"class=\"sheet\""_s), 2);  // nine labels, eight a page
        // One inline svg element per label, and so one QR code each.
        QCOMPARE(html.count(u"<svg "_s), 9);
        QVERIFY(html.contains(u"<style>"_s));
        // stylesheetHref is empty, so the rules are written inline, and the default paper is A4.
        QVERIFY(html.contains(u"size:A4 portrait"_s));

        // A page whose policy forbids styles in it links the stylesheet instead.
        options.paper = Paper::Letter;
        // The address carries quotes, so attribute values must be escaped as well.
        options.stylesheetHref = u"/sds/assets/labels-letter.css?v=\"1\""_s;
        const QString linked = labelSheetHtml(hostileLabels(), options);
        QVERIFY(!linked.contains(u"<style>"_s));
        QVERIFY(linked.contains(
            u"<link rel=\"stylesheet\" href=\"/sds/assets/labels-letter.css?v=&quot;1&quot;\">"_s));
        QVERIFY(labelSheetStylesheet(Paper::Letter).contains(u"size:Letter portrait"_s));
        // An empty label list gives an empty body, not an empty sheet.
        QCOMPARE(labelSheetBody({}, options), QString());
    }

    // The page printed by a real browser: one PDF page a sheet, every code on the page it was
    // laid out on, read back by a real reader.
    void htmlPrintedByABrowser_data() {
        QTest::addColumn<Paper>("paper");
        QTest::addColumn<QString>("pageSize");  // as pdfinfo names it
        QTest::newRow("A4") << Paper::A4 << u"(A4)"_s;
        QTest::newRow("Letter") << Paper::Letter << u"(letter)"_s;
    }
    // Writes the page to a temporary folder and prints it with headless chromium using its own
    // profile folder. pdfinfo must then show two pages of the expected size. The notice must be
    // absent from the PDF text, and each page image must hold exactly the codes laid out on it.
    void htmlPrintedByABrowser() {
        QFETCH(Paper, paper);
        QFETCH(QString, pageSize);
        const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
        if (chromium.isEmpty() || !test::canReadQrCodes()) {
            QSKIP("chromium, zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
        }
        QTemporaryDir folder;
        LabelSheetOptions options;
        options.paper = paper;
        options.publicUrl = kPublic;
        options.notice = u"Shown on screen only"_s;
        QFile page(folder.filePath(u"labels.html"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(labelSheetHtml(hostileLabels(), options).toUtf8());
        page.close();
        const QString pdf = folder.filePath(u"labels.pdf"_s);
        QProcess browser;
        // --no-pdf-header-footer keeps chromium's page header and footer text out of the PDF, and
        // a fresh user-data-dir keeps the run away from any existing profile.
        browser.start(
            chromium,
            {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--no-pdf-header-footer"_s,
             u"--user-data-dir="_s + folder.filePath(u"profile"_s), u"--print-to-pdf="_s + pdf,
             QUrl::fromLocalFile(page.fileName()).toString()});
        QVERIFY(browser.waitForFinished(120000));
        // When no PDF appears, the browser's error output becomes the failure message.
        QVERIFY2(QFile::exists(pdf), browser.readAllStandardError().constData());

        QProcess info;
        info.start(u"pdfinfo"_s, {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString facts = QString::fromUtf8(info.readAllStandardOutput());
        // The pattern requires exactly 2 followed by a newline, so a count such as 20 does not
        // pass.
        QVERIFY2(facts.contains(QRegularExpression(u"Pages:\\s+2\\n"_s)), qPrintable(facts));
        QVERIFY2(facts.contains(pageSize), qPrintable(facts));
        QVERIFY(!test::pdfText(pdf).contains(u"Shown on screen only"_s));

        const QStringList images = test::pdfPageImages(pdf, folder.path());
        QCOMPARE(images.size(), 2);
        QStringList first;
        // The first eight hostile products belong to page one.
        for (int i = 0; i < 8; ++i) {
            first.append(hostileProducts()[i].url);
        }
        QCOMPARE(test::qrCodesIn(images[0]), sorted(first));
        QCOMPARE(test::qrCodesIn(images[1]), QStringList{hostileProducts()[8].url});
    }

    // The sheets drawn onto a PDF writer's pages, in the layout of its paper.
    void paintedSheets_data() {
        QTest::addColumn<QPageSize::PageSizeId>("size");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<int>("resolution");
        QTest::newRow("A4") << QPageSize::A4 << u"(A4)"_s << 300;
        QTest::newRow("Letter, coarse device") << QPageSize::Letter << u"(letter)"_s << 96;
    }
    // Paints straight onto a QPdfWriter with its own page size, margins and resolution.
    // paintLabelSheets returns the number of pages it drew: 2 for the nine labels and 0 for none.
    // The 96 dpi Letter row checks that the codes still read back from a coarse device.
    void paintedSheets() {
        QFETCH(QPageSize::PageSizeId, size);
        QFETCH(QString, pageSize);
        QFETCH(int, resolution);
        if (!test::canReadQrCodes()) {
            QSKIP("zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
        }
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"labels.pdf"_s);
        {
            // The writer lives in a block, so the PDF is finished when it is destroyed, before
            // pdfinfo and the readers open the file.
            QPdfWriter writer(pdf);
            writer.setResolution(resolution);
            writer.setPageSize(QPageSize(size));
            writer.setPageMargins(QMarginsF(15, 20, 15, 20), QPageLayout::Millimeter);
            QCOMPARE(paintLabelSheets(hostileLabels(), kPublic, writer), 2);
        }
        QProcess info;
        info.start(u"pdfinfo"_s, {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString facts = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(facts.contains(pageSize), qPrintable(facts));

        // A code too long for the label's line wraps: compared without the line breaks.
        const QString text = test::pdfText(pdf);
        // Static, so the pattern is compiled once. It strips every run of white space from the
        // extracted text and from each code, so wrapped lines, and the blanks in '  ac 10  ',
        // compare equal.
        static const QRegularExpression space(u"\\s+"_s);
        const QString joined = QString(text).remove(space);
        for (const HostileProduct& product : hostileProducts()) {
            QVERIFY2(joined.contains(QString(product.label.code).remove(space)),
                     qPrintable(product.label.code));
        }
        QVERIFY(joined.contains(u"Kl\u00e4rwerkDrainOpener"_s));
        // The name's tag comes out as literal text, so names are drawn as plain text.
        QVERIFY(joined.contains(u"Percent<b>notbold</b>"_s));
        QVERIFY(!joined.contains(u"roomfor"_s));  // a long name stops at its fourth line

        const QStringList images = test::pdfPageImages(pdf, folder.path());
        QCOMPARE(images.size(), 2);
        QStringList first;
        for (int i = 0; i < 8; ++i) {
            first.append(hostileProducts()[i].url);
        }
        QCOMPARE(test::qrCodesIn(images[0]), sorted(first));
        QCOMPARE(test::qrCodesIn(images[1]), QStringList{hostileProducts()[8].url});

        QPdfWriter empty(folder.filePath(u"empty.pdf"_s));
        // With no labels, nothing is painted and the count is 0.
        QCOMPARE(paintLabelSheets({}, kPublic, empty), 0);
    }
};

ORVANE_TEST_MAIN(TestLabels)
#include "test_labels.moc"
