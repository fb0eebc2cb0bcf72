// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "fulltext/Passage.h"
#include "search/ResultsGridModel.h"

namespace orvane {

// The notes of a text search's rows: the passage of each row's document around the words
// found, as the tooltip of its cells (rich text, the words in bold) and as their accessible
// description (plain text, read with the row). A passage is worked out the first time the grid
// asks for its row, which it does only for rows on screen, and kept for the rest of the search.
class PassageNotes : public GridRowNotes {
public:
    // The passage of the record whose grid key is given.
    using PassageOf = std::function<std::vector<fulltext::PassageSpan>(quint32 key)>;

    explicit PassageNotes(PassageOf passageOf);

    QString toolTip(quint32 key) const override;
    QString description(quint32 key) const override;

private:
    const std::vector<fulltext::PassageSpan>& passage(quint32 key) const;

    PassageOf passageOf_;
    mutable std::unordered_map<quint32, std::vector<fulltext::PassageSpan>> known_;
};

}  // namespace orvane
