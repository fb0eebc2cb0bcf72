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
    // Drops an unfinished character of every decoder (at a paragraph end, for example).
    void reset();

private:
    QStringDecoder& decoder(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

}  // namespace orvane::rtf
