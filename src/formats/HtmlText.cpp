// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/HtmlText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <cstring>
#include <memory>

#include "formats/PlainText.h"
#include "platform/TextFile.h"

namespace orvane::formats {

namespace {

// True only for a non-null name equal to `what`, compared byte for byte with strcmp, so the match
// is case-sensitive.
bool nameIs(const xmlChar* name, const char* what) {
    return name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), what) == 0;
}

// Elements whose whole subtree the walk never enters, so none of their text reaches the collector.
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

// Elements that end the current line both where the walk enters them and where it leaves them.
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
    // A run of white space only sets pendingBlank_; the blank is written just before the next
    // visible character, and dropped at the start of the text or of a line. Example: "  a \n\t b "
    // gives "a b", with the last blank still pending.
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
    // Adds at most one newline, so nested or empty blocks never leave blank lines, and drops a
    // pending blank, so no line starts with one.
    void lineEnd() {
        if (!out_.isEmpty() && !out_.endsWith(u'\n')) {
            out_ += u'\n';
        }
        pendingBlank_ = false;
    }
    // Checked by the walk only between nodes, so one long text node can carry the text past
    // MaxTextChars.
    bool full() const { return out_.size() >= MaxTextChars; }
    QString take() { return std::move(out_); }

private:
    QString out_;
    bool pendingBlank_ = false;
};

// A charset named in the page's first bytes (a meta element or an XML declaration), or a
// byte-order mark: the parser then follows the page.
bool declaresCharset(QByteArrayView bytes) {
    // A byte-order mark settles the encoding for the parser as well.
    if (byteOrderMarkLength(bytes) > 0 || hasUtf16Mark(bytes)) {
        return true;
    }
    // Only the first 4096 bytes, lowercased, are searched, and any occurrence of either word
    // counts, even in ordinary text.
    const QByteArray head =
        bytes.first(qMin<qsizetype>(bytes.size(), 4096)).toByteArray().toLower();
    return head.contains("charset") || head.contains("encoding=");
}

}  // namespace

Extraction extractHtml(QByteArrayView bytes) {
    // The size is bounded here before it is cast to int for htmlReadMemory.
    if (bytes.size() > MaxReadBytes) {
        return failedExtraction(QStringLiteral("larger than 64 MB"));
    }
    if (looksBinary(bytes)) {
        return failedExtraction(QStringLiteral("not HTML: the file holds binary data"));
    }
    // nullptr leaves the choice to libxml2, which then follows the page's own declaration;
    // otherwise the bytes decide: UTF-8 when they are valid UTF-8, else Windows-1252.
    const char* encoding = nullptr;
    if (!declaresCharset(bytes)) {
        encoding = detectEncoding(bytes) == TextEncoding::Utf8 ? "UTF-8" : "windows-1252";
    }
    // RECOVER keeps parsing malformed markup, the two quiet flags keep libxml2 from printing, and
    // NONET stops it from fetching anything over the network.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(bytes.data(), int(bytes.size()), nullptr, encoding, options), xmlFreeDoc);
    // A page libxml2 builds no tree from is passed on as empty text with its own reason, not as a
    // binary-data failure.
    if (!doc) {
        return textExtraction(QString(), QStringLiteral("no HTML text"));
    }
    TextCollector collector;
    // A walk without recursion, so any nesting depth is safe.
    xmlNode* node = xmlDocGetRootElement(doc.get());
    // Pre-order walk: a non-skipped element with children is entered; otherwise the walk moves to
    // the next sibling, climbing through parents that have none. It also stops once the collector
    // is full.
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
            // Each parent climbed to is an element now finished, so a block among them ends the
            // line. Example: in <p>a</p><p>b</p>, leaving the text "a" climbs to the first p and
            // writes "a\n".
            node = node->parent;
            if (node != nullptr && node->type == XML_ELEMENT_NODE && isBlock(node->name)) {
                collector.lineEnd();
            }
            // Text nodes are never parents, so the only non-element met while climbing is the
            // document node above the root.
            if (node != nullptr && node->type != XML_ELEMENT_NODE) {
                node = nullptr;  // the document node: the walk is over
            }
        }
        if (node != nullptr) {
            // The node left for its sibling may be a block, possibly the parent the climb just
            // closed; lineEnd then adds nothing a second time, so <p>a</p><p>b</p> gives "a\nb\n".
            if (node->type == XML_ELEMENT_NODE && isBlock(node->name)) {
                collector.lineEnd();
            }
            node = node->next;
        }
    }
    return textExtraction(collector.take(), QStringLiteral("no text in the page"));
}

// Initializes libxml2's global parser state before any page is read.
void prepareHtmlText() {
    xmlInitParser();
}

}  // namespace orvane::formats
