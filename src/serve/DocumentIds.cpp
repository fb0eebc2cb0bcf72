// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/DocumentIds.h"

#include <algorithm>
#include <utility>

#include "catalogue/DocumentIndex.h"

namespace orvane::serve {

namespace {

// FNV-1a over the fields, each closed by a byte no UTF-8 text holds.
quint64 checkOf(const DocumentIndex& index, qsizetype at) {
    quint64 hash = 14695981039346656037ull;
    const auto mix = [&hash](QByteArrayView bytes) {
        for (const char c : bytes) {
            hash = (hash ^ quint8(c)) * 1099511628211ull;
        }
        hash = (hash ^ 0xFFu) * 1099511628211ull;
    };
    // The volume is mixed in as its decimal text. Each field is closed by the separator byte, so
    // moving a byte from one field to the next changes the hash.
    mix(index.utf8At(at, RecordField::ProductCode));
    mix(index.utf8At(at, RecordField::DocumentPath));
    mix(QByteArray::number(index.volumeAt(at)));
    mix(index.utf8At(at, RecordField::DocumentType));
    return hash;
}

}  // namespace

QString documentId(const DocumentIndex& index, qint32 record) {
    // The record number counts from 1, and checkOf counts from 0. The check is written as 16 hex
    // digits padded with zeros, so the part after the dash is always 16 characters long.
    return QString::number(record) + u'-' +
           QStringLiteral("%1").arg(checkOf(index, record - 1), 16, 16, QLatin1Char('0'));
}

void DocumentIds::build(const DocumentIndex& index) {
    std::vector<std::pair<quint64, quint32>> checks(size_t(index.count()));
    for (qsizetype r = 0; r < index.count(); ++r) {
        checks[size_t(r)] = {checkOf(index, r), quint32(r)};
    }
    // Pairs sort by check and then by record index. Only the indexes are kept, and checks are
    // worked out again at lookup.
    std::sort(checks.begin(), checks.end());
    byCheck_.resize(checks.size());
    for (size_t i = 0; i < checks.size(); ++i) {
        byCheck_[i] = checks[i].second;
    }
}

std::optional<qint32> DocumentIds::recordOf(const DocumentIndex& index, const QString& id,
                                            bool& moved) const {
    moved = false;
    const qsizetype dash = id.indexOf(u'-');
    // Refuses an id with no dash, one that starts with a dash, or one whose part after the first
    // dash is not exactly 16 characters.
    if (dash <= 0 || id.size() - dash - 1 != 16) {
        return std::nullopt;
    }
    const QStringView number = QStringView(id).first(dash);
    const QStringView hex = QStringView(id).sliced(dash + 1);
    bool numberOk = false;
    bool checkOk = false;
    const qint64 record = number.toLongLong(&numberOk);
    const quint64 check = hex.toULongLong(&checkOk, 16);
    // The first characters must be a digit and a letter or digit, so a part that opens with a sign
    // is refused.
    if (!numberOk || !checkOk || !number.front().isDigit() || !hex.front().isLetterOrNumber()) {
        return std::nullopt;
    }
    // If the numbered record still has the same check, that record is the answer and moved stays
    // false.
    if (record >= 1 && record <= index.count() && checkOf(index, record - 1) == check) {
        return qint32(record);
    }
    // A binary search over byCheck_. It finds the first index whose check is at or above the one
    // sought, which needs build to have run on this same index. Among equal checks it gives the
    // lowest record.
    const auto first = std::partition_point(byCheck_.begin(), byCheck_.end(),
                                            [&](quint32 r) { return checkOf(index, r) < check; });
    if (first == byCheck_.end() || checkOf(index, *first) != check) {
        return std::nullopt;
    }
    moved = true;
    return qint32(*first + 1);
}

}  // namespace orvane::serve
