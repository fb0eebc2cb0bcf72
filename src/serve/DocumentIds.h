// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace orvane {
class DocumentIndex;
}

namespace orvane::serve {

// A document's id in addresses: its record's number and a check of what the record names (its
// code, path, volume and type, 64 bits), "1234-9f3a0c1d5e7b2a40". The same on every copy of a
// catalogue, and a link keeps naming the same document when the index changes: the check finds
// the record that now names it.
QString documentId(const DocumentIndex& index, qint32 record);

// The records of one index by their checks, to find a document whose line moved.
class DocumentIds {
public:
    void build(const DocumentIndex& index);

    // The record an id names: its number while that record is still the one the id was made
    // for; else the first record that names the same document (`moved` set); nothing when no
    // record does or the id does not read. A lookup, never a walk of the records.
    std::optional<qint32> recordOf(const DocumentIndex& index, const QString& id,
                                   bool& moved) const;

    qsizetype memoryHeld() const { return qsizetype(byCheck_.capacity() * sizeof(quint32)); }

private:
    std::vector<quint32> byCheck_;  // record indexes (from 0), ordered by check, then index
};

}  // namespace orvane::serve
