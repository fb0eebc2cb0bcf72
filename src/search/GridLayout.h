#pragma once

#include <QString>

#include <functional>

namespace orvane {

class ResultsGrid;

// The grid's columns, 0 to 7, as the rest of the program addresses them.
namespace gridcolumns {
inline constexpr int Fixed = 0;        // narrow, always empty
inline constexpr int ProductCode = 1;  // "Product"
inline constexpr int ProductSku = 2;   // "Product SKU"
inline constexpr int ProductName = 3;  // "Product Name"
inline constexpr int Path = 4;         // hidden: the document's relative path
inline constexpr int Language = 5;     // "Language"
inline constexpr int Type = 6;         // hidden: the document type
inline constexpr int Volume = 7;       // hidden: the volume number
}  // namespace gridcolumns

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
