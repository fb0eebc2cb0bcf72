// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringList>

#include "catalogue/DocumentIndex.h"
#include "fulltext/DocumentSet.h"

namespace orvane::fulltext {

// Where the indexer finds a record's file, by the viewer's own location rules and without a
// prompt: volume 1 and lower where the viewer opens them (the home folder as stored, else the
// program's folder); a higher volume in its folder under the home folder (a copied CD) or
// beside the program, else on the first of `media` (mounted discs, see VolumeMedia.h) that
// holds the document, else not at all.
DocumentLocator catalogueLocator(const QString& homeFolderSetting, const QString& programFolder,
                                 const QStringList& media = {});

// Reads the index file of `home` as the viewer does (stopping at the first bad line, whose
// records so far stay). Returns the failure's text, or "" when the whole file was read.
QString loadCatalogueIndex(const QString& home, DocumentIndex& index);

}  // namespace orvane::fulltext
