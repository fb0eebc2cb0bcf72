// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>

#include <xapian.h>

#include <string>

#include "fulltext/BuildPlan.h"

// What the writer and the searcher agree on about a catalogue's Xapian database. Inside the
// full-text library only: it names Xapian.

namespace orvane::fulltext {

// Value slots of every document.
inline constexpr Xapian::valueno KeySlot = 0;
inline constexpr Xapian::valueno VersionSlot = 1;
inline constexpr Xapian::valueno OutcomeSlot = 2;

// Written into each database; a database of another format is built anew.
inline const std::string FormatKey = "orvane.format";
// 2: a stemmed term only where a word differs from its stem, and a term for the language.
// 3: a PDF's text as its data.
inline const std::string FormatValue = "3";
// "1" while a writer works; a writer that finds it set knows the one before did not finish.
inline const std::string WritingKey = "orvane.writing";

std::string utf8(const QString& text);
QString fromUtf8(const std::string& text);

// The boolean term that names a document by its key (a long key by its hash).
std::string uniqueTerm(const std::string& key);

// True when the folder holds a database.
bool holdsDatabase(const QString& folder);

// Every document's key and version, by key.
IndexEntries readEntries(const Xapian::Database& db);

}  // namespace orvane::fulltext
