// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "search/SearchIndex.h"

namespace orvane {

class CodeTable;
class DocumentIndex;
struct CodeTables;

// One search over the whole catalogue as a person asks for it, without any widget: the criteria
// formed from what was typed, the records that pass them and the message that tells the count.
// The window's search panel (search/ui/Search.h) and the web server both search with it.

// The criteria as the user left them on the search panel.
struct SearchEntries {
    // The six as typed and shown: the boxes' texts as typed, the lists' texts as shown ("<All>"
    // for no criterion). runSearch forms the search's own criteria from them.
    SearchCriteria criteria;
    // "Text in Document": words the record's document must hold, answered by the full-text
    // index; "" restricts nothing and leaves the index alone.
    QString text;
};

// The full-text index as a search asks it.
struct TextSearchHooks {
    // Per record (from 0, in index order): whether its document holds the typed words; nothing
    // when the text holds no word at all (it then restricts nothing).
    std::function<std::optional<std::vector<char>>(const QString& typed)> recordMatches;
    // " (documents indexed so far: 1,234 of 40,000)" while the index is not complete, else "".
    std::function<QString()> progressNote;
    // The typed text with each word no document holds replaced by the nearest indexed
    // spelling, or "" when there is none.
    std::function<QString(const QString& typed)> suggestion;
};

// The criterion of a text box: its text uppercased; "" restricts nothing. Not trimmed.
QString boxCriterion(const QString& typed);

// The criterion of a list: "" for "<All>", else the code the lookup gives for the list's text
// (GetLanguageCode, GetFormatCode or GetSubformatCode), uppercased.
using CodeLookup = QString (*)(const QString& listText, const CodeTable& table);
QString listCriterion(const QString& listText, const CodeTable& table, CodeLookup lookup);

// What a search found: the record numbers (from 1) in index order, and the message that tells
// the count.
struct SearchOutcome {
    QList<quint32> matches;
    QString message;
};

// Forms the six criteria, matches them with `keys`, and keeps of the matches the records whose
// document holds the words of "Text in Document" (when `text` can tell). The keys are built for
// `index` first unless they already are (as they must be where several threads search at
// once). `note` is told the statement number of each step as it begins: 170 to 210 the
// criteria, 220 the start of the walk (raising 9 when the index was never loaded), the match's
// own, 560 the text. Raises the failures of the steps.
SearchOutcome runSearch(const SearchEntries& typed, const DocumentIndex& index,
                        const CodeTables& tables, SearchIndex& keys,
                        const TextSearchHooks& text = {},
                        const std::function<void(int)>& note = {});

// "Search found 12 documents", then `note`. A search that found nothing still says 1, as the
// grid's one empty row counts; searchFoundNoneMessage then takes its place.
QString searchFoundMessage(qsizetype count, const QString& note = QString());

// "Search found no documents - please review the search criteria.", or, with a spelling the
// full-text index holds, "Search found no documents - did you mean "..."?"; then `note`.
QString searchFoundNoneMessage(const QString& suggestion = QString(),
                               const QString& note = QString());

// " (documents indexed so far: 1,234 of 40,000)": what a text search adds while the full-text
// index is not complete.
QString textIndexProgressNote(qint64 indexed, qint64 total);

// The header of a grid column (gridcolumns): "Product", "Product SKU", "Product Name", "Path",
// "Language", "Type", "Volume"; "" for the fixed column and any other number.
QString gridHeader(int column);

// "Sorted Ascending by " or "Sorted Descending by ", then the header.
QString sortedMessage(bool descending, const QString& header);

}  // namespace orvane
