// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "search/ui/Search.h"

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "platform/Reports.h"
#include "search/SearchIndex.h"
#include "search/ui/GridLayout.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {

QString boxCriterion(const QString& text) {
    return text.isEmpty() ? QString() : text.toUpper();
}

template <typename Lookup>
QString listCriterion(const QString& text, const CodeTable& table, Lookup lookup) {
    return text == u"<All>" ? QString() : lookup(text, table).toUpper();
}

}  // namespace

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

        SearchCriteria criteria;
        guard.at(170);
        const SearchEntries entries = controls.entries();
        const SearchCriteria& typed = entries.criteria;
        criteria.productCode = boxCriterion(typed.productCode);
        guard.at(175);
        criteria.productSku = boxCriterion(typed.productSku);
        guard.at(180);
        criteria.productName = boxCriterion(typed.productName);
        guard.at(190);
        criteria.language = listCriterion(typed.language, tables.LanguageTable, GetLanguageCode);
        guard.at(200);
        criteria.format = listCriterion(typed.format, tables.FormatTable, GetFormatCode);
        guard.at(210);
        criteria.subformat =
            listCriterion(typed.subformat, tables.SubformatTable, GetSubformatCode);

        guard.at(220);
        index.LastRecord();  // no index in memory fails here, before any record is tested
        keys.build(index);
        QList<quint32> matches = keys.match(criteria, [&](int statement) { guard.at(statement); });

        // The seventh test, on the records that passed the six: the words in the document.
        guard.at(560);
        QString note;
        QString suggestion;
        if (!entries.text.isEmpty() && controls.text.recordMatches) {
            const std::optional<std::vector<char>> inText =
                controls.text.recordMatches(entries.text);
            if (inText) {
                QList<quint32> kept;
                for (const quint32 number : matches) {
                    const size_t at = size_t(number) - 1;
                    if (at < inText->size() && (*inText)[at]) {
                        kept.append(number);
                    }
                }
                matches = std::move(kept);
                note = controls.text.progressNote ? controls.text.progressNote() : QString();
                if (matches.isEmpty() && controls.text.suggestion) {
                    suggestion = controls.text.suggestion(entries.text);
                }
            }
        }

        guard.at(580);
        grid.setRowSource(&keys.rows());
        grid.AddRecordRows(matches);
        // The rows hold the numbers now; a million of them need not be held twice while the
        // grid lays its rows out.
        const bool matchedNone = matches.isEmpty();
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

        guard.at(730);
        const int rows = grid.Rows();
        const int count = rows > 2 ? rows - 1 : 1;
        guard.at(740);
        controls.setMessage(u"Search found " + QString::number(count) + u" documents" + note);
        guard.at(750);
        // Only when nothing matched: a first match with an empty product code is still a match.
        if (matchedNone) {
            if (!suggestion.isEmpty()) {
                controls.setMessage(u"Search found no documents - did you mean \"" + suggestion +
                                    u"\"?" + note);
            } else {
                controls.setMessage(
                    u"Search found no documents - please review the search criteria." + note);
            }
        }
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
