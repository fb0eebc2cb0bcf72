// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

namespace orvane::fulltext {

// Where the index of a catalogue lives: $XDG_CACHE_HOME/orvane/<last folder name>-<hash of the
// whole path>, one database per catalogue folder. The writer is IndexWriter.h, the search
// TextSearcher.h.
QString defaultIndexFolder(const QString& home);
// The same folder name (<last folder name>-<hash>) in another folder of caches.
QString indexFolderIn(const QString& folder, const QString& home);
// A prebuilt index shipped with the catalogue, beside its data files.
QString prebuiltIndexFolder(const QString& home);

}  // namespace orvane::fulltext
