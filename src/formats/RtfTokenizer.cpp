// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfTokenizer.h"

#include <algorithm>
#include <limits>

#include "platform/Numbers.h"

namespace orvane::rtf {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// On return pos_ stands after the name, any parameter and at most one space. Letters past
// maxWordLength are still consumed, but the name stays empty.
Token Tokenizer::readControlWord() {
    Token token;
    token.kind = Token::ControlWord;
    const qsizetype start = pos_;
    while (pos_ < input_.size() && isLetter(input_[pos_])) {
        ++pos_;
    }
    // An over-long word is no word we know; keep its letters out of the text all the same.
    if (pos_ - start <= maxWordLength) {
        token.name = input_.sliced(start, pos_ - start);
    }
    bool negative = false;
    // A minus sign counts only when a digit follows it; in "\li-x" the '-' is left for the next
    // token as text.
    if (pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < input_.size() && isDigit(input_[pos_])) {
        // Clamp to the 32-bit range, however many digits follow.
        qint64 value = 0;
        while (pos_ < input_.size() && isDigit(input_[pos_])) {
            // Once the value passes INT_MAX it stops growing, but the remaining digits are still
            // consumed. The value stays below 10 * INT_MAX + 10, which a qint64 holds, so
            // "\fs99999999999" gives 2147483647 and its negative gives INT_MIN after the clamp.
            if (value <= std::numeric_limits<int>::max()) {
                value = value * 10 + (input_[pos_] - '0');
            }
            ++pos_;
        }
        if (negative) {
            value = -value;
        }
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max());
        token.hasParameter = true;
        token.parameter = static_cast<int>(value);
    }
    // Only a single space is the delimiter and is swallowed. Any other non-letter stays in the
    // input for the next token.
    if (pos_ < input_.size() && input_[pos_] == ' ') {
        ++pos_;
    }
    return token;
}

// Bare line ends are skipped between tokens. At the end of input, and after a lone trailing
// backslash, the token returned keeps its default kind End.
Token Tokenizer::next() {
    Token token;
    while (pos_ < input_.size()) {
        const char c = input_[pos_];
        switch (c) {
            case '{':
                ++pos_;
                token.kind = Token::GroupOpen;
                return token;
            case '}':
                ++pos_;
                token.kind = Token::GroupClose;
                return token;
            case '\r':
            case '\n':
                ++pos_;
                continue;
            case '\\': {
                ++pos_;
                if (pos_ >= input_.size()) {
                    return token;
                }
                const char s = input_[pos_];
                if (isLetter(s)) {
                    token = readControlWord();
                    // readControlWord has already consumed the space after \binN, so the data
                    // starts at pos_. A missing, zero or negative N gives empty data, and an N
                    // past the end takes only what remains.
                    if (token.name == "bin") {
                        // The data of \binN follows the delimiter; N is bounded by what remains.
                        const qsizetype length = token.hasParameter && token.parameter > 0
                                                     ? qMin<qsizetype>(token.parameter, remaining())
                                                     : 0;
                        token.kind = Token::Binary;
                        token.data = input_.sliced(pos_, length);
                        pos_ += length;
                    }
                    return token;
                }
                if (s == '\'') {
                    ++pos_;
                    int value = -1;
                    // One or two hex digits are read; "\'a" followed by a non-hex byte gives 10,
                    // and the byte after the digits is left for the next token.
                    if (pos_ < input_.size() && hexDigitValue(input_[pos_]) >= 0) {
                        value = hexDigitValue(input_[pos_++]);
                        if (pos_ < input_.size() && hexDigitValue(input_[pos_]) >= 0) {
                            value = value * 16 + hexDigitValue(input_[pos_++]);
                        }
                    }
                    if (value < 0) {
                        continue;  // "\'" without hex digits stands for nothing
                    }
                    token.kind = Token::HexByte;
                    token.symbol = static_cast<unsigned char>(value);
                    return token;
                }
                // Any other byte after the backslash is a control symbol, such as "\{" or "\~".
                // "\\\r\n" is taken as one token whose symbol is '\n', the same as "\\\n".
                ++pos_;
                token.kind = Token::ControlSymbol;
                // A backslash before a line end is a paragraph mark.
                token.symbol = static_cast<unsigned char>(s == '\r' ? '\n' : s);
                if (s == '\r' && pos_ < input_.size() && input_[pos_] == '\n') {
                    ++pos_;
                }
                return token;
            }
            default: {
                // Plain text runs up to the next brace, backslash or line end; spaces and tabs
                // stay part of it.
                const qsizetype start = pos_;
                while (pos_ < input_.size()) {
                    const char t = input_[pos_];
                    if (t == '{' || t == '}' || t == '\\' || t == '\r' || t == '\n') {
                        break;
                    }
                    ++pos_;
                }
                token.kind = Token::Text;
                token.data = input_.sliced(start, pos_ - start);
                return token;
            }
        }
    }
    return token;
}

void Tokenizer::skipGroup() {
    // Depth counts from the opening brace already read. Control words go through readControlWord
    // so that \binN data, which may hold braces, is jumped over whole. The bytes of \'hh are plain
    // letters and digits and leave the depth alone.
    qsizetype depth = 1;
    while (pos_ < input_.size()) {
        const char c = input_[pos_++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                return;
            }
        } else if (c == '\\' && pos_ < input_.size()) {
            if (isLetter(input_[pos_])) {
                const Token word = readControlWord();
                if (word.name == "bin" && word.hasParameter && word.parameter > 0) {
                    pos_ += qMin<qsizetype>(word.parameter, remaining());
                }
            } else {
                // The byte after a backslash is passed over, so "\}" and "\{" do not change the
                // depth.
                ++pos_;  // an escaped brace or backslash is no group boundary
            }
        }
    }
}

bool looksLikeRtf(QByteArrayView bytes) {
    qsizetype pos = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        pos = 3;
    }
    while (pos < bytes.size() && isBlank(bytes[pos])) {
        ++pos;
    }
    if (pos >= bytes.size() || bytes[pos] != '{') {
        return false;
    }
    ++pos;
    while (pos < bytes.size() && isBlank(bytes[pos])) {
        ++pos;
    }
    // Any number of blanks may stand before and after the brace; for example "\xEF\xBB\xBF \n{
    // \rtf1" passes.
    if (!bytes.sliced(pos).startsWith("\\rtf")) {
        return false;
    }
    pos += 4;
    // "\rtf" must not run on into a longer word: "{\rtf1" and "{\rtf" at the very end pass,
    // "{\rtfx" does not.
    return pos >= bytes.size() || !isLetter(bytes[pos]);
}

}  // namespace orvane::rtf
