// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/TextExtraction.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <cstring>
#include <memory>

#include "formats/RtfReader.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"

namespace orvane::formats {

namespace {

Extraction failed(const QString& reason) {
    return Extraction{Outcome::Failed, QString(), reason};
}

bool isBlank(const QString& text) {
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar::ObjectReplacementCharacter) {
            return false;
        }
    }
    return true;
}

Extraction fromText(QString text, const QString& emptyReason) {
    if (text.size() > MaxTextChars) {
        text.truncate(MaxTextChars);
    }
    if (isBlank(text)) {
        return Extraction{Outcome::NoText, QString(), emptyReason};
    }
    return Extraction{Outcome::Text, std::move(text), QString()};
}

bool hasUtf16Mark(QByteArrayView bytes) {
    return bytes.size() >= 2 && ((uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) ||
                                 (uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF));
}

// --- HTML ---

bool nameIs(const xmlChar* name, const char* what) {
    return name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), what) == 0;
}

bool isSkipped(const xmlChar* name) {
    static const char* const skipped[] = {"script", "style",    "template", "head",
                                          "title",  "noscript", "iframe",   "object"};
    for (const char* s : skipped) {
        if (nameIs(name, s)) {
            return true;
        }
    }
    return false;
}

bool isBlock(const xmlChar* name) {
    static const char* const blocks[] = {
        "p",      "div",      "br",      "li",     "tr",         "td",         "th",
        "h1",     "h2",       "h3",      "h4",     "h5",         "h6",         "table",
        "ul",     "ol",       "dl",      "dt",     "dd",         "section",    "article",
        "header", "footer",   "nav",     "aside",  "pre",        "blockquote", "hr",
        "form",   "fieldset", "address", "figure", "figcaption", "caption",    "main",
        "body",   "option",   "legend",  "center"};
    for (const char* b : blocks) {
        if (nameIs(name, b)) {
            return true;
        }
    }
    return false;
}

// Text nodes' runs of white space collapse into one blank, as a browser shows them; the end
// of a block ends a line.
class TextCollector {
public:
    void text(const char* utf8) {
        const QString piece = QString::fromUtf8(utf8);
        for (const QChar c : piece) {
            if (c.isSpace()) {
                pendingBlank_ = true;
            } else {
                if (pendingBlank_ && !out_.isEmpty() && !out_.endsWith(u'\n')) {
                    out_ += u' ';
                }
                pendingBlank_ = false;
                out_ += c;
            }
        }
    }
    void lineEnd() {
        if (!out_.isEmpty() && !out_.endsWith(u'\n')) {
            out_ += u'\n';
        }
        pendingBlank_ = false;
    }
    bool full() const { return out_.size() >= MaxTextChars; }
    QString take() { return std::move(out_); }

private:
    QString out_;
    bool pendingBlank_ = false;
};

// A charset named in the page's first bytes (a meta element or an XML declaration), or a
// byte-order mark: the parser then follows the page.
bool declaresCharset(QByteArrayView bytes) {
    if (byteOrderMarkLength(bytes) > 0 || hasUtf16Mark(bytes)) {
        return true;
    }
    const QByteArray head =
        bytes.first(qMin<qsizetype>(bytes.size(), 4096)).toByteArray().toLower();
    return head.contains("charset") || head.contains("encoding=");
}

}  // namespace

bool looksBinary(QByteArrayView bytes) {
    const QByteArrayView sample = bytes.first(qMin<qsizetype>(bytes.size(), 64 * 1024));
    if (hasUtf16Mark(sample)) {
        return false;
    }
    qsizetype controls = 0;
    for (const char ch : sample) {
        const uchar c = uchar(ch);
        if (c == 0) {
            return true;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1B) {
            ++controls;
        }
    }
    return controls * 10 > sample.size();
}

Extraction extractHtml(QByteArrayView bytes) {
    if (bytes.size() > MaxReadBytes) {
        return failed(QStringLiteral("larger than 64 MB"));
    }
    if (looksBinary(bytes)) {
        return failed(QStringLiteral("not HTML: the file holds binary data"));
    }
    const char* encoding = nullptr;
    if (!declaresCharset(bytes)) {
        encoding = detectEncoding(bytes) == TextEncoding::Utf8 ? "UTF-8" : "windows-1252";
    }
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(bytes.data(), int(bytes.size()), nullptr, encoding, options), xmlFreeDoc);
    if (!doc) {
        return fromText(QString(), QStringLiteral("no HTML text"));
    }
    TextCollector collector;
    // A walk without recursion, so any nesting depth is safe.
    xmlNode* node = xmlDocGetRootElement(doc.get());
    while (node != nullptr && !collector.full()) {
        bool descend = false;
        if (node->type == XML_ELEMENT_NODE) {
            if (!isSkipped(node->name)) {
                if (isBlock(node->name)) {
                    collector.lineEnd();
                }
                descend = node->children != nullptr;
            }
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content != nullptr) {
                collector.text(reinterpret_cast<const char*>(node->content));
            }
        }
        if (descend) {
            node = node->children;
            continue;
        }
        // Up until a sibling is found, closing the blocks left on the way.
        while (node != nullptr && node->next == nullptr) {
            node = node->parent;
            if (node != nullptr && node->type == XML_ELEMENT_NODE && isBlock(node->name)) {
                collector.lineEnd();
            }
            if (node != nullptr && node->type != XML_ELEMENT_NODE) {
                node = nullptr;  // the document node: the walk is over
            }
        }
        if (node != nullptr) {
            if (node->type == XML_ELEMENT_NODE && isBlock(node->name)) {
                collector.lineEnd();
            }
            node = node->next;
        }
    }
    return fromText(collector.take(), QStringLiteral("no text in the page"));
}

