// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvane {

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

}  // namespace orvane
