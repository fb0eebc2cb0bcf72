// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>

#include <functional>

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
};

// One search over the whole catalogue: fills hgDocs with the records that pass the criteria,
// in index order, and tells the count in the search message. With text typed into "Text in
// Document", a record passes only when its document also holds the words; the count message
// then tells how far the index has come while it is not complete, and a search that finds
// nothing offers a near spelling the index knows. Reports its own failures ("in
// LoadItems ") and always ends with the status text "Idle". `keys` are the index's search keys;
// they are built here if the index has none yet (start-up builds them right after the load).
void LoadItems(const SearchControls& controls, const DocumentIndex& index, const CodeTables& tables,
               SearchIndex& keys);

}  // namespace orvane
