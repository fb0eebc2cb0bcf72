// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "formats/PdfText.h"

#include <QFile>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>

namespace orvane::formats {

namespace {

Extraction readPdf(const std::unique_ptr<poppler::document>& doc) {
    if (!doc) {
        return failedExtraction(QStringLiteral("not a readable PDF"));
    }
    if (doc->is_locked()) {
        return failedExtraction(QStringLiteral("the PDF is protected by a password"));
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
    return textExtraction(std::move(text), QStringLiteral("no text in the PDF (a scan?)"));
}

}  // namespace

Extraction extractPdf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return readPdf(std::unique_ptr<poppler::document>(
        poppler::document::load_from_file(std::string(name.constData(), size_t(name.size())))));
}

Extraction extractPdfData(QByteArrayView bytes) {
    if (bytes.size() > MaxReadBytes) {
        return failedExtraction(QStringLiteral("larger than 64 MB"));
    }
    return readPdf(std::unique_ptr<poppler::document>(
        poppler::document::load_from_raw_data(bytes.data(), int(bytes.size()))));
}

void preparePdfText() {
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    // Poppler sets up its global tables (fonts, encodings) when the first document is opened
    // and tears them down when the last one is closed: with one PDF at a time that is done
    // again for every PDF, a tenth of what reading it costs. An empty document kept open for
    // the life of the program keeps them.
    static const char empty[] =
        "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
        "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    static const std::unique_ptr<poppler::document> keeper(
        poppler::document::load_from_raw_data(empty, int(sizeof empty - 1)));
}

}  // namespace orvane::formats
