// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArrayView>

namespace orvane::rtf {

// One piece of RTF as it appears in the bytes. Views point into the tokenizer's input.
struct Token {
    enum Kind {
        End,            // no more input
        GroupOpen,      // {
        GroupClose,     // }
        ControlWord,    // \word or \wordN; name empty for a word longer than 32 letters
        ControlSymbol,  // \ followed by one non-letter (symbol holds it)
        HexByte,        // \'hh (symbol holds the byte)
        Binary,         // the data of \binN, bounded by what remains of the input
        Text,           // a run of plain bytes, without line ends
    };
    Kind kind = End;
    QByteArrayView name;
    bool hasParameter = false;
    int parameter = 0;
    unsigned char symbol = 0;
    QByteArrayView data;
};

// Cuts RTF bytes into tokens. It never reads past the end of its input and never fails: any
// byte sequence yields some sequence of tokens ending with End.
class Tokenizer {
public:
    static constexpr int maxWordLength = 32;

    explicit Tokenizer(QByteArrayView input) : input_(input) {}

    Token next();
    // Skips the rest of the group whose opening brace was the last token read, up to and
    // including its closing brace (or the end of input). \binN data inside is passed over.
    void skipGroup();
    qsizetype position() const { return pos_; }
    qsizetype remaining() const { return input_.size() - pos_; }

private:
    // Reads the letters and parameter of a control word starting at pos_ (just after '\').
    Token readControlWord();

    QByteArrayView input_;
    qsizetype pos_ = 0;
};

// True when the bytes start (after an optional UTF-8 byte-order mark and blanks) with an RTF
// document group: "{", optional blanks, then "\rtf".
bool looksLikeRtf(QByteArrayView bytes);

}  // namespace orvane::rtf
