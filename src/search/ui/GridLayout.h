#pragma once

#include <QString>

#include <functional>

#include "search/GridColumns.h"

namespace orvane {

class ResultsGrid;

// Writes the column table: widths, header texts and alignments. Touches no data row. No guard
// of its own: failures go to the caller's.
void SetGrid(ResultsGrid& grid);

// The header-click sort: when the pointer was over the header row, sorts the rows by the
// clicked column, descending when the last sort was ascending (or there was none) and
// ascending otherwise, flips SortedDescending and tells the order through setMessage (the
// search message). Reports its own failures ("Sort Grid").
void SortGrid(ResultsGrid& grid, const std::function<void(const QString&)>& setMessage,
              bool& SortedDescending);

}  // namespace orvane
