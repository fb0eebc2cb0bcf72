// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The RTF writer's HTML, from documents the RTF reader builds: the repository's fixtures, which
// each hold one kind of formatting, and the real documents of the shared corpus. The text comes
// out whole, the markup is balanced and holds nothing that runs or loads.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include "formats/RtfReader.h"
#include "serve/RtfHtml.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// The path is built from ORVANE_SOURCE_DIR at compile time. An unreadable file yields an empty
// array, which formats() rejects.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(ORVANE_SOURCE_DIR "/tests/formats/data/rtf/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the RTF into a document, then writes its HTML with the given options, defaulting to none.
QString htmlOf(const QByteArray& rtf, const rtf::HtmlOptions& options = {}) {
    const std::unique_ptr<QTextDocument> document = rtf::readRtf(rtf);
    return rtf::toHtml(*document, options);
}

// The words a page shows: the text between the tags, references read back.
QStringList shownWords(const QString& html) {
    QString text = html;
    // Blocks and cells end words; runs do not.
    text.replace(QRegularExpression(u"<(br|/p|/li|/td|/tr|/div|/table)>"_s), u" "_s);
    text.replace(QRegularExpression(u"<[^>]*>"_s), QString());
    text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    // "&amp;" is read back last, so "&amp;lt;" becomes the text "&lt;" rather than "<".
    text.replace(u"&#39;"_s, u"'"_s).replace(u"&amp;"_s, u"&"_s);
    // No-break spaces become plain spaces, as plainWords does, so both sides split alike.
    text.replace(QChar::Nbsp, u' ');
    return text.split(QRegularExpression(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption),
                      Qt::SkipEmptyParts);
}

QStringList plainWords(const QTextDocument& document) {
    QString text = rtf::plainText(document);
    // Object replacement characters stand for pictures and other objects, which have no text in
    // the page.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::Nbsp, u' ');
    // HTML has no place for control characters and halves of surrogate pairs: the page shows
    // U+FFFD for them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A well-formed surrogate pair is kept, and the loop steps past both halves.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate() ||
                   (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')) {
            // A lone surrogate, or a control character other than tab, LF or CR, becomes U+FFFD.
            // For example, U+0001 in the document must appear as U+FFFD in the page's words.
            text[i] = QChar(0xFFFD);
        }
    }
    return text.split(QRegularExpression(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption),
                      Qt::SkipEmptyParts);
}

// Every element that is not void is closed, in order; no element runs or loads anything.
QString checkMarkup(const QString& html) {
    // Returns an empty string when the markup passes, otherwise a short description of the first
    // fault found. Void elements take no closing tag and are not stacked.
    static const QStringList voids = {u"br"_s, u"img"_s, u"col"_s};
    // Group 1 is the slash of a closing tag, group 2 the lower-case name, and group 3 the
    // attributes, which begin with whitespace.
    static const QRegularExpression tag(u"<(/?)([a-z0-9]+)((?:\\s[^>]*)?)>"_s);
    QStringList open;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        static const QStringList allowed = {
            u"p"_s,        u"span"_s, u"br"_s,  u"img"_s,  u"table"_s, u"tr"_s, u"td"_s,
            u"colgroup"_s, u"col"_s,  u"div"_s, u"mark"_s, u"ul"_s,    u"ol"_s, u"li"_s};
        if (!allowed.contains(name)) {
            return u"element " + name;
        }
        const QString attributes = m.captured(3);
        for (const auto& bad : {u"href"_s, u"on"_s, u"url("_s, u"javascript"_s, u"@import"_s}) {
            if (attributes.contains(
                    QRegularExpression(u"(^|\\s|;|\")"_s + QRegularExpression::escape(bad)))) {
                return u"attribute " + attributes;
            }
        }
        // The only picture allowed is an inline PNG data URL; no image is loaded from anywhere.
        if (name == u"img" && !attributes.contains(u"src=\"data:image/png;base64,"_s)) {
            return u"picture " + attributes.left(80);
        }
        if (voids.contains(name)) {
            continue;
        }
        if (m.captured(1).isEmpty()) {
            open.append(name);
        } else if (open.isEmpty() || open.takeLast() != name) {
            return u"unbalanced </" + name + u'>';
        }
    }
    return open.isEmpty() ? QString() : u"left open: " + open.join(u',');
}

}  // namespace

class RtfHtmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("holds");
        QTest::newRow("runs") << u"formatting.rtf"_s
                              << QStringList{u"font-weight:bold;\">bold</span>"_s,
                                             u"font-style:italic;"_s,
                                             u"text-decoration:underline;"_s,
                                             u"text-decoration:line-through;"_s,
                                             u"vertical-align:super;"_s,
                                             u"color:#ff0000;\">red</span>"_s,
                                             u"background-color:#ffff00;"_s,
                                             u"font-family:&quot;Arial&quot;"_s,
                                             u"font-size:16.0pt;"_s};
        QTest::newRow("paragraphs")
            << u"formatting.rtf"_s
            << QStringList{u"text-align:center;"_s, u"text-align:right;"_s,
                           u"text-align:justify;"_s, u"text-indent:-24px;"_s, u"Right<br>next"_s};
        QTest::newRow("table") << u"table.rtf"_s
                               << QStringList{u"<table style=\"border-collapse:collapse;"_s,
                                              u"<colgroup><col style=\"width:"_s, u"<td"_s};
        QTest::newRow("nested table") << u"nested.rtf"_s << QStringList{u"<td"_s};
        QTest::newRow("paragraph borders")
            << u"paragraph-borders.rtf"_s
            << QStringList{u"<div class=\"box\" style=\"border-top:"_s, u"padding-top:"_s};
        QTest::newRow("shading") << u"character-shading.rtf"_s
                                 << QStringList{u"background-color:"_s};
    }
    void formats() {
        QFETCH(QString, file);
        QFETCH(QStringList, holds);
        const QByteArray rtf = fixture(file);
        QVERIFY(!rtf.isEmpty());
        const QString html = htmlOf(rtf);
        for (const QString& text : holds) {
            QVERIFY2(html.contains(text), qPrintable(text + u"\n\n" + html.left(3000)));
        }
        // Every fixture must also pass checkMarkup.
        QCOMPARE(checkMarkup(html), QString());
        // Hidden text stays hidden, as in the viewer.
        QVERIFY(!html.contains(u"hidden words"_s));
    }

    void marksAndAnchors() {
        const QByteArray rtf =
            "{\\rtf1\\ansi {\\b SECTION 1: Identification}\\par Flammable {\\i liquid} and "
            "vapour.\\par SECTION 2: Hazards\\par}";
        const std::unique_ptr<QTextDocument> document = rtf::readRtf(rtf);
        rtf::HtmlOptions options;
        // "liquid" across a change of format, and "vapour".
        const QString text = document->toPlainText();
        const int liquid = int(text.indexOf(u"liquid"_s));
        const int vapour = int(text.indexOf(u"vapour"_s));
        // Marks are character ranges of the plain text. The first starts three characters before
        // "liquid", covering "le " of "Flammable ", so it crosses into the italic run and must be
        // split there. The second covers "vapour" exactly.
        options.marks = {{liquid - 3, liquid + 6}, {vapour, vapour + 6}};
        // Anchors name blocks by index: block 0 is "SECTION 1…", block 1 the "Flammable"
        // paragraph, block 2 "SECTION 2…".
        options.anchors = {{0, u"section-1"_s}, {2, u"section-2"_s}};
        const QString html = rtf::toHtml(*document, options);
        // The mark closes before the plain span ends and reopens inside the italic span, keeping
        // the tags nested.
        QVERIFY2(html.contains(u"Flammab<mark>le </mark></span>"_s), qPrintable(html));
        QVERIFY(html.contains(u"font-style:italic;\"><mark>liquid</mark></span>"_s));
        QVERIFY(html.contains(u"<mark>vapour</mark>"_s));
        QVERIFY(html.contains(u"<p id=\"section-1\""_s));
        QVERIFY(html.contains(u"<p id=\"section-2\""_s));
        // Exactly the two requested ids appear, none elsewhere.
        QCOMPARE(html.count(u" id=\""_s), 2);
    }

    // The text as it came, escaped: markup in a document is text.
    void escapesTheText() {
        const QByteArray rtf =
            "{\\rtf1\\ansi {\\fonttbl{\\f0 Evil\\\";x:url(a) Font;}}\\f0 "
            "<script>alert(1)</script> & \\'ab\\par}";
        const QString html = htmlOf(rtf);
        QVERIFY(html.contains(u"&lt;script&gt;alert(1)&lt;/script&gt; &amp; \u00ab"_s));
        QVERIFY(!html.contains(u"<script"_s));
        QVERIFY(!html.contains(u"url("_s));
        QCOMPARE(checkMarkup(html), QString());
    }

    void picturesAreInline() {
        // A 1x1 PNG as \pngblip.
        const QByteArray rtf =
            "{\\rtf1\\ansi Before {\\pict\\pngblip\\picw1\\pich1\\picwgoal300\\pichgoal300 "
            "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
            "1f15c4890000000d49444154789c6360f8cfc0f01f0005010200a2ec8c"
            "e10000000049454e44ae426082} after\\par}";
        const QString html = htmlOf(rtf);
        // The picture becomes an inline PNG data URL at its place in the text.
        QVERIFY2(html.contains(u"<img alt=\"Picture\" src=\"data:image/png;base64,"_s),
                 qPrintable(html));
        QCOMPARE(checkMarkup(html), QString());
    }

    // Every document of the corpus: the words the reader reads all come out, in order, and the
    // markup is sound.
    void corpus_data() {
        QTest::addColumn<QString>("path");
        const QDir folder(QStringLiteral(ORVANE_CORPUS_DIR "/rtf"));
        const QStringList files = folder.entryList({u"*.rtf"_s}, QDir::Files, QDir::Name);
        // QSKIP in a data function skips the whole corpus test when no files are found.
        if (files.isEmpty()) {
            QSKIP("the corpus is not here");
        }
        for (const QString& name : files) {
            // One row per file, named after it and in name order.
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
        }
    }
    void corpus() {
        QFETCH(QString, path);
        const std::unique_ptr<QTextDocument> document = rtf::readRtfFile(path);
        const QString html = rtf::toHtml(*document);
        QCOMPARE(checkMarkup(html), QString());
        // The words must match the reader's text exactly and in order, so any dropped, duplicated
        // or joined word fails.
        QCOMPARE(shownWords(html), plainWords(*document));
    }
};

ORVANE_TEST_MAIN(RtfHtmlTest)
#include "test_rtfhtml.moc"
