#pragma once

#include <QString>

#include <functional>

namespace orvane {

class DocumentIndex;
class ResultsGrid;
class SearchIndex;
struct CodeTables;

// The criteria as the user left them on the search panel: the boxes' texts as typed, and the
// lists' texts as shown ("<All>" for no criterion).
struct SearchEntries {
    QString productCode;
    QString productSku;
    QString productName;
    QString language;
    QString format;
    QString subformat;
};

// What a search reads and writes on the search panel, so it needs nothing of the window.
struct SearchControls {
    std::function<SearchEntries()> entries;  // the criteria
    ResultsGrid* hgDocs = nullptr;
    std::function<void(const QString&)> setMessage;  // the search message under the grid
    std::function<void(const QString&)> setStatus;   // the status text
    std::function<void()> repaint;                   // paints the window at once
};

// One search over the whole catalogue: fills hgDocs with the records that pass the criteria,
// in index order, and tells the count in the search message. Reports its own failures ("in
// LoadItems ") and always ends with the status text "Idle". `keys` are the index's search keys;
// they are built here if the index has none yet (start-up builds them right after the load).
void LoadItems(const SearchControls& controls, const DocumentIndex& index, const CodeTables& tables,
               SearchIndex& keys);

}  // namespace orvane
