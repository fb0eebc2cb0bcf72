#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace orvane {

class DocumentIndex;
class ResultsGrid;
class SearchIndex;
struct CodeTables;

// What a search reads and writes on the search panel, so it needs nothing of the window.
struct SearchControls {
    QLineEdit* txtProd = nullptr;
    QLineEdit* txtProdSKU = nullptr;
    QLineEdit* txtProdName = nullptr;
    QComboBox* cboLang = nullptr;
    QComboBox* cboFormat = nullptr;
    QComboBox* cboSubformat = nullptr;
    ResultsGrid* hgDocs = nullptr;
    QLabel* lblMsg = nullptr;
    std::function<void(const QString&)> setStatus;  // the status text
    std::function<void()> repaint;                  // paints the window at once
};

// One search over the whole catalogue: fills hgDocs with the records that pass the criteria,
// in index order, and tells the count in lblMsg. Reports its own failures ("in  LoadItems ")
// and always ends with the status text "Idle". `keys` are the index's search keys; they are
// built here if the index has none yet (start-up builds them right after the load).
void LoadItems(const SearchControls& controls, const DocumentIndex& index, const CodeTables& tables,
               SearchIndex& keys);

}  // namespace orvane
