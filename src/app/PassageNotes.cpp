// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "app/PassageNotes.h"

#include <utility>

namespace orvane {

PassageNotes::PassageNotes(PassageOf passageOf) : passageOf_(std::move(passageOf)) {}

const std::vector<fulltext::PassageSpan>& PassageNotes::passage(quint32 key) const {
    auto known = known_.find(key);
    if (known == known_.end()) {
        // On a miss the passage is worked out once through passageOf_ and kept. The reference
        // returned stays valid afterwards, because inserting into an unordered_map never moves the
        // elements already in it.
        known = known_.emplace(key, passageOf_(key)).first;
    }
    return known->second;
}

QString PassageNotes::toolTip(quint32 key) const {
    return fulltext::passageHtml(passage(key));
}

QString PassageNotes::description(quint32 key) const {
    return fulltext::passageText(passage(key), {}, {});
}

}  // namespace orvane
