// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>
#include <vector>

namespace orvane::fulltext {

// How text is cut into the words the index holds, the same for documents and for what a user
// types, so that both meet.
//
// Text is folded first: letter case and accents are dropped ("Ölabscheider" and "olabscheider"
// are one word), compatibility forms are unified (ligatures, full-width digits). A word is a run
// of letters and digits. Runs joined by hyphens stay one word when any of them holds a digit,
// so the numbers of a data sheet are found as they are written (CAS 67-63-0, EC 200-661-7);
// each run of such a word is a word of its own as well. Codes of letters and digits (H225,
// AC1001) are one word.

enum class TokenKind {
    Word,      // a run of letters and digits standing alone
    Compound,  // hyphenated runs, one of them with a digit, as one word
    Part,      // one run of hyphenated runs
};

struct Token {
    std::string term;  // the folded word, UTF-8
    unsigned position = 0;
    TokenKind kind = TokenKind::Word;
    bool hasDigit = false;
    unsigned chain = 0;  // tokens of one hyphenated chain share it
};

QString foldText(QStringView text);

// The tokens of a text in order. `firstPosition` numbers the first word.
std::vector<Token> tokenize(QStringView text, unsigned firstPosition = 1);

// Terms longer than this (in bytes) are left out; the engine refuses them.
inline constexpr size_t MaxTermBytes = 200;

// The stemmer's name for a record's language code ("EN", "de", "EN-GB" give "english",
// "german", "english"), or "" when there is none for it.
std::string stemmerForLanguage(const QString& languageCode);

// Prefix of the stemmed terms of one language: "Z" + stemmer name + ":".
std::string stemPrefix(const std::string& stemmer);
// The term every document of one language holds: "L" + stemmer name.
std::string languageTerm(const std::string& stemmer);

// What an opened document highlights for the typed text (see QueryParser.h): each wanted phrase and
// word as typed, without the marks around a word, and the written form of a number.
QStringList highlightTerms(QStringView typed);

// True when the typed text holds a word at all (blanks, marks and operators alone restrict
// nothing).
bool queryHasWords(QStringView typed);

}  // namespace orvane::fulltext