Extraction extractRtf(QByteArrayView bytes) {
    if (bytes.size() > MaxReadBytes) {
        return failed(QStringLiteral("larger than 64 MB"));
    }
    const std::unique_ptr<QTextDocument> document = rtf::readRtf(bytes);
    if (!document) {
        return failed(QStringLiteral("not RTF"));
    }
    return fromText(rtf::plainText(*document), QStringLiteral("no text in the RTF document"));
}

Extraction extractPlainText(QByteArrayView bytes) {
    if (bytes.size() > MaxReadBytes) {
        return failed(QStringLiteral("larger than 64 MB"));
    }
    if (looksBinary(bytes)) {
        return failed(QStringLiteral("not text: the file holds binary data"));
    }
    const TextEncoding encoding = detectEncoding(bytes);
    const qsizetype mark = byteOrderMarkLength(bytes);
    return fromText(decodeText(bytes.sliced(mark), encoding), QStringLiteral("an empty text file"));
}

Extraction extractPdf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_file(std::string(name.constData(), size_t(name.size()))));
    if (!doc) {
        return failed(QStringLiteral("not a readable PDF"));
    }
    if (doc->is_locked()) {
        return failed(QStringLiteral("the PDF is protected by a password"));
    }
    QString text;
    const int pages = doc->pages();
    for (int i = 0; i < pages && text.size() < MaxTextChars; ++i) {
        const std::unique_ptr<poppler::page> page(doc->create_page(i));
        if (!page) {
            continue;
        }
        const poppler::byte_array utf8 = page->text().to_utf8();
        text += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        text += u'\n';
    }
    return fromText(std::move(text), QStringLiteral("no text in the PDF (a scan?)"));
}

DocumentFormat formatOf(const QString& documentType, const QString& fileName) {
    const QString type = documentType.toUpper();
    if (type == u"RTF") {
        return DocumentFormat::Rtf;
    }
    if (type == u"HTML" || type == u"HTM") {
        return DocumentFormat::Html;
    }
    if (type == u"PDF") {
        return DocumentFormat::Pdf;
    }
    if (type == u"TXT" || type == u"TEXT") {
        return DocumentFormat::Text;
    }
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"rtf") {
        return DocumentFormat::Rtf;
    }
    if (suffix == u"htm" || suffix == u"html") {
        return DocumentFormat::Html;
    }
    if (suffix == u"pdf") {
        return DocumentFormat::Pdf;
    }
    if (suffix == u"txt") {
        return DocumentFormat::Text;
    }
    return DocumentFormat::Other;
}

Extraction extractFile(const QString& path, DocumentFormat format) {
    if (format == DocumentFormat::Other) {
        return Extraction{Outcome::LeftOut, QString(),
                          QStringLiteral("a type whose text is not read")};
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return failed(QStringLiteral("no such file"));
    }
    if (format == DocumentFormat::Pdf) {
        return extractPdf(path);
    }
    if (info.size() > MaxReadBytes) {
        return failed(QStringLiteral("larger than 64 MB"));
    }
    QByteArray bytes;
    try {
        bytes = readFileBytes(path);
    } catch (const Failure& failure) {
        return failed(failure.description);
    }
    switch (format) {
        case DocumentFormat::Rtf:
            return extractRtf(bytes);
        case DocumentFormat::Html:
            return extractHtml(bytes);
        case DocumentFormat::Text:
            return extractPlainText(bytes);
        default:
            return failed(QString());
    }
}

void prepareExtraction() {
    static const bool done = [] {
        xmlInitParser();
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        // Poppler sets up its global tables (fonts, encodings) when the first document is
        // opened and tears them down when the last one is closed: with one PDF at a time that
        // is done again for every PDF, a tenth of what reading it costs. An empty document
        // kept open for the life of the program keeps them.
        static const char empty[] =
            "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
            "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
            "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
        static const std::unique_ptr<poppler::document> keeper(
            poppler::document::load_from_raw_data(empty, int(sizeof empty - 1)));
        return true;
    }();
    (void)done;
}

}  // namespace orvane::formats
