// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "search/Search.h"

#include <QLocale>

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "search/GridColumns.h"
#include "search/SearchIndex.h"

namespace orvane {

// Turns what the user typed into search criteria, matches them over the document index, narrows
// the matches by full-text words, and builds the texts the search panel shows. runSearch forms six
// criteria: box texts are uppercased, and list texts are looked up as codes. It reports each
// step's statement number through `note`, builds `keys` for the index when they are not already
// built, and matches them. It then keeps only the matches that the full-text hook confirms. The
// other functions format the found, none-found, progress and sort messages and the grid headers.
QString boxCriterion(const QString& typed) {
    return typed.isEmpty() ? QString() : typed.toUpper();
}

QString listCriterion(const QString& listText, const CodeTable& table, CodeLookup lookup) {
    // "<All>" yields an empty criterion, which restricts nothing. Any other text is looked up in
    // the table and uppercased, so that it compares with the uppercase keys the match builds.
    return listText == u"<All>" ? QString() : lookup(listText, table).toUpper();
}

SearchOutcome runSearch(const SearchEntries& typed, const DocumentIndex& index,
                        const CodeTables& tables, SearchIndex& keys, const TextSearchHooks& text,
                        const std::function<void(int)>& note) {
    // Wraps `note` so that an empty std::function is never called when no observer was given.
    const auto at = [&](int statement) {
        if (note) {
            note(statement);
        }
    };
    const SearchCriteria& shown = typed.criteria;
    SearchCriteria criteria;
    at(170);
    criteria.productCode = boxCriterion(shown.productCode);
    at(175);
    criteria.productSku = boxCriterion(shown.productSku);
    at(180);
    criteria.productName = boxCriterion(shown.productName);
    at(190);
    criteria.language = listCriterion(shown.language, tables.LanguageTable, GetLanguageCode);
    at(200);
    criteria.format = listCriterion(shown.format, tables.FormatTable, GetFormatCode);
    at(210);
    criteria.subformat = listCriterion(shown.subformat, tables.SubformatTable, GetSubformatCode);

    at(220);
    index.LastRecord();  // no index in memory fails here, before any record is tested
    // Returns at once when the keys were already built for this same index and its current
    // generation, so repeated searches skip the rebuild.
    keys.build(index);
    SearchOutcome outcome;
    outcome.matches = keys.match(criteria, note);

    // The seventh test, on the records that passed the six: the words in the document.
    at(560);
    QString progress;
    QString suggestion;
    if (!typed.text.isEmpty() && text.recordMatches) {
        // An empty optional means the words restrict nothing, so the six-criteria matches are kept
        // unchanged and no progress note is added.
        const std::optional<std::vector<char>> inText = text.recordMatches(typed.text);
        if (inText) {
            QList<quint32> kept;
            for (const quint32 number : outcome.matches) {
                // Matches are numbered from 1 but the hook's vector is indexed from 0: match 5
                // reads entry 4. A number past the vector's end is dropped.
                const size_t at = size_t(number) - 1;
                if (at < inText->size() && (*inText)[at]) {
                    kept.append(number);
                }
            }
            outcome.matches = std::move(kept);
            progress = text.progressNote ? text.progressNote() : QString();
            // A spelling suggestion is asked for only when the word filter left nothing, since it
            // appears only in the none-found message.
            if (outcome.matches.isEmpty() && text.suggestion) {
                suggestion = text.suggestion(typed.text);
            }
        }
    }
    // Only when nothing matched: a first match with an empty product code is still a match.
    outcome.message = outcome.matches.isEmpty()
                          ? searchFoundNoneMessage(suggestion, progress)
                          : searchFoundMessage(outcome.matches.size(), progress);
    return outcome;
}

QString searchFoundMessage(qsizetype count, const QString& note) {
    return u"Search found " + QString::number(count) + u" documents" + note;
}

QString searchFoundNoneMessage(const QString& suggestion, const QString& note) {
    if (!suggestion.isEmpty()) {
        return u"Search found no documents - did you mean \"" + suggestion + u"\"?" + note;
    }
    return u"Search found no documents - please review the search criteria." + note;
}

QString textIndexProgressNote(qint64 indexed, qint64 total) {
    // A fixed English locale groups digits the same way on every system: 40000 becomes "40,000".
    const QLocale english(QLocale::English);
    return u" (documents indexed so far: " + english.toString(indexed) + u" of " +
           english.toString(total) + u')';
}

QString gridHeader(int column) {
    switch (column) {
        case gridcolumns::ProductCode:
            return QStringLiteral("Product");
        case gridcolumns::ProductSku:
            return QStringLiteral("Product SKU");
        case gridcolumns::ProductName:
            return QStringLiteral("Product Name");
        case gridcolumns::Path:
            return QStringLiteral("Path");
        case gridcolumns::Language:
            return QStringLiteral("Language");
        case gridcolumns::Type:
            return QStringLiteral("Type");
        case gridcolumns::Volume:
            return QStringLiteral("Volume");
        default:
            return QString();
    }
}

QString sortedMessage(bool descending, const QString& header) {
    return (descending ? QStringLiteral("Sorted Descending by ")
                       : QStringLiteral("Sorted Ascending by ")) +
           header;
}

}  // namespace orvane
