#include "search/ui/GridLayout.h"

#include "platform/Reports.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {
constexpr int kLeftCentred = 1;
}

void SetGrid(ResultsGrid& grid) {
    using namespace gridcolumns;
    grid.setColWidth(Fixed, 250);

    grid.setTextMatrix(0, ProductCode, QStringLiteral("Product"));
    grid.setColAlignment(ProductCode, kLeftCentred);
    grid.setColWidth(ProductCode, 1440);

    grid.setTextMatrix(0, ProductSku, QStringLiteral("Product SKU"));
    grid.setColAlignment(ProductSku, kLeftCentred);
    grid.setColWidth(ProductSku, 4320);

    grid.setTextMatrix(0, ProductName, QStringLiteral("Product Name"));
    grid.setColAlignment(ProductName, kLeftCentred);
    grid.setColWidth(ProductName, 4320);

    grid.setTextMatrix(0, Path, QStringLiteral("Path"));
    grid.setColWidth(Path, 0);

    grid.setTextMatrix(0, Language, QStringLiteral("Language"));
    grid.setColWidth(Language, 1440);
    grid.setColAlignment(Language, kLeftCentred);

    grid.setTextMatrix(0, Type, QStringLiteral("Type"));
    grid.setColWidth(Type, 0);

    grid.setTextMatrix(0, Volume, QStringLiteral("Volume"));
    grid.setColWidth(Volume, 0);
    grid.setColAlignment(Volume, kLeftCentred);
}

void SortGrid(ResultsGrid& grid, const std::function<void(const QString&)>& setMessage,
              bool& SortedDescending) {
    Guard guard(ReportForm::ReportError, QStringLiteral("Sort Grid"));
    guard.attempt([&] {
        guard.at(110);
        ResultsGrid& hgDocs = grid;
        guard.at(112);
        if (hgDocs.MouseRow() != 0) {
            return;
        }
        guard.at(114);
        if (hgDocs.Rows() < 2) {
            return;
        }
        guard.at(116);
        hgDocs.setColSel(hgDocs.Col());
        guard.at(118);
        if (SortedDescending) {
            guard.at(120);
            hgDocs.setSort(1);
            guard.at(122);
            SortedDescending = false;
            guard.at(124);
            setMessage(QStringLiteral("Sorted Ascending by ") + hgDocs.TextMatrix(0, hgDocs.Col()));
        } else {
            guard.at(128);
            hgDocs.setSort(2);
            guard.at(130);
            SortedDescending = true;
            guard.at(132);
            setMessage(QStringLiteral("Sorted Descending by ") +
                       hgDocs.TextMatrix(0, hgDocs.Col()));
        }
    });
}

}  // namespace orvane
