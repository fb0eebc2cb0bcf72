// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "search/ResultsGridModel.h"
#include "search/Search.h"

namespace orvane {

class DocumentIndex;
class ResultsGrid;
class SearchIndex;
struct CodeTables;

// What a search reads and writes on the search panel, so it needs nothing of the window.
struct SearchControls {
    std::function<SearchEntries()> entries;  // the criteria
    ResultsGrid* hgDocs = nullptr;
    std::function<void(const QString&)> setMessage;  // the search message under the grid
    std::function<void(const QString&)> setStatus;   // the status text
    std::function<void()> repaint;                   // paints the window at once
    TextSearchHooks text;                            // unset: the window has no text search
    // What the rows of a text search show beyond their cells (their documents' passages).
    std::function<std::shared_ptr<const GridRowNotes>(const QString& typed)> rowNotes;
};

// One search over the whole catalogue: fills hgDocs with the records that pass the criteria,
// in index order, and tells the count in the search message. With text typed into "Text in
// Document", a record passes only when its document also holds the words, the rows come best
// match first (records of equal weight in index order) and carry their passages; the count
// message then tells how far the index has come while it is not complete, and a search that
// finds nothing offers a near spelling the index knows, or says that words only to leave out
// find nothing. Reports its own failures ("in
// LoadItems ") and always ends with the status text "Idle". `keys` are the index's search keys;
// they are built here if the index has none yet (start-up builds them right after the load).
void LoadItems(const SearchControls& controls, const DocumentIndex& index, const CodeTables& tables,
               SearchIndex& keys);

}  // namespace orvane
