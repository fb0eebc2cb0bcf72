// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <vector>

#include "fulltext/DocumentSet.h"
#include "fulltext/QueryParser.h"

namespace orvane::fulltext {

// A stretch of a passage: text to show as it is, or a word the query found, to mark. The text
// is the document's own, not escaped: each caller escapes it for where it shows it.
struct PassageSpan {
    QString text;
    bool marked = false;

    bool operator==(const PassageSpan&) const = default;
};

// A passage is about two lines of a tooltip.
inline constexpr qsizetype PassageLength = 160;

// The best passage of a document's text for a query: the stretch of about PassageLength
// characters that holds the most of the wanted words (each counted once, so a passage with two
// different words beats one with the same word twice), the earliest of equals, cut at word
// ends, its blanks and line ends made single spaces, "…" where it cuts the text. A word counts
// as found as it is, by its stem in the document's language (`stemmer`, "" for none), by a
// prefix, or as a number in one of its written forms; a phrase's words count where they stand
// together. Nothing when no wanted word is in the text.
std::vector<PassageSpan> bestPassage(QStringView text, const QueryNode& query,
                                     const std::string& stemmer);

// The passage of one document of the set: its text read again from its file (which costs about
// as much as finding the passage; storing every text in the index would make it half as large
// again), in the document's language. Nothing when the file cannot be read or holds none of
// the words. Safe on any thread.
std::vector<PassageSpan> documentPassage(const DocumentSet& documents, qint32 document,
                                         const QueryNode& query);

// The passage as HTML (Qt's rich text takes it too): its text escaped, the marked words in
// <b>...</b>.
QString passageHtml(const std::vector<PassageSpan>& passage);

// The passage as plain text with the marked words between the given marks (for tests and
// tools; a screen reader's description leaves the marks empty).
QString passageText(const std::vector<PassageSpan>& passage, QStringView open = u"[",
                    QStringView close = u"]");

}  // namespace orvane::fulltext
