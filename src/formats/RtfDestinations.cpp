// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfInterpreter.h"

namespace orvane::rtf {

namespace {

using namespace Qt::StringLiterals;

// Deeper groups than this are not pushed: their content keeps the state at the cap.
constexpr int maxGroupDepth = 4000;

// Takes a field instruction such as ` HYPERLINK \l "intro" ` and returns its target: "#intro" for
// a \l (local) target, the target as written otherwise, and an empty string when the instruction
// is no HYPERLINK or names nothing.
QString hyperlinkTarget(const QString& instruction) {
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(u"HYPERLINK"_s, Qt::CaseInsensitive)) {
        return QString();
    }
    // 9 is the length of "HYPERLINK". Both \l and the target are looked for in what follows it.
    const QString rest = trimmed.mid(9).trimmed();
    const bool local = rest.startsWith(u"\\l"_s);
    const qsizetype open = rest.indexOf(u'"');
    QString target;
    if (open >= 0) {
        const qsizetype close = rest.indexOf(u'"', open + 1);
        // Without a closing quote the target runs to the end of the instruction.
        target = rest.mid(open + 1, close < 0 ? -1 : close - open - 1);
    } else {
        // An unquoted target is the first word, with runs of blanks passed over: "HYPERLINK target
        // more" gives "target".
        target = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    if (target.isEmpty()) {
        return QString();
    }
    return local ? u"#"_s + target : target;
}

}  // namespace

// Runs in phases, Text, then Notes, then Done, and returns false when the deadline expires before
// the end so that a later call goes on where this one stopped. The tokenizer, group stack and note
// index are members, so they carry over from one call to the next. `shortSteps` also ends a step
// once a block of table rows has been written.
bool Interpreter::build(const QDeadlineTimer& deadline, bool shortSteps) {
    // Nothing else writes into the document between two steps but zoom and the like may have
    // asked it questions: the builder reads its block's formats again.
    builder_.resume();
    if (phase_ == Phase::Text) {
        if (!readTokens(deadline, shortSteps)) {
            return false;
        }
        // Text still held in the current run is written before the notes begin.
        flushRun();
        if (picture_.kind != Picture::Unknown && state().destination == Destination::Picture) {
            // A picture cut off by the end of the file shows what it has.
            finishPicture(picture_, contentLevel());
        }
        // The phase advances only after all the text has been read. A call that returns early
        // comes back into the Text branch.
        phase_ = Phase::Notes;
    }
    // Footnotes and endnotes follow the text, each a paragraph of its own or more, in the
    // order of their marks (a note inside a note after them all).
    while (phase_ == Phase::Notes && note_ < notes_.size()) {
        // A note is set up only once, even if reading it takes several calls. `noteOpen_` tells a
        // resumed call to go on reading rather than start the note again.
        if (!noteOpen_) {
            // The first note always begins a new paragraph; a later one does so only when the note
            // before it left a paragraph open.
            if (note_ == 0 || builder_.paragraphOpen()) {
                paragraphEnd();
            }
            stack_.assign(1, GroupState());
            stack_.back().chars.font = defaultFont_;
            overflow_ = 0;
            unicodeSkip_ = 0;
            // The number \chftn writes inside this note: its position in `notes_` plus one.
            noteNumber_ = static_cast<int>(note_) + 1;
            // `noteStart_` is where the note's slice begins. Positions from the new tokenizer are
            // relative to it, so a note found inside this note is recorded at `noteStart_` plus
            // its position.
            noteStart_ = notes_[note_].first;
            tokens_ = Tokenizer(input_.sliced(notes_[note_].first, notes_[note_].second));
            // The slice holds only the note's content, with no document brace before it, so
            // reading starts at once.
            started_ = true;
            noteOpen_ = true;
        }
        if (!readTokens(deadline, shortSteps)) {
            return false;
        }
        flushRun();
        noteOpen_ = false;
        ++note_;
    }
    // finish is called only once, with the block format of the paragraph still open.
    if (phase_ != Phase::Done) {
        builder_.finish(blockFormat(state().para));
        phase_ = Phase::Done;
    }
    return true;
}

bool Interpreter::readTokens(const QDeadlineTimer& deadline, bool shortSteps) {
    // The clock is read every this many tokens: a token costs far less than reading it. A
    // block of table rows written ends a short step too.
    constexpr int tokensPerLook = 16;
    int untilLook = tokensPerLook;
    // The count before the step. A short step stops as soon as the builder has written more table
    // blocks than this.
    const qint64 tableBlocks = builder_.tableBlocksWritten();
    while (true) {
        // With 16 tokens per look, the clock is first read at the 16th token.
        if (--untilLook == 0) {
            if (deadline.hasExpired() ||
                (shortSteps && builder_.tableBlocksWritten() != tableBlocks)) {
                return false;
            }
            untilLook = tokensPerLook;
        }
        const Token token = tokens_.next();
        if (token.kind == Token::End) {
            return true;
        }
        if (!started_) {
            // The document group's own brace, and blanks before its \rtf, are no content.
            started_ = token.kind == Token::ControlWord;
            if (!started_) {
                continue;
            }
        }
        if (unicodeSkip_ > 0) {
            if (token.kind == Token::GroupOpen || token.kind == Token::GroupClose) {
                unicodeSkip_ = 0;
            } else if (token.kind == Token::Text) {
                const qsizetype skipped = qMin<qsizetype>(unicodeSkip_, token.data.size());
                unicodeSkip_ -= static_cast<int>(skipped);
                if (skipped < token.data.size()) {
                    textBytes(token.data.sliced(skipped));
                }
                continue;
            } else {
                --unicodeSkip_;
                continue;
            }
        }
        switch (token.kind) {
            case Token::GroupOpen:
                openGroup();
                break;
            case Token::GroupClose:
                closeGroup();
                break;
            case Token::ControlWord:
                controlWord(token);
                break;
            case Token::ControlSymbol:
                controlSymbol(token.symbol);
                break;
            case Token::HexByte:
                hexByte(token.symbol);
                break;
            case Token::Binary:
                binary(token.data);
                break;
            case Token::Text:
                textBytes(token.data);
                break;
            case Token::End:
                break;
        }
        // The \* flags live only until the next token. The word right after \* still sees them,
        // because controlWord reads them before this clears them.
        const bool star = token.kind == Token::ControlSymbol && token.symbol == '*';
        optionalPending_ = optionalPending_ && star;
        starredWord_ = starredWord_ && star;
        // `groupJustOpened_` lets controlSymbol tell a \* that opens a destination from one in
        // mid-group.
        groupJustOpened_ = token.kind == Token::GroupOpen;
    }
}

void Interpreter::openGroup() {
    // Past the cap, a group only counts in `overflow_`. Its content keeps the innermost state, and
    // closeGroup uses up the count before it pops anything.
    if (static_cast<int>(stack_.size()) >= maxGroupDepth) {
        ++overflow_;
        return;
    }
    if (state().destination == Destination::Upr) {
        // Of \upr only the Unicode part \*\ud is read; the other part repeats it in bytes.
        Tokenizer probe = tokens_;
        Token next = probe.next();
        if (next.kind == Token::ControlSymbol && next.symbol == '*') {
            next = probe.next();
        }
        if (!(next.kind == Token::ControlWord && next.name == "ud")) {
            tokens_.skipGroup();
            return;
        }
    }
    GroupState copy = state();
    // Only the group in which \pict began owns the picture, so only closing that group finishes
    // it.
    copy.ownsPicture = false;
    stack_.push_back(copy);
}

void Interpreter::closeGroup() {
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.size() <= 1) {
        return;  // a surplus brace: the document goes on
    }
    const GroupState closing = state();
    stack_.pop_back();
    // `shapeLevel_` is the stack size when \shp began. Dropping below it means the shape's group
    // has closed.
    if (stack_.size() < shapeLevel_) {
        shapeLevel_ = 0;  // the shape has ended
        shapeText_ = false;
    }
    // Leaving a \shppict group marks the next \nonshppict, its alternative, for skipping.
    if (closing.shppict && !state().shppict) {
        alternativePending_ = true;
    }
    switch (closing.destination) {
        case Destination::Picture:
            if (closing.ownsPicture) {
                finishPicture(picture_, closing.para.level);
                picture_ = Picture();
            }
            break;
        case Destination::ColorTable:
            // A colour entry left without a ';' is still kept when the table's own group closes.
            if (state().destination != Destination::ColorTable && colorEntrySet_) {
                colors_.push_back(colorEntry_);
                colorEntrySet_ = false;
            }
            break;
        default:
            break;
    }
}

