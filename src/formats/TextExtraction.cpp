// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/TextExtraction.h"

#include <QFileInfo>
#include <QTextDocument>

#include <memory>

#include "formats/HtmlText.h"
#include "formats/PdfText.h"
#include "formats/PlainText.h"
#include "formats/RtfReader.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"

namespace orvane::formats {

namespace {

// An empty string counts as blank. Object replacement characters count as blank too, so a document
// holding only embedded objects reports NoText.
bool isBlank(const QString& text) {
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar::ObjectReplacementCharacter) {
            return false;
        }
    }
    return true;
}

}  // namespace

Extraction failedExtraction(const QString& reason) {
    return Extraction{Outcome::Failed, QString(), reason};
}

Extraction textExtraction(QString text, const QString& emptyReason) {
    // The cut is made before the blank test; a text of exactly MaxTextChars is kept whole.
    if (text.size() > MaxTextChars) {
        text.truncate(MaxTextChars);
    }
    if (isBlank(text)) {
        return Extraction{Outcome::NoText, QString(), emptyReason};
    }
    return Extraction{Outcome::Text, std::move(text), QString()};
}

Extraction extractRtf(QByteArrayView bytes) {
    // The size limit is checked before any parsing. A null document from readRtf is reported as
    // not RTF.
    if (bytes.size() > MaxReadBytes) {
        return failedExtraction(QStringLiteral("larger than 64 MB"));
    }
    const std::unique_ptr<QTextDocument> document = rtf::readRtf(bytes);
    if (!document) {
        return failedExtraction(QStringLiteral("not RTF"));
    }
    return textExtraction(rtf::plainText(*document), QStringLiteral("no text in the RTF document"));
}

// The index type decides first, ignoring letter case; the suffix is looked at only when the type
// is none of these. For example type "DOC" with file "a.RTF" gives Rtf, and an empty type goes by
// the suffix alone.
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
    // Other is answered before the file system is touched, so a missing file of an unread type is
    // LeftOut, not Failed.
    if (format == DocumentFormat::Other) {
        return Extraction{Outcome::LeftOut, QString(),
                          QStringLiteral("a type whose text is not read")};
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return failedExtraction(QStringLiteral("no such file"));
    }
    // PDF goes to its own reader before the size limit, since it is not read into memory whole.
    if (format == DocumentFormat::Pdf) {
        return extractPdf(path);
    }
    if (info.size() > MaxReadBytes) {
        return failedExtraction(QStringLiteral("larger than 64 MB"));
    }
    QByteArray bytes;
    try {
        bytes = readFileBytes(path);
    } catch (const Failure& failure) {
        return failedExtraction(failure.description);
    }
    switch (format) {
        case DocumentFormat::Rtf:
            return extractRtf(bytes);
        case DocumentFormat::Html:
            return extractHtml(bytes);
        case DocumentFormat::Text:
            return extractPlainText(bytes);
        // This is reached only by Other and Pdf, which have already returned above.
        default:
            return failedExtraction(QString());
    }
}

void prepareExtraction() {
    // The lambda runs once, on the first call; C++ initialises a function-local static only once
    // even when several threads call at the same time.
    static const bool done = [] {
        prepareHtmlText();
        preparePdfText();
        return true;
    }();
    (void)done;
}

}  // namespace orvane::formats
