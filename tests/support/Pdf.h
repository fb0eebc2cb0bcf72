// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvane::test {

// A PDF of one page per text, each shown with the standard Helvetica font, written by hand so a
// test can pad it: `padding` bytes of an unused stream object lie between the page and the
// cross-reference table, as in a PDF holding large pictures.
inline void writeMinimalPdf(const QString& path, const std::vector<QByteArray>& pages,
                            qint64 padding = 0) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    std::vector<qint64> offsets;
    qint64 written = 0;
    auto put = [&](const QByteArray& bytes) {
        file.write(bytes);
        written += bytes.size();
    };
    auto object = [&](const QByteArray& body) {
        offsets.push_back(written);
        put(QByteArray::number(qint64(offsets.size())) + " 0 obj\n" + body + "\nendobj\n");
    };
    const int n = int(pages.size());
    // 1 catalog, 2 pages, 3 font, then per page its page and its content, then the padding.
    put("%PDF-1.4\n");
    QByteArray kids;
    for (int i = 0; i < n; ++i) {
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    }
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < n; ++i) {
        object(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 "
            "3 0 R >> >> /Contents " +
            QByteArray::number(5 + 2 * i) + " 0 R >>");
        const QByteArray content = pages[size_t(i)].isEmpty()
                                       ? QByteArray("0 0 1 rg 72 72 200 200 re f")
                                       : "BT /F1 12 Tf 72 720 Td (" + pages[size_t(i)] + ") Tj ET";
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream");
    }
    if (padding > 0) {
        offsets.push_back(written);
        put(QByteArray::number(qint64(offsets.size())) + " 0 obj\n<< /Length " +
            QByteArray::number(padding) + " >>\nstream\n");
        const QByteArray chunk(1 << 20, 'x');
        for (qint64 left = padding; left > 0; left -= chunk.size()) {
            put(chunk.first(qMin<qint64>(left, chunk.size())));
        }
        put("\nendstream\nendobj\n");
    }
    const qint64 xref = written;
    QByteArray table =
        "xref\n0 " + QByteArray::number(qint64(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : offsets) {
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    put(table + "trailer\n<< /Size " + QByteArray::number(qint64(offsets.size()) + 1) +
        " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

// How pdftotext gives a page's text: in reading order, or as it is laid out (a table's row on one
// line).
enum class PdfTextOrder { Reading, Layout };

// The text of a PDF file as pdftotext (poppler-utils) reads it, each page ending in a form
// feed; "" when it cannot be read.
inline QString pdfText(const QString& pdf, PdfTextOrder order = PdfTextOrder::Reading) {
    QStringList arguments{pdf, QStringLiteral("-")};
    if (order == PdfTextOrder::Layout) {
        arguments.prepend(QStringLiteral("-layout"));
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(30000)) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace orvane::test
