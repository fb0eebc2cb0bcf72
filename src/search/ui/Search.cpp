// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "search/ui/Search.h"

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "platform/Reports.h"
#include "search/Search.h"
#include "search/SearchIndex.h"
#include "search/ui/GridLayout.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

void LoadItems(const SearchControls& controls, const DocumentIndex& index, const CodeTables& tables,
               SearchIndex& keys) {
    ResultsGrid& grid = *controls.hgDocs;
    Guard guard(ReportForm::ReportError, QStringLiteral("in  LoadItems "));
    const bool done = guard.attempt([&] {
        guard.at(110);
        controls.setStatus(QStringLiteral("Searching..."));
        guard.at(112);
        controls.setMessage(QStringLiteral("Searching..."));
        guard.at(114);
        controls.repaint();

        guard.at(156);
        grid.setRedraw(false);
        guard.at(158);
        grid.Clear();
        guard.at(160);
        grid.setRows(2);

        guard.at(170);
        const SearchEntries typed = controls.entries();
        SearchOutcome outcome = runSearch(typed, index, tables, keys, controls.text,
                                          [&](int statement) { guard.at(statement); });
        QList<quint32>& matches = outcome.matches;

        guard.at(580);
        grid.setRowSource(&keys.rows());
        grid.AddRecordRows(matches);
        // The rows hold the numbers now; a million of them need not be held twice while the
        // grid lays its rows out.
        matches = QList<quint32>();
        guard.at(600);

        guard.at(700);
        if (grid.Rows() > 2) {
            grid.RemoveItem(1);
        }
        guard.at(710);
        SetGrid(grid);
        guard.at(720);
        grid.setRedraw(true);

        guard.at(740);
        // The count, or (750) the no-match text: the search told which.
        controls.setMessage(outcome.message);
    });
    if (!done) {
        // Painting was switched off for the fill; a failed search must not leave it off.
        guard.attempt([&] {
            guard.at(720);
            grid.setRedraw(true);
        });
    }
    guard.attempt([&] {
        guard.at(760);
        controls.setStatus(QStringLiteral("Idle"));
        guard.at(780);
        controls.repaint();
    });
}

}  // namespace orvane
