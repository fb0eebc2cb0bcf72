// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringView>

namespace orvane::labels {

// The code a product's page is named by: the index's code with spaces trimmed from both ends, as
// the viewer trims what is typed (other white space stays). "" for a blank code, which names no
// page.
QString productPageCode(QStringView code);

// "/p/<code>", the code (as productPageCode gives it) percent-encoded once: its UTF-8 bytes,
// each but a letter, a digit, "-", ".", "_" and "~" written "%XX" (upper-case hex), so "/", "%",
// "&", "?", "#", quotes and blanks inside it stay part of the one path segment. "" for a blank
// code.
QString productPath(QStringView code);

// The product page's full address: the public address without trailing "/" (it may hold a path,
// "https://sds.plant.example/sds") followed by productPath. "" for a blank code.
QString productUrl(const QString& publicUrl, QStringView code);

// True when the address can stand before "/p/...": an absolute http or https address with a host,
// no query and no fragment.
bool isUsablePublicUrl(const QString& publicUrl);

}  // namespace orvane::labels
