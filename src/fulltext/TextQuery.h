// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <xapian.h>

#include <string>
#include <vector>

#include "fulltext/Terms.h"

// What the text search asks the database for. Inside the full-text library only: it names
// Xapian.

namespace orvane::fulltext {

// The documents that hold every part of what was typed (see parseQuery): a phrase as its words
// in that order; a word as it is, or, where it has no digit or hyphen, by its stem in any of the
// languages of `stemmers` (the stemmers' names).
Xapian::Query textQuery(const std::vector<QueryPart>& parts,
                        const std::vector<std::string>& stemmers);

}  // namespace orvane::fulltext
