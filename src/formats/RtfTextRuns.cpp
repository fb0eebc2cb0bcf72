// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfInterpreter.h"

namespace orvane::rtf {

using namespace Qt::StringLiterals;

// Wingdings is matched by prefix and Symbol only by its whole name, both ignoring letter case, so
// "wingdings 3" gives the Wingdings page while "Symbol MT" gives 0. A result of 0 means neither,
// and codePage then falls back to the font's own page.
int symbolFontPage(const QString& name) {
    if (name.startsWith(u"Wingdings"_s, Qt::CaseInsensitive)) {
        return WingdingsFontPage;
    }
    if (name.compare(u"Symbol"_s, Qt::CaseInsensitive) == 0) {
        return SymbolFontPage;
    }
    return 0;
}

// The first match wins: a symbol font's page, then the font table's explicit code page, then the
// page mapped from its charset. A charset that maps to no positive page, an unknown font number or
// a font below zero all fall through to the document's code page.
int Interpreter::codePage() const {
    const GroupState& s = stack_.back();
    if (s.chars.font >= 0) {
        const auto it = fonts_.find(s.chars.font);
        if (it != fonts_.end()) {
            if (const int page = symbolFontPage(it->second.name); page != 0) {
                return page;
            }
            if (it->second.codePage > 0) {
                return it->second.codePage;
            }
            if (it->second.charset >= 0) {
                const int page = codePageForCharset(it->second.charset);
                if (page > 0) {
                    return page;
                }
            }
        }
    }
    return documentCodePage_;
}

// A run is one stretch of text with the same character format and paragraph level. Any change to
// either closes the open run, so its text reaches the builder with the format it was written in,
// and a fresh run then records the current state.
void Interpreter::startRun() {
    alternativePending_ = false;
    const GroupState& s = stack_.back();
    if (runOpen_ && (!(runChars_ == s.chars) || runLevel_ != s.para.level)) {
        flushRun();
    }
    if (!runOpen_) {
        runOpen_ = true;
        runChars_ = s.chars;
        runLevel_ = s.para.level;
    }
}

void Interpreter::appendBytes(QByteArrayView bytes) {
    // Hidden text is dropped before any run opens, so it never splits or closes the current run.
    if (stack_.back().chars.hidden) {
        return;
    }
    startRun();
    const int page = codePage();
    // Bytes of one code page are buffered together. A page change first decodes the buffer under
    // the old page, so each byte is read under the font it was written in.
    if (!runBytes_.isEmpty() && page != runCodePage_) {
        flushBytes();
    }
    runCodePage_ = page;
    runBytes_.append(bytes);
}

// The bytes are cut around each control byte and the pieces are passed on; for example "a\0\0b"
// gives appendBytes("a") and appendBytes("b").
void Interpreter::appendPrintable(QByteArrayView bytes) {
    // Control bytes other than the tab (NUL padding, stray form feeds) are no text.
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 && b != '\t') {
            if (i > start) {
                appendBytes(bytes.sliced(start, i - start));
            }
            start = i + 1;
        }
    }
    if (start < bytes.size()) {
        appendBytes(bytes.sliced(start));
    }
}

void Interpreter::appendText(QStringView text) {
    if (stack_.back().chars.hidden) {
        return;
    }
    startRun();
    // The buffered bytes are decoded and the decoders finished before the new characters are
    // appended, so text stays in document order.
    flushBytes();
    decoders_.finish(runText_, documentCodePage_);
    runText_.append(text);
}

void Interpreter::flushBytes() {
    // A run on a page below zero maps each byte through symbolCharacter. A byte with no glyph
    // there (0) is decoded alone as code page 1252. The buffer is then empty, so the general
    // decode below is skipped.
    if (!runBytes_.isEmpty() && runCodePage_ < 0) {
        for (char byte : std::as_const(runBytes_)) {
            const char16_t glyph = symbolCharacter(runCodePage_, static_cast<unsigned char>(byte));
            if (glyph != 0) {
                runText_.append(QChar(glyph));
            } else {
                decoders_.append(runText_, 1252, QByteArrayView(&byte, 1));
            }
        }
        runBytes_.clear();
    }
    if (!runBytes_.isEmpty()) {
        decoders_.append(runText_, runCodePage_, runBytes_);
        runBytes_.clear();
    }
}

void Interpreter::flushRun() {
    flushBytes();
    // A run with no text makes no builder call, but it is closed all the same.
    if (runOpen_ && !runText_.isEmpty()) {
        builder_.text(runText_, charFormat(runChars_), runLevel_);
    }
    runText_.clear();
    runOpen_ = false;
}

void Interpreter::paragraphEnd(QTextFormat::PageBreakFlags pageBreak) {
    // Decoders are finished only when a run is open. They are then reset, so no partial sequence
    // carries into the next paragraph.
    if (runOpen_) {
        flushBytes();
        decoders_.finish(runText_, documentCodePage_);
    }
    flushRun();
    decoders_.reset();
    alternativePending_ = false;
    const GroupState& s = state();
    QTextBlockFormat block = blockFormat(s.para);
    // A section that begins on a new page begins with the first paragraph after its \sect.
    if (sectionEnded_ && sectionOnNewPage_) {
        pageBreak |= QTextFormat::PageBreak_AlwaysBefore;
    }
    // The flag is cleared at every paragraph end, so the forced break applies only to the first
    // paragraph after the section end.
    sectionEnded_ = false;
    // With Auto, the block keeps whatever policy blockFormat gave it.
    if (pageBreak != QTextFormat::PageBreak_Auto) {
        block.setPageBreakPolicy(pageBreak);
    }
    builder_.paragraphEnd(block, charFormat(s.chars), s.para.level);
}

}  // namespace orvane::rtf