// Called after a destination's word, when its group has already been pushed. This skips the rest
// of the group and undoes that push, or the overflow count if the group was never pushed.
void Interpreter::skipCurrentGroup() {
    tokens_.skipGroup();
    if (overflow_ > 0) {
        --overflow_;
    } else if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

void Interpreter::textBytes(QByteArrayView bytes) {
    GroupState& s = state();
    switch (s.destination) {
        case Destination::Text:
            appendPrintable(bytes);
            break;
        case Destination::FontTable: {
            if (fontEntry_ < 0) {
                break;
            }
            // `fontEntry_` is set by \f, so a name is gathered only after an entry's \f. Once the
            // ';' is reached, text up to the next \f is ignored.
            Font& font = fonts_[fontEntry_];
            if (font.named) {
                break;
            }
            // The name ends at ';' and may arrive in pieces across tokens and hex bytes. It is
            // decoded once, when the ';' is reached.
            const qsizetype end = bytes.indexOf(';');
            font.nameBytes.append(end < 0 ? bytes : bytes.first(end));
            if (end >= 0) {
                font.named = true;
                // The code page for the name: the font's own \cpg, else the one its \fcharset
                // gives, else the document's.
                int page = font.codePage;
                if (page <= 0 && font.charset >= 0) {
                    page = codePageForCharset(font.charset);
                }
                CodePageDecoders names;
                names.append(font.name, page > 0 ? page : documentCodePage_,
                             font.nameBytes.trimmed());
            }
            break;
        }
        case Destination::ColorTable:
            // Only the ';' bytes count here. An entry with no \red, \green or \blue adds an
            // invalid QColor, and each ';' resets the next entry to black.
            for (char c : bytes) {
                if (c == ';') {
                    colors_.push_back(colorEntrySet_ ? colorEntry_ : QColor());
                    colorEntry_ = QColor(0, 0, 0);
                    colorEntrySet_ = false;
                }
            }
            break;
        case Destination::FieldInstruction:
            if (s.field >= 0) {
                fields_[s.field].instruction.append(QString::fromLatin1(bytes));
            }
            break;
        case Destination::Picture:
            // Two hex digits make one byte, high digit first, so "4f" gives 0x4F. Blanks and other
            // non-hex bytes are passed over. A lone digit is held in `pendingNibble` until the
            // next token.
            for (char c : bytes) {
                int v = -1;
                if (c >= '0' && c <= '9') {
                    v = c - '0';
                } else if (c >= 'a' && c <= 'f') {
                    v = c - 'a' + 10;
                } else if (c >= 'A' && c <= 'F') {
                    v = c - 'A' + 10;
                }
                if (v < 0) {
                    continue;
                }
                if (picture_.pendingNibble < 0) {
                    picture_.pendingNibble = v;
                } else {
                    picture_.data.append(static_cast<char>(picture_.pendingNibble * 16 + v));
                    picture_.pendingNibble = -1;
                }
            }
            break;
        case Destination::Upr:
        case Destination::Shape:
            break;
    }
}

void Interpreter::hexByte(unsigned char byte) {
    const char c = static_cast<char>(byte);
    switch (state().destination) {
        case Destination::Text:
            // In the text, the byte is decoded like any other text byte rather than taken as a
            // character.
            appendBytes(QByteArrayView(&c, 1));
            break;
        case Destination::FontTable:
            if (fontEntry_ >= 0 && !fonts_[fontEntry_].named) {
                fonts_[fontEntry_].nameBytes.append(c);
            }
            break;
        case Destination::FieldInstruction:
            if (state().field >= 0) {
                // In a field instruction, the byte is taken as the Unicode character of the same
                // value.
                fields_[state().field].instruction.append(QChar(char16_t(byte)));
            }
            break;
        default:
            break;
    }
}

void Interpreter::binary(QByteArrayView data) {
    if (state().destination == Destination::Picture) {
        picture_.data.append(data);
    }
    // \bin data anywhere else is no text.
}

void Interpreter::unicode(int value) {
    if (value < 0) {
        value += 65536;
    }
    char16_t unit = value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : u'\uFFFD';
    // Word writes a symbol font's glyphs as private-use characters U+F020 to U+F0FF.
    if (unit >= 0xF020 && unit <= 0xF0FF && codePage() < 0) {
        // The glyph is looked up by the low byte (U+F041 → 0x41). If symbolCharacter gives 0, the
        // private-use character stays.
        if (const char16_t glyph = symbolCharacter(codePage(), unit & 0xFF)) {
            unit = glyph;
        }
    }
    switch (state().destination) {
        case Destination::Text:
            if (unit != 0) {
                appendText(QStringView(&unit, 1));
            }
            break;
        case Destination::FieldInstruction:
            if (state().field >= 0) {
                fields_[state().field].instruction.append(QChar(unit));
            }
            break;
        case Destination::FontTable:
        default:
            break;
    }
    unicodeSkip_ = state().skipAfterUnicode;
}

void Interpreter::specialCharacter(char16_t character) {
    if (state().destination == Destination::Text) {
        appendText(QStringView(&character, 1));
    } else if (state().destination == Destination::FieldInstruction && state().field >= 0) {
        fields_[state().field].instruction.append(QChar(character));
    }
}

void Interpreter::controlSymbol(unsigned char symbol) {
    switch (symbol) {
        // Both flags last only until the next token, as readTokens shows.
        case '*':
            // \* marks a destination only at the start of a group; elsewhere some writers put
            // it before a plain word (\*\cs7), which alone is then ignored.
            if (groupJustOpened_) {
                optionalPending_ = true;
            } else {
                starredWord_ = true;
            }
            return;
        case '\\':
        case '{':
        case '}': {
            const char c = static_cast<char>(symbol);
            textBytes(QByteArrayView(&c, 1));
            return;
        }
        case '~':
            specialCharacter(u'\u00A0');
            return;
        case '_':
            specialCharacter(u'\u2011');
            return;
        case '-':
            specialCharacter(u'\u00AD');
            return;
        // A backslash before a line feed ends a paragraph, as \par does, but only in the text.
        case '\n':
            if (state().destination == Destination::Text) {
                paragraphEnd();
            }
            return;
        case '\t':
            specialCharacter(u'\t');
            return;
        default:
            return;
    }
}

// Returns true when `id` was taken as a destination (begun, read or skipped). False leaves the
// word to controlWord's usual handling.
bool Interpreter::beginDestination(W id, bool optional) {
    GroupState& s = state();
    if (id == W::fonttbl) {
        flushRun();
        s.destination = Destination::FontTable;
        fontEntry_ = -1;
        return true;
    }
    if (id == W::colortbl) {
        flushRun();
        s.destination = Destination::ColorTable;
        colors_.clear();
        colorEntry_ = QColor(0, 0, 0);
        colorEntrySet_ = false;
        return true;
    }
    if (id == W::footnote) {
        // Records the byte range of the note's content, after the \footnote word, to be read in
        // the Notes phase, then skips it here. In the document group itself (stack size 1, no
        // overflow) nothing is recorded.
        if (stack_.size() > 1 || overflow_ > 0) {
            flushRun();
            const qsizetype start = tokens_.position();
            skipCurrentGroup();
            // Up to its closing brace, when the input has it.
            const qsizetype end = tokens_.position();
            // The closing brace is left out of the range: with start 10, end 14 and '}' at 13, the
            // length is 3.
            const qsizetype length = end - start - (end > start && input_[end - 1] == '}' ? 1 : 0);
            if (length > 0) {
                notes_.emplace_back(noteStart_ + start, length);
            }
        }
        return true;
    }
    // Skipped words, and \* destinations not on the read list, drop their whole group. In the
    // document group itself nothing is skipped.
    if (id == W::Skipped || (optional && !isReadOptionalDestination(id))) {
        if (stack_.size() > 1 || overflow_ > 0) {
            flushRun();
            skipCurrentGroup();
        }
        return true;
    }
    if (s.destination != Destination::Text && s.destination != Destination::Upr &&
        s.destination != Destination::Shape) {
        return false;
    }
    switch (id) {
        case W::pict:
            flushRun();
            s.destination = Destination::Picture;
            s.ownsPicture = true;
            picture_ = Picture();
            return true;
        case W::field:
            // The field index stays in the group state, so \fldinst and \fldrslt in nested groups
            // find their field.
            fields_.emplace_back();
            s.field = static_cast<int>(fields_.size()) - 1;
            return true;
        case W::fldinst:
            // An instruction outside any field is skipped.
            if (s.field < 0) {
                skipCurrentGroup();
                return true;
            }
            flushRun();
            s.destination = Destination::FieldInstruction;
            return true;
        case W::fldrslt:
            if (s.field >= 0) {
                Field& field = fields_[s.field];
                // The instruction is complete by the time \fldrslt comes and is parsed only once.
                // The result's text then links to the field when a target was found.
                if (!field.resolved) {
                    field.href = hyperlinkTarget(field.instruction);
                    field.resolved = true;
                }
                if (!field.href.isEmpty()) {
                    s.chars.link = s.field;
                }
            }
            return true;
        case W::upr:
            s.destination = Destination::Upr;
            return true;
        case W::ud:
            s.destination = Destination::Text;
            return true;
        case W::listtext:
        case W::pntext:
            s.label = true;  // a list label: shown as it is, in the paragraph it labels
            return true;
        case W::nonshppict:
            // Skipped only right after a \shppict group has closed, then the flag is cleared
            // either way.
            if (alternativePending_ && (stack_.size() > 1 || overflow_ > 0)) {
                skipCurrentGroup();
            }
            alternativePending_ = false;
            return true;
        case W::shppict:
            s.shppict = true;
            return true;
        case W::shp:
            // A shape of its own, not one of a group of shapes (a group's result repeats the
            // text boxes of all its shapes).
            if (shapeLevel_ == 0) {
                shapeLevel_ = stack_.size();
                shapeText_ = false;
            }
            return true;
        case W::shpinst:
            // A shape's properties, or an old drawing object: nothing of it shows but its text
            // box.
            flushRun();
            s.destination = Destination::Shape;
            return true;
        case W::shptxt:
            // The text box's text shows where the shape is anchored, in the paragraph there.
            s.destination = Destination::Text;
            s.label = true;
            shapeText_ = true;
            return true;
        case W::shprslt:
            // The shape's result repeats its text box for readers without shapes: shown only
            // when the text box was not.
            if (shapeText_ && (stack_.size() > 1 || overflow_ > 0)) {
                flushRun();
                skipCurrentGroup();
                shapeText_ = false;
            }
            return true;
        case W::nesttableprops:
            return true;  // read as ordinary content
        default:
            return false;
    }
}

void Interpreter::controlWord(const Token& token) {
    // `hasParameter` and `parameter` are read once here, for every handler below.
    const bool has = token.hasParameter;
    const int value = token.parameter;
    const bool optional = optionalPending_;
    // A word after a mid-group \* is ignored, whatever it is.
    if (starredWord_) {
        return;
    }
    // An empty name after a group-opening \* skips that group.
    if (token.name.isEmpty()) {
        if (optional && stack_.size() > 1) {
            skipCurrentGroup();
        }
        return;
    }
    const WordInfo word = lookUp(token.name);
    const W id = word.id;
    // Only a destination's word, or a word after \*, may begin one: the others are spared a
    // call, as many as there are words.
    if ((optional || isDestination(id)) && beginDestination(id, optional)) {
        return;
    }
    GroupState& s = state();
    switch (s.destination) {
        case Destination::FontTable:
            if (id == W::f) {
                // \f in the font table picks the entry that the \fcharset, \cpg and name that
                // follow fill in.
                fontEntry_ = value;
                fonts_[fontEntry_];
            } else if (id == W::fcharset && fontEntry_ >= 0) {
                fonts_[fontEntry_].charset = value;
            } else if (id == W::cpg && fontEntry_ >= 0) {
                fonts_[fontEntry_].codePage = value;
            }
            return;
        case Destination::ColorTable:
            if (id == W::red || id == W::green || id == W::blue) {
                // Colour parts are clamped to 0..255, so \red300 gives 255.
                const int v = qBound(0, value, 255);
                if (id == W::red) {
                    colorEntry_.setRed(v);
                } else if (id == W::green) {
                    colorEntry_.setGreen(v);
                } else {
                    colorEntry_.setBlue(v);
                }
                colorEntrySet_ = true;
            }
            return;
        case Destination::Picture:
            pictureWord(id, value);
            return;
        case Destination::FieldInstruction:
            if (id == W::u) {
                unicode(value);
            } else if (id == W::uc) {
                s.skipAfterUnicode = static_cast<quint8>(qBound(0, value, 255));
            }
            return;
        case Destination::Upr:
        case Destination::Shape:
            return;
        case Destination::Text:
            break;
    }
    switch (id) {
        case W::Unknown:
            return;
        case W::u:
            unicode(value);
            return;
        case W::uc:
            s.skipAfterUnicode = static_cast<quint8>(qBound(0, value, 255));
            return;
        case W::par:
            paragraphEnd();
            return;
        case W::page:
            // Printed pages break where the sheet's do.
            paragraphEnd(QTextFormat::PageBreak_AlwaysAfter);
            return;
        case W::sect:
            paragraphEnd();
            sectionEnded_ = true;
            return;
        case W::sectd:
        case W::sbkpage:
            sectionOnNewPage_ = true;  // a section begins on a new page unless told otherwise
            return;
        case W::sbknone:
            sectionOnNewPage_ = false;
            return;
        case W::Character:
            specialCharacter(word.character);
            return;
        case W::chftn: {
            // The note's number: in the text, that of the next note; in a note, its own.
            const QString number = QString::number(noteNumber_ > 0 ? noteNumber_ : ++noteMarks_);
            appendText(number);
            return;
        }
        case W::ansicpg:
            // \ansicpg without a positive parameter leaves the code page as it was.
            if (has && value > 0) {
                documentCodePage_ = value;
            }
            return;
        case W::ansi:
            documentCodePage_ = 1252;
            return;
        case W::mac:
            documentCodePage_ = 10000;
            return;
        case W::pc:
            documentCodePage_ = 437;
            return;
        case W::pca:
            documentCodePage_ = 850;
            return;
        case W::deff:
            defaultFont_ = value;
            // The current font follows \deff only in the document group, and only while no font
            // has been set.
            if (stack_.size() == 1 && state().chars.font < 0) {
                state().chars.font = value;
            }
            return;
        default:
            break;
    }
    // Each handler returns whether it took the word. Words none of the first three take go to
    // tableWord last.
    if (!characterWord(id, has, value) && !paragraphWord(id, has, value) &&
        !borderWord(word, value)) {
        tableWord(id, value);
    }
}

}  // namespace orvane::rtf
