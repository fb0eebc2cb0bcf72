// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace orvane::rtf {

// The Windows code page that a font's \fcharsetN stands for; 0 when the charset names none (the
// document's own code page then applies).
int codePageForCharset(int charset);

// Symbol and Wingdings fonts number their glyphs by byte; where a glyph has a Unicode
// character of its own (Greek letters, signs, list bullets) the text gets that character, so it
// reads the same in any font. These two pseudo code pages stand for the fonts.
constexpr int SymbolFontPage = -1;
constexpr int WingdingsFontPage = -2;

// The character of glyph `byte` in the symbol font `page`; 0 when it has none of its own.
char16_t symbolCharacter(int page, unsigned char byte);

// True for the double-byte code pages, whose characters may span two \'hh escapes.
bool isDoubleByteCodePage(int codePage);

// Stateful decoders by code page. A decoder keeps an unfinished double-byte character until its
// trail byte comes, so a character survives being split across runs. Unknown code pages fall
// back to Windows-1252.
class CodePageDecoders {
public:
    void append(QString& out, int codePage, QByteArrayView bytes);
    // Text or a paragraph end came where a trail byte should have: a lead byte left waiting is
    // no double-byte character after all. Writers that mislabel a font's charset (a list
    // bullet in a font declared Shift-JIS, written in Windows-1252) leave such bytes, so each
    // is read in `fallbackPage` (a single-byte page) rather than lost, and the decoder is ready
    // for whole characters again.
    void finish(QString& out, int fallbackPage);
    // Drops an unfinished character of every decoder.
    void reset();

private:
    struct Entry {
        std::unique_ptr<QStringDecoder> decoder;
        int waitingLead = -1;  // a lead byte whose trail has not come yet
    };
    Entry& entry(int codePage);

    std::map<int, Entry> decoders_;
};

}  // namespace orvane::rtf
