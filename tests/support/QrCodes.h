// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace orvane::test {

// True when zbarimg (zbar-tools) and pdftoppm (poppler-utils) are there to read printed codes.
inline bool canReadQrCodes() {
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// The texts of every QR code zbarimg finds in the image, sorted (a reader's order is its own);
// empty when it finds none or cannot run.
inline QStringList qrCodesIn(const QString& image) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Sqrcode.enable"), image});
    if (!zbar.waitForFinished(30000)) {
        return {};
    }
    // --raw ends each code with a line break; a text holding one would be split, and none of
    // ours does.
    QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n');
    codes.removeAll(QString());
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The pages of a PDF rendered to PNG files in the folder by pdftoppm, in page order.
inline QStringList pdfPageImages(const QString& pdf, const QString& folder, int dpi = 150) {
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                              QStringLiteral("-png"), pdf, folder + u"/page"});
    if (!render.waitForFinished(60000)) {
        return {};
    }
    QStringList pages =
        QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (QString& page : pages) {
        page = folder + u'/' + page;
    }
    return pages;
}

}  // namespace orvane::test
