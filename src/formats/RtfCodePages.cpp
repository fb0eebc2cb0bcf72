// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfCodePages.h"

namespace orvane::rtf {

// For the Symbol page, ASCII letters map by position into the two Greek strings, so 0x43 ('C')
// gives upper[2], Χ; a few listed bytes give signs, and any other byte gives 0.
char16_t symbolCharacter(int page, unsigned char byte) {
    if (page == SymbolFontPage) {
        static const char16_t upper[] = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
        static const char16_t lower[] = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
        if (byte >= 0x41 && byte <= 0x5A) {
            return upper[byte - 0x41];
        }
        if (byte >= 0x61 && byte <= 0x7A) {
            return lower[byte - 0x61];
        }
        switch (byte) {
            case 0x2A:
                return u'\u2217';
            case 0x2D:
                return u'\u2212';
            case 0xA2:
                return u'\u2032';
            case 0xA3:
                return u'\u2264';
            case 0xA5:
                return u'\u221E';
            case 0xA7:
                return u'\u2663';
            case 0xA8:
                return u'\u2666';
            case 0xA9:
                return u'\u2665';
            case 0xAA:
                return u'\u2660';
            case 0xAC:
                return u'\u2190';
            case 0xAD:
                return u'\u2191';
            case 0xAE:
                return u'\u2192';
            case 0xAF:
                return u'\u2193';
            case 0xB2:
                return u'\u2033';
            case 0xB3:
                return u'\u2265';
            case 0xB4:
                return u'\u00D7';
            case 0xB6:
                return u'\u2202';
            case 0xB7:
                return u'\u2022';
            case 0xB9:
                return u'\u2260';
            case 0xBB:
                return u'\u2248';
            case 0xD6:
                return u'\u221A';
            case 0xD7:
                return u'\u22C5';
            case 0xDE:
                return u'\u21D2';
            case 0xE0:
                return u'\u25CA';
            case 0xE5:
                return u'\u2211';
            case 0xF2:
                return u'\u222B';
            default:
                return 0;
        }
    }
    // Reached for every page other than SymbolFontPage, not only WingdingsFontPage; unlisted bytes
    // give 0.
    switch (byte) {
        case 0x6C:
            return u'\u25CF';
        case 0x6E:
            return u'\u25A0';
        case 0x71:
            return u'\u2751';
        case 0x75:
            return u'\u25C6';
        case 0x76:
            return u'\u2756';
        case 0x9F:
            return u'\u2022';
        case 0xA7:
            return u'\u25AA';
        case 0xA8:
            return u'\u25FB';
        case 0xD8:
            return u'\u27A2';
        case 0xFB:
            return u'\u2717';
        case 0xFC:
            return u'\u2713';
        default:
            return 0;
    }
}

// Charset numbers not listed, negative ones included, give 0.
int codePageForCharset(int charset) {
    switch (charset) {
        case 0:
            return 1252;  // ANSI
        case 2:
            return 1252;  // Symbol: bytes are glyph numbers; keep them as they are
        case 77:
            return 10000;  // Mac Roman
        case 78:
            return 10001;  // Mac Japanese
        case 79:
            return 10003;  // Mac Korean
        case 80:
            return 10008;  // Mac Chinese simplified
        case 81:
            return 10002;  // Mac Chinese traditional
        case 83:
            return 10005;  // Mac Hebrew
        case 84:
            return 10004;  // Mac Arabic
        case 85:
            return 10006;  // Mac Greek
        case 86:
            return 10081;  // Mac Turkish
        case 87:
            return 10021;  // Mac Thai
        case 88:
            return 10029;  // Mac Central European
        case 89:
            return 10007;  // Mac Cyrillic
        case 128:
            return 932;  // Shift-JIS
        case 129:
            return 949;  // Hangul
        case 130:
            return 1361;  // Johab
        case 134:
            return 936;  // GB2312
        case 136:
            return 950;  // Big5
        case 161:
            return 1253;  // Greek
        case 162:
            return 1254;  // Turkish
        case 163:
            return 1258;  // Vietnamese
        case 177:
            return 1255;  // Hebrew
        case 178:
            return 1256;  // Arabic
        case 186:
            return 1257;  // Baltic
        case 204:
            return 1251;  // Cyrillic
        case 222:
            return 874;  // Thai
        case 238:
            return 1250;  // Eastern European
        case 254:
            return 437;  // PC 437
        case 255:
            return 850;  // OEM
        default:
            return 0;  // DEFAULT_CHARSET and unknown values
    }
}

// These nine pages are the only ones append tracks lead bytes for; the four Mac pages among them
// are decoded under the codec names makeDecoder gives them.
bool isDoubleByteCodePage(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1361 || codePage == 10001 || codePage == 10002 || codePage == 10003 ||
           codePage == 10008;
}

namespace {

// Whether `byte` begins a two-byte character in the double-byte code page `codePage`.
bool isLeadByte(int codePage, unsigned char byte) {
    // 932 and 10001 share one lead range and 1361 has its own; every other double-byte page
    // accepts any byte from 0x81 to 0xFE as a lead.
    switch (codePage) {
        case 932:
        case 10001:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 1361:
            return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xF9);
        default:
            return byte >= 0x81 && byte <= 0xFE;
    }
}

// Turns a code page into a codec name: a few pages have names of their own and the rest become
// "windows-N", so 1251 asks for "windows-1251". A name Qt does not know falls back to
// Windows-1252, and even that decoder may be invalid, which append handles.
std::unique_ptr<QStringDecoder> makeDecoder(int codePage) {
    QByteArray name;
    switch (codePage) {
        case 65001:
            name = "UTF-8";
            break;
        case 10001:
            name = "Shift_JIS";
            break;
        case 10002:
            name = "Big5";
            break;
        case 10003:
            name = "windows-949";
            break;
        case 10008:
            name = "GBK";
            break;
        case 437:
            name = "IBM437";
            break;
        case 850:
            name = "IBM850";
            break;
        default:
            name = "windows-" + QByteArray::number(codePage);
            break;
    }
    auto decoder = std::make_unique<QStringDecoder>(name.constData());
    if (!decoder->isValid()) {
        decoder = std::make_unique<QStringDecoder>("windows-1252");
    }
    return decoder;
}

}  // namespace

