// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "search/ui/GridLayout.h"

#include "platform/Reports.h"
#include "search/Search.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {
constexpr int kLeftCentred = 1;
}

// Writes each column's header into row 0 and sets its alignment and width; Path, Type and Volume
// get width 0 while still receiving headers.
void SetGrid(ResultsGrid& grid) {
    using namespace gridcolumns;
    grid.setColWidth(Fixed, 250);

    grid.setTextMatrix(0, ProductCode, gridHeader(ProductCode));
    grid.setColAlignment(ProductCode, kLeftCentred);
    grid.setColWidth(ProductCode, 1440);

    grid.setTextMatrix(0, ProductSku, gridHeader(ProductSku));
    grid.setColAlignment(ProductSku, kLeftCentred);
    grid.setColWidth(ProductSku, 4320);

    grid.setTextMatrix(0, ProductName, gridHeader(ProductName));
    grid.setColAlignment(ProductName, kLeftCentred);
    grid.setColWidth(ProductName, 4320);

    grid.setTextMatrix(0, Path, gridHeader(Path));
    grid.setColWidth(Path, 0);

    grid.setTextMatrix(0, Language, gridHeader(Language));
    grid.setColWidth(Language, 1440);
    grid.setColAlignment(Language, kLeftCentred);

    grid.setTextMatrix(0, Type, gridHeader(Type));
    grid.setColWidth(Type, 0);

    grid.setTextMatrix(0, Volume, gridHeader(Volume));
    grid.setColWidth(Volume, 0);
    grid.setColAlignment(Volume, kLeftCentred);
}

// Toggles the sort of the grid's current column on each header click; `SortedDescending` carries
// the direction between calls and must be the same variable each time.
void SortGrid(ResultsGrid& grid, const std::function<void(const QString&)>& setMessage,
              bool& SortedDescending) {
    Guard guard(ReportForm::ReportError, QStringLiteral("Sort Grid"));
    guard.attempt([&] {
        // Each at() records a step number, so an error reported by the guard names the step
        // reached.
        guard.at(110);
        ResultsGrid& hgDocs = grid;
        guard.at(112);
        // Only a click on the header row (row 0) sorts.
        if (hgDocs.MouseRow() != 0) {
            return;
        }
        guard.at(114);
        // With fewer than two rows there is only the header, so nothing to sort.
        if (hgDocs.Rows() < 2) {
            return;
        }
        guard.at(116);
        // Selecting the clicked column makes the sort act on it.
        hgDocs.setColSel(hgDocs.Col());
        guard.at(118);
        // After a descending sort, sort mode 1 is applied and reported as ascending; otherwise
        // mode 2 is reported as descending.
        if (SortedDescending) {
            guard.at(120);
            hgDocs.setSort(1);
            guard.at(122);
            SortedDescending = false;
            guard.at(124);
            setMessage(sortedMessage(false, hgDocs.TextMatrix(0, hgDocs.Col())));
        } else {
            guard.at(128);
            hgDocs.setSort(2);
            guard.at(130);
            SortedDescending = true;
            guard.at(132);
            setMessage(sortedMessage(true, hgDocs.TextMatrix(0, hgDocs.Col())));
        }
    });
}

}  // namespace orvane