// Decoders are made on first use and kept in the map, so a decoder's unfinished bytes and its
// waitingLead carry over from one append to the next.
CodePageDecoders::Entry& CodePageDecoders::entry(int codePage) {
    auto it = decoders_.find(codePage);
    if (it == decoders_.end()) {
        it = decoders_.emplace(codePage, Entry{makeDecoder(codePage), -1}).first;
    }
    return it->second;
}

void CodePageDecoders::append(QString& out, int codePage, QByteArrayView bytes) {
    Entry& e = entry(codePage);
    // Mirrors the decoder's pairing: a lead byte opens a character and the byte after it closes
    // it, whatever that byte is. Example in 932: 0x41 0x82 leaves 0x82 waiting; a later call with
    // 0xA0 takes it as the trail and clears it; 0x82 0x82 is one whole character and leaves
    // nothing waiting.
    if (isDoubleByteCodePage(codePage)) {
        int lead = e.waitingLead;
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            lead = lead < 0 && isLeadByte(codePage, byte) ? byte : -1;
        }
        e.waitingLead = lead;
    }
    if (!e.decoder->isValid()) {
        // Without ICU names even Windows-1252 may be missing: Latin-1 is the nearest we have.
        out += QString::fromLatin1(bytes);
        return;
    }
    // The decoder holds back a byte it cannot finish yet, so that character comes out in the call
    // that brings the rest of it.
    out += e.decoder->decode(bytes);
}

// Each waiting lead byte is dropped from its decoder and written again through append in the
// fallback page; a double-byte fallback is replaced by 1252, so the byte cannot wait a second
// time. Decoders with no waiting lead keep their state.
void CodePageDecoders::finish(QString& out, int fallbackPage) {
    for (auto& [page, e] : decoders_) {
        if (e.waitingLead >= 0) {
            const char lead = static_cast<char>(e.waitingLead);
            e.waitingLead = -1;
            e.decoder->resetState();
            append(out, isDoubleByteCodePage(fallbackPage) ? 1252 : fallbackPage,
                   QByteArrayView(&lead, 1));
        }
    }
}

// Unlike finish, writes nothing: partial bytes are lost and every entry starts again with no lead
// waiting.
void CodePageDecoders::reset() {
    for (auto& [page, e] : decoders_) {
        e.decoder->resetState();
        e.waitingLead = -1;
    }
}

}  // namespace orvane::rtf
