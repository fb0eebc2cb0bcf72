// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfReader.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "formats/RtfCodePages.h"
#include "formats/RtfControlWords.h"
#include "formats/RtfDecorationMarks.h"
#include "formats/RtfDocumentBuilder.h"
#include "formats/RtfTokenizer.h"
#include "formats/RtfUnits.h"

namespace orvane::rtf {

namespace {

using namespace Qt::StringLiterals;

// Deeper groups than this are not pushed: their content keeps the state at the cap.
constexpr int maxGroupDepth = 4000;
// Pictures larger than this many pixels are not decoded; a placeholder shows instead.
constexpr qint64 maxPicturePixels = 40'000'000;
// All decoded pictures of one document together hold at most this many pixels.
constexpr qint64 maxDocumentPixels = 120'000'000;
// A placeholder's own image is at most this large; it is drawn stretched to its picture's size.
constexpr int maxPlaceholderSide = 512;
// Shown pictures are at most this many pixels wide and high.
constexpr int maxPictureSide = 4000;

enum class Destination : quint8 {
    Text,              // the document's text
    FontTable,         // \fonttbl and its entries
    ColorTable,        // \colortbl
    FieldInstruction,  // \fldinst: collected, not shown
    Picture,           // \pict: properties and data
    Upr,               // \upr: only its \ud part is read
    Shape,             // \shpinst: a shape's properties; only its text box (\shptxt) shows
};

struct CharState {
    int font = -1;
    int size = 24;  // half-points
    int foreground = 0;
    int highlight = 0;  // \highlightN, \cbN: colour table index, 0 none
    int shadeBack = 0;  // \chcbpatN: the shading's background colour
    int shadeFore = 0;  // \chcfpatN: the shading's pattern colour
    int shading = 0;    // \chshdngN: how much of the pattern colour, in 1/100 percent
    int link = -1;      // index of the hyperlink field whose result this is
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    qint8 vertical = 0;  // 1 superscript, -1 subscript
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int line = 0;
    int background = 0;  // \cbpatN: colour table index, 0 none
    int pattern = 0;     // \cfpatN: the shading's pattern colour
    int shading = 0;     // \shadingN: how much of the pattern colour, in 1/100 percent
    // Borders (\brdrt, ...), by BorderSide; the side the border words apply to now.
    struct Border {
        quint8 style = BorderNone;
        qint16 width = -1;  // \brdrwN twips, -1 not given
        qint16 space = 0;   // \brspN twips
        int color = 0;      // \brdrcfN
        bool operator==(const Border&) const = default;
    };
    std::array<Border, 4> borders{};
    quint8 borderSide = BorderIgnored;
    bool bordered() const {
        return std::any_of(borders.begin(), borders.end(),
                           [](const Border& border) { return border.style != BorderNone; });
    }
    // Tab stops (\txN, twips from the left margin of the page), with their kind; at most
    // maxTabs are kept.
    static constexpr int maxTabs = 16;
    std::array<int, maxTabs> tabs{};
    std::array<quint8, maxTabs> tabKinds{};    // QTextOption::TabType
    std::array<quint8, maxTabs> tabLeaders{};  // TabLeader
    quint8 tabCount = 0;
    quint8 nextTabKind = 0;    // \tqr, \tqc, \tqdec: the kind of the next stop
    quint8 nextTabLeader = 0;  // \tldot, ...: the leader of the next stop
    bool lineMultiple = false;
    quint8 align = 0;  // 0 left, 1 right, 2 centre, 3 justify
    quint8 level = 0;  // table nesting level, 0 outside tables
    bool operator==(const ParaState&) const = default;
};

struct GroupState {
    CharState chars;
    ParaState para;
    int field = -1;
    quint8 skipAfterUnicode = 1;  // \ucN
    Destination destination = Destination::Text;
    bool ownsPicture = false;
    bool label = false;  // inside \listtext or \pntext, or a shape's text box
    bool shppict = false;
};

struct Font {
    QByteArray nameBytes;
    QString name;
    int charset = -1;
    int codePage = 0;  // \cpgN
    bool named = false;
};

struct Field {
    QString instruction;
    QString href;
    bool resolved = false;
};

struct Picture {
    enum Kind { Unknown, Png, Jpeg, Metafile, Bitmap };
    Kind kind = Unknown;
    QByteArray data;
    int pendingNibble = -1;
    int width = 0, height = 0, goalWidth = 0, goalHeight = 0;
    int scaleX = 100, scaleY = 100;
};

QString hyperlinkTarget(const QString& instruction) {
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(u"HYPERLINK"_s, Qt::CaseInsensitive)) {
        return QString();
    }
    const QString rest = trimmed.mid(9).trimmed();
    const bool local = rest.startsWith(u"\\l"_s);
    const qsizetype open = rest.indexOf(u'"');
    QString target;
    if (open >= 0) {
        const qsizetype close = rest.indexOf(u'"', open + 1);
        target = rest.mid(open + 1, close < 0 ? -1 : close - open - 1);
    } else {
        target = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    if (target.isEmpty()) {
        return QString();
    }
    return local ? u"#"_s + target : target;
}

class Interpreter {
public:
    Interpreter(QByteArrayView bytes, QTextDocument* document)
        : input_(bytes), tokens_(bytes), document_(document), builder_(document) {
        stack_.reserve(256);
        stack_.emplace_back();
    }

    // Reads on until the end or until the deadline has passed (looked at every few tokens, so
    // that at least a few are read); true once the whole document is built.
    bool run(const QDeadlineTimer& deadline, bool shortSteps = false) {
        const bool done = build(deadline, shortSteps);
        builder_.flush();  // the document is read between steps
        return done;
    }
    bool finished() const { return phase_ == Phase::Done; }
    qint64 tableBlocksWritten() const { return builder_.tableBlocksWritten(); }
    double progress() const {
        return input_.isEmpty() ? 1 : double(tokens_.position()) / double(input_.size());
    }
    qint64 paragraphsEnded() const { return builder_.paragraphsEnded(); }

private:
    bool build(const QDeadlineTimer& deadline, bool shortSteps);
    GroupState& state() { return stack_.back(); }

    // Reads tokens to the end of the input, or until the deadline has passed (false then).
    bool readTokens(const QDeadlineTimer& deadline, bool shortSteps);
    void openGroup();
    void closeGroup();
    void skipCurrentGroup();
    void controlWord(const Token& token);
    void controlSymbol(unsigned char symbol);
    void textBytes(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    void binary(QByteArrayView data);
    void unicode(int value);

    bool beginDestination(W id, bool optional);
    bool characterWord(W id, bool has, int value);
    bool paragraphWord(W id, bool has, int value);
    bool tableWord(W id, int value);
    bool borderWord(const WordInfo& word, int value);
    CellBorder cellBorder(const ParaState::Border& border) const;
    void pictureWord(W id, int value);

    // Text runs: bytes wait for their decoder, decoded text waits for a format change.
    int codePage() const;
    void appendBytes(QByteArrayView bytes);
    void appendPrintable(QByteArrayView bytes);
    void appendText(QStringView text);
    void startRun();
    void flushBytes();
    void flushRun();
    QTextCharFormat charFormat(const CharState& chars);
    // The block format of a paragraph state; the last one made is kept (every paragraph mark
    // asks for one, mostly the same as the last).
    QTextBlockFormat blockFormat(const ParaState& para);
    QTextBlockFormat makeBlockFormat(const ParaState& para) const;
    // The colour of the colour table's entry; invalid for none (0, out of the table, auto).
    QColor colour(int index) const;
    // A shading's colour: `amount` (1/100 percent) of the pattern colour `fore` (black when
    // none) over `back` (white when none); invalid when there is nothing to shade.
    QColor shade(int back, int fore, int amount) const;
    void addBorders(QTextBlockFormat& format, const ParaState& para) const;
    int contentLevel() const { return stack_.back().para.level; }

    void paragraphEnd(QTextFormat::PageBreakFlags pageBreak = QTextFormat::PageBreak_Auto);
    void specialCharacter(char16_t character);
    void finishPicture(const Picture& picture, int level);
    QImage placeholder(QSize size);

    QByteArrayView input_;
    Tokenizer tokens_;
    QTextDocument* document_;
    DocumentBuilder builder_;
    CodePageDecoders decoders_;
    std::vector<GroupState> stack_;
    int overflow_ = 0;
    bool optionalPending_ = false;
    bool starredWord_ = false;
    bool groupJustOpened_ = false;
    // A \shppict picture has just been read: the \nonshppict after it repeats it for old
    // readers. A \nonshppict without one is the only picture there is, and shows.
    bool alternativePending_ = false;
    int unicodeSkip_ = 0;
    // Where the build stands: the text, then the notes one by one.
    enum class Phase : quint8 { Text, Notes, Done };
    Phase phase_ = Phase::Text;
    size_t note_ = 0;
    bool noteOpen_ = false;
    bool started_ = false;  // the document's first word was read

    // The footnotes and endnotes met (where their content lies in the input), read after the
    // text; the number of the note being read then (0 in the text).
    std::vector<std::pair<qsizetype, qsizetype>> notes_;
    int noteNumber_ = 0;
    qsizetype noteStart_ = 0;       // where the input being read begins in the whole input
    int noteMarks_ = 0;             // \chftn marks met in the text
    bool sectionEnded_ = false;     // a \sect came, and no paragraph has ended since
    bool sectionOnNewPage_ = true;  // the section after it begins on a new page
    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    std::map<int, Font> fonts_;
    int fontEntry_ = -1;
    std::vector<QColor> colors_;
    QColor colorEntry_;
    bool colorEntrySet_ = false;
    std::vector<Field> fields_;
    Picture picture_;
    int pictures_ = 0;
    qint64 decodedPixels_ = 0;
    std::map<std::pair<int, int>, QString> placeholders_;
    std::vector<RowDefinition> rowDefinitions_ =
        std::vector<RowDefinition>(DocumentBuilder::maxTableLevel + 1);
    CellDefinition cellDefinition_;
    bool inBorderDefinition_ = false;
    // The lines of the cell being defined (\clbrdrb ...), and the side the border words
    // apply to now, -1 none.
    std::array<ParaState::Border, 4> cellBorders_{};
    int cellBorderSide_ = -1;
    struct {
        int back = 0, fore = 0, amount = 0;  // \clcbpat, \clcfpat, \clshdng
    } cellShade_;
    bool shapeText_ = false;  // the shape being read has shown its text box
    size_t shapeLevel_ = 0;   // the group depth of the outermost shape being read, 0 none

    // The run being gathered.
    QByteArray runBytes_;
    int runCodePage_ = 0;
    QString runText_;
    CharState runChars_;
    int runLevel_ = 0;
    bool runOpen_ = false;
    CharState formatChars_;
    QTextCharFormat format_;
    bool formatValid_ = false;
    ParaState blockFormatPara_;
    size_t blockFormatColours_ = 0;  // the colour table's size when it was made
    QTextBlockFormat blockFormat_;
    bool blockFormatValid_ = false;
};

bool Interpreter::build(const QDeadlineTimer& deadline, bool shortSteps) {
    // Nothing else writes into the document between two steps but zoom and the like may have
    // asked it questions: the builder reads its block's formats again.
    builder_.resume();
    if (phase_ == Phase::Text) {
        if (!readTokens(deadline, shortSteps)) {
            return false;
        }
        flushRun();
        if (picture_.kind != Picture::Unknown && state().destination == Destination::Picture) {
            // A picture cut off by the end of the file shows what it has.
            finishPicture(picture_, contentLevel());
        }
        phase_ = Phase::Notes;
    }
    // Footnotes and endnotes follow the text, each a paragraph of its own or more, in the
    // order of their marks (a note inside a note after them all).
    while (phase_ == Phase::Notes && note_ < notes_.size()) {
        if (!noteOpen_) {
            if (note_ == 0 || builder_.paragraphOpen()) {
                paragraphEnd();
            }
            stack_.assign(1, GroupState());
            stack_.back().chars.font = defaultFont_;
            overflow_ = 0;
            unicodeSkip_ = 0;
            noteNumber_ = static_cast<int>(note_) + 1;
            noteStart_ = notes_[note_].first;
            tokens_ = Tokenizer(input_.sliced(notes_[note_].first, notes_[note_].second));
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
    const qint64 tableBlocks = builder_.tableBlocksWritten();
    while (true) {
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
        const bool star = token.kind == Token::ControlSymbol && token.symbol == '*';
        optionalPending_ = optionalPending_ && star;
        starredWord_ = starredWord_ && star;
        groupJustOpened_ = token.kind == Token::GroupOpen;
    }
}

void Interpreter::openGroup() {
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
    if (stack_.size() < shapeLevel_) {
        shapeLevel_ = 0;  // the shape has ended
        shapeText_ = false;
    }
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
            if (state().destination != Destination::ColorTable && colorEntrySet_) {
                colors_.push_back(colorEntry_);
                colorEntrySet_ = false;
            }
            break;
        default:
            break;
    }
}

void Interpreter::skipCurrentGroup() {
    tokens_.skipGroup();
    if (overflow_ > 0) {
        --overflow_;
    } else if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

// The page of a font whose bytes are glyph numbers we read as characters, 0 for any other.
int symbolFontPage(const QString& name) {
    if (name.startsWith(u"Wingdings"_s, Qt::CaseInsensitive)) {
        return WingdingsFontPage;
    }
    if (name.compare(u"Symbol"_s, Qt::CaseInsensitive) == 0) {
        return SymbolFontPage;
    }
    return 0;
}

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
    if (stack_.back().chars.hidden) {
        return;
    }
    startRun();
    const int page = codePage();
    if (!runBytes_.isEmpty() && page != runCodePage_) {
        flushBytes();
    }
    runCodePage_ = page;
    runBytes_.append(bytes);
}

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
    flushBytes();
    decoders_.finish(runText_, documentCodePage_);
    runText_.append(text);
}

void Interpreter::flushBytes() {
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
    if (runOpen_ && !runText_.isEmpty()) {
        builder_.text(runText_, charFormat(runChars_), runLevel_);
    }
    runText_.clear();
    runOpen_ = false;
}

QTextCharFormat Interpreter::charFormat(const CharState& chars) {
    if (formatValid_ && formatChars_ == chars) {
        return format_;
    }
    QTextCharFormat format;
    const int fontNumber = chars.font >= 0 ? chars.font : defaultFont_;
    auto font = fonts_.find(fontNumber);
    if (font != fonts_.end() && symbolFontPage(font->second.name) != 0) {
        // A symbol font's glyphs are read as the characters they draw (a bullet, a Greek
        // letter). Asked for by name, the desktop gives a font of the symbol encoding that
        // draws none of them: they are shown in the document's own font.
        font = fonts_.find(defaultFont_);
        if (font != fonts_.end() && symbolFontPage(font->second.name) != 0) {
            font = fonts_.end();
        }
    }
    if (font != fonts_.end() && !font->second.name.isEmpty()) {
        format.setFontFamilies(QStringList{font->second.name});
    }
    format.setFontPointSize(chars.size > 0 ? chars.size / 2.0 : 12.0);
    if (chars.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (chars.italic) {
        format.setFontItalic(true);
    }
    if (chars.underline) {
        format.setFontUnderline(true);
    }
    if (chars.strike) {
        format.setFontStrikeOut(true);
    }
    if (chars.vertical > 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (chars.vertical < 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    bool coloured = false;
    if (chars.foreground > 0 && chars.foreground < static_cast<int>(colors_.size()) &&
        colors_[chars.foreground].isValid()) {
        format.setForeground(colors_[chars.foreground]);
        coloured = true;
    }
    // A highlight shows over the shading.
    QColor background = colour(chars.highlight);
    if (!background.isValid()) {
        background = shade(chars.shadeBack, chars.shadeFore, chars.shading);
    }
    if (background.isValid()) {
        format.setBackground(background);
    }
    if (chars.link >= 0 && chars.link < static_cast<int>(fields_.size())) {
        format.setAnchor(true);
        format.setAnchorHref(fields_[chars.link].href);
        format.setFontUnderline(true);
        if (!coloured) {
            format.setForeground(QColor(0, 0, 238));
        }
    }
    quint64 key = 1;
    for (const qint64 value :
         {qint64(chars.font), qint64(fontNumber), qint64(chars.size), qint64(chars.foreground),
          // (the shading's four words as one value: they are seldom all there)
          qint64(chars.highlight) ^ (qint64(chars.shadeBack) << 16) ^
              (qint64(chars.shadeFore) << 32) ^ (qint64(chars.shading) << 48),
          qint64(chars.link), qint64(chars.bold), qint64(chars.italic), qint64(chars.underline),
          qint64(chars.strike), qint64(chars.vertical)}) {
        key = mixFormatKey(key, value);
    }
    setFormatKey(format, key);
    formatChars_ = chars;
    format_ = format;
    formatValid_ = true;
    return format;
}

QTextBlockFormat Interpreter::blockFormat(const ParaState& para) {
    if (!blockFormatValid_ || !(blockFormatPara_ == para) ||
        blockFormatColours_ != colors_.size()) {
        blockFormat_ = makeBlockFormat(para);
        blockFormatPara_ = para;
        blockFormatColours_ = colors_.size();
        blockFormatValid_ = true;
    }
    return blockFormat_;
}

QTextBlockFormat Interpreter::makeBlockFormat(const ParaState& para) const {
    QTextBlockFormat format;
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
    format.setAlignment(alignments[para.align & 3]);
    // Shading behind the paragraph: the coloured bars behind a sheet's section headings.
    const QColor background = shade(para.background, para.pattern, para.shading);
    if (background.isValid()) {
        format.setBackground(background);
    }
    if (para.left != 0) {
        format.setLeftMargin(qMax<qreal>(0, twipsToDocumentPixels(para.left)));
    }
    if (para.right != 0) {
        format.setRightMargin(qMax<qreal>(0, twipsToDocumentPixels(para.right)));
    }
    if (para.first != 0) {
        format.setTextIndent(twipsToDocumentPixels(para.first));
    }
    if (para.first < 0 && para.left > 0) {
        // A hanging indent is also a tab stop: a list label and its tab end where the
        // paragraph's other lines begin, as word processors lay them out.
        // (Negated in 64 bits: the indent may be the lowest 32-bit value.)
        const auto hang = int(qMin<qint64>(-qint64(para.first), para.left));
        format.setTabPositions(
            {QTextOption::Tab(twipsToDocumentPixels(hang), QTextOption::LeftTab)});
    }
    if (para.tabCount > 0) {
        // Stops are measured from the page's left margin; the text engine's from where the
        // paragraph's first line begins (tab stops serve one-line paragraphs mostly).
        // Each stop with its leader.
        std::vector<std::pair<QTextOption::Tab, int>> stops;
        stops.reserve(para.tabCount + 1u);
        for (const QTextOption::Tab& tab : format.tabPositions()) {
            stops.emplace_back(tab, LeaderNone);
        }
        bool leaders = false;
        const qint64 origin = qMax(0, para.left) + qint64(para.first);
        for (int t = 0; t < para.tabCount; ++t) {
            const qint64 position = qint64(para.tabs[t]) - origin;
            if (position > 0) {
                QTextOption::Tab tab(twipsToDocumentPixels(int(qMin<qint64>(position, 1 << 24))),
                                     QTextOption::TabType(para.tabKinds[t]));
                if (tab.type == QTextOption::DelimiterTab) {
                    tab.delimiter = u'.';
                }
                stops.emplace_back(tab, para.tabLeaders[t]);
                leaders = leaders || para.tabLeaders[t] != LeaderNone;
            }
        }
        std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) {
            return a.first.position < b.first.position;
        });
        QList<QTextOption::Tab> tabs;
        QList<int> tabLeaders;
        for (const auto& [tab, leader] : stops) {
            tabs.append(tab);
            tabLeaders.append(leader);
        }
        format.setTabPositions(tabs);
        if (leaders) {
            format.setProperty(TabLeadersProperty, QVariant::fromValue(tabLeaders));
        }
    }
    if (para.before > 0) {
        format.setTopMargin(twipsToDocumentPixels(para.before));
    }
    if (para.after > 0) {
        format.setBottomMargin(twipsToDocumentPixels(para.after));
    }
    if (para.line != 0) {
        if (para.lineMultiple) {
            if (para.line > 0) {
                format.setLineHeight(qMin(para.line, 240 * 10) * 100.0 / 240.0,
                                     QTextBlockFormat::ProportionalHeight);
            }
        } else if (para.line > 0) {
            format.setLineHeight(twipsToDocumentPixels(qMin(para.line, 20000)),
                                 QTextBlockFormat::MinimumHeight);
        } else {
            format.setLineHeight(
                twipsToDocumentPixels(qMin(-static_cast<qint64>(para.line), 20000LL)),
                QTextBlockFormat::FixedHeight);
        }
    }
    addBorders(format, para);
    quint64 key = 2;
    for (const qint64 value :
         {qint64(para.left), qint64(para.right), qint64(para.first), qint64(para.before),
          qint64(para.after), qint64(para.line), qint64(para.lineMultiple), qint64(para.align),
          qint64(para.background) ^ (qint64(para.pattern) << 24) ^ (qint64(para.shading) << 48),
          qint64(para.tabCount)}) {
        key = mixFormatKey(key, value);
    }
    for (int t = 0; t < para.tabCount; ++t) {
        key = mixFormatKey(key,
                           (qint64(para.tabs[t]) * 4 + para.tabKinds[t]) * 8 + para.tabLeaders[t]);
    }
    if (para.bordered()) {
        for (const ParaState::Border& border : para.borders) {
            for (const qint64 value : {qint64(border.style), qint64(border.width),
                                       qint64(border.space), qint64(border.color)}) {
                key = mixFormatKey(key, value);
            }
        }
    }
    setFormatKey(format, key);
    return format;
}

QColor Interpreter::colour(int index) const {
    return index > 0 && index < static_cast<int>(colors_.size()) ? colors_[index] : QColor();
}

QColor Interpreter::shade(int back, int fore, int amount) const {
    const QColor background = colour(back);
    amount = qBound(0, amount, 10000);
    if (amount == 0) {
        return background;
    }
    const QColor base = background.isValid() ? background : QColor(Qt::white);
    const QColor pattern = colour(fore).isValid() ? colour(fore) : QColor(Qt::black);
    const auto mix = [amount](int under, int over) {
        return (under * (10000 - amount) + over * amount + 5000) / 10000;
    };
    return QColor(mix(base.red(), pattern.red()), mix(base.green(), pattern.green()),
                  mix(base.blue(), pattern.blue()));
}

// A line's width in twips: \brdrw (a hairline when not given); a thick line is twice it, a
// double line two of it with as much between.
int lineWidth(const ParaState::Border& border) {
    int width = border.width < 0 ? 15 : border.width;
    if (border.style == BorderThick) {
        width *= 2;
    } else if (border.style == BorderDouble) {
        width *= 3;
    }
    return width;
}

CellBorder Interpreter::cellBorder(const ParaState::Border& border) const {
    CellBorder line;
    if (border.style == BorderNone) {
        return line;
    }
    line.style = border.style;
    // A hairline (\brdrw1, as some writers give it) still shows: a pixel at the least.
    line.width = qMax(1.0, twipsToDocumentPixels(lineWidth(border)));
    line.colour = colour(border.color);
    if (!line.colour.isValid()) {
        line.colour = Qt::black;
    }
    return line;
}

void Interpreter::addBorders(QTextBlockFormat& format, const ParaState& para) const {
    if (!para.bordered()) {
        return;
    }
    QList<int> list;
    list.reserve(4 * BorderFields);
    std::array<qreal, 4> room{};  // the width and space of each side, in document pixels
    for (size_t side = 0; side < para.borders.size(); ++side) {
        const ParaState::Border& border = para.borders[side];
        if (border.style == BorderNone) {
            list << BorderNone << 0 << 0 << 0;
            continue;
        }
        const QColor colour = this->colour(border.color);
        const qreal widthPixels = twipsToDocumentPixels(lineWidth(border));
        const qreal spacePixels = twipsToDocumentPixels(border.space);
        list << border.style << qRound(widthPixels * 100) << qRound(spacePixels * 100)
             << static_cast<int>(colour.isValid() ? colour.rgb() : qRgb(0, 0, 0));
        room[side] = widthPixels + spacePixels;
    }
    format.setProperty(ParagraphBordersProperty, QVariant::fromValue(list));
    // The lines and their space to the text lie inside the paragraph's indents and spacing.
    format.setLeftMargin(format.leftMargin() + room[BorderLeft]);
    format.setRightMargin(format.rightMargin() + room[BorderRight]);
    format.setTopMargin(format.topMargin() + room[BorderTop]);
    format.setBottomMargin(format.bottomMargin() + room[BorderBottom]);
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
            Font& font = fonts_[fontEntry_];
            if (font.named) {
                break;
            }
            const qsizetype end = bytes.indexOf(';');
            font.nameBytes.append(end < 0 ? bytes : bytes.first(end));
            if (end >= 0) {
                font.named = true;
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
            appendBytes(QByteArrayView(&c, 1));
            break;
        case Destination::FontTable:
            if (fontEntry_ >= 0 && !fonts_[fontEntry_].named) {
                fonts_[fontEntry_].nameBytes.append(c);
            }
            break;
        case Destination::FieldInstruction:
            if (state().field >= 0) {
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

void Interpreter::paragraphEnd(QTextFormat::PageBreakFlags pageBreak) {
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
    sectionEnded_ = false;
    if (pageBreak != QTextFormat::PageBreak_Auto) {
        block.setPageBreakPolicy(pageBreak);
    }
    builder_.paragraphEnd(block, charFormat(s.chars), s.para.level);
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
        if (stack_.size() > 1 || overflow_ > 0) {
            flushRun();
            const qsizetype start = tokens_.position();
            skipCurrentGroup();
            // Up to its closing brace, when the input has it.
            const qsizetype end = tokens_.position();
            const qsizetype length = end - start - (end > start && input_[end - 1] == '}' ? 1 : 0);
            if (length > 0) {
                notes_.emplace_back(noteStart_ + start, length);
            }
        }
        return true;
    }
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
            fields_.emplace_back();
            s.field = static_cast<int>(fields_.size()) - 1;
            return true;
        case W::fldinst:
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

bool Interpreter::characterWord(W id, bool has, int value) {
    CharState& c = state().chars;
    const bool on = !has || value != 0;
    switch (id) {
        case W::b:
            c.bold = on;
            break;
        case W::i:
            c.italic = on;
            break;
        case W::ul:
            c.underline = on;
            break;
        case W::ulnone:
            c.underline = false;
            break;
        case W::strike:
            c.strike = on;
            break;
        case W::super:
            c.vertical = on ? 1 : 0;
            break;
        case W::sub:
            c.vertical = on ? -1 : 0;
            break;
        case W::nosupersub:
            c.vertical = 0;
            break;
        case W::f:
            c.font = has ? value : -1;
            break;
        case W::fs:
            c.size = has && value > 0 ? qMin(value, 3276) : 24;
            break;
        case W::cf:
            c.foreground = has ? value : 0;
            break;
        case W::highlight:
            c.highlight = has ? value : 0;
            break;
        case W::chshdng:
            c.shading = value;
            break;
        case W::chcfpat:
            c.shadeFore = value;
            break;
        case W::chcbpat:
            c.shadeBack = value;
            break;
        case W::v:
            c.hidden = on;
            break;
        case W::plain: {
            const int link = c.link;
            c = CharState();
            c.font = defaultFont_;
            c.link = link;
            break;
        }
        default:
            return false;
    }
    return true;
}

bool Interpreter::paragraphWord(W id, bool has, int value) {
    ParaState& p = state().para;
    switch (id) {
        case W::pard: {
            // A label's own \pard must not take its paragraph out of a table.
            const quint8 level = p.level;
            p = ParaState();
            if (state().label) {
                p.level = level;
            }
            break;
        }
        case W::ql:
            p.align = 0;
            break;
        case W::qr:
            p.align = 1;
            break;
        case W::qc:
            p.align = 2;
            break;
        case W::qj:
            p.align = 3;
            break;
        case W::li:
            p.left = value;
            break;
        case W::ri:
            p.right = value;
            break;
        case W::fi:
            p.first = value;
            break;
        case W::sb:
            p.before = value;
            break;
        case W::sa:
            p.after = value;
            break;
        case W::cbpat:
            p.background = value;
            break;
        case W::cfpat:
            p.pattern = value;
            break;
        case W::shading:
            p.shading = value;
            break;
        case W::tx:
            if (p.tabCount < ParaState::maxTabs) {
                p.tabs[p.tabCount] = value;
                p.tabKinds[p.tabCount] = p.nextTabKind;
                p.tabLeaders[p.tabCount] = p.nextTabLeader;
                ++p.tabCount;
            }
            p.nextTabKind = QTextOption::LeftTab;
            p.nextTabLeader = LeaderNone;
            break;
        case W::tqr:
            p.nextTabKind = QTextOption::RightTab;
            break;
        case W::tqc:
            p.nextTabKind = QTextOption::CenterTab;
            break;
        case W::tqdec:
            p.nextTabKind = QTextOption::DelimiterTab;
            break;
        case W::sl:
            p.line = value;
            break;
        case W::slmult:
            p.lineMultiple = !has || value != 0;
            break;
        case W::intbl:
            if (p.level == 0) {
                p.level = 1;
            }
            break;
        case W::itap:
            p.level = static_cast<quint8>(qBound(0, value, DocumentBuilder::maxTableLevel));
            break;
        default:
            return false;
    }
    return true;
}

bool Interpreter::borderWord(const WordInfo& word, int value) {
    ParaState& p = state().para;
    // The border words set the side named last: a paragraph's, or a cell's.
    const auto each = [&p, this](auto change) {
        if (p.borderSide == BorderBox) {
            for (ParaState::Border& border : p.borders) {
                change(border);
            }
        } else if (p.borderSide < p.borders.size()) {
            change(p.borders[p.borderSide]);
        }
        if (cellBorderSide_ >= 0) {
            change(cellBorders_[static_cast<size_t>(cellBorderSide_)]);
        }
    };
    switch (word.id) {
        case W::paraBorderSide:
            p.borderSide = static_cast<quint8>(word.character);
            inBorderDefinition_ = false;
            cellBorderSide_ = -1;
            return true;
        case W::cellBorderSide:
            p.borderSide = BorderIgnored;
            inBorderDefinition_ = false;
            cellBorderSide_ = qBound(0, static_cast<int>(word.character), 3);
            return true;
        case W::borderSide:
            // A row's border: the words after it are not the paragraph's.
            p.borderSide = BorderIgnored;
            cellBorderSide_ = -1;
            return false;
        case W::borderOn:
        case W::borderOff: {
            const auto style = static_cast<quint8>(word.id == W::borderOn ? word.character : 0);
            each([style](ParaState::Border& border) { border.style = style; });
            return false;  // a cell's border too
        }
        case W::brdrw:
            each([value](ParaState::Border& border) {
                border.width = static_cast<qint16>(qBound(0, value, 1440));
            });
            return true;
        case W::brsp:
            each([value](ParaState::Border& border) {
                border.space = static_cast<qint16>(qBound(0, value, 1440));
            });
            return true;
        case W::brdrcf:
            each([value](ParaState::Border& border) { border.color = value; });
            return true;
        case W::tabLeader:
            p.nextTabLeader = static_cast<quint8>(word.character);
            return true;
        default:
            return false;
    }
}

bool Interpreter::tableWord(W id, int value) {
    const int level =
        qBound(1, static_cast<int>(state().para.level), DocumentBuilder::maxTableLevel);
    RowDefinition& row = rowDefinitions_[level];
    switch (id) {
        case W::trowd:
            row = RowDefinition();
            cellDefinition_ = CellDefinition();
            cellShade_ = {};
            cellBorders_ = {};
            cellBorderSide_ = -1;
            break;
        case W::cellx:
            cellDefinition_.right = value;
            for (size_t side = 0; side < cellBorders_.size(); ++side) {
                cellDefinition_.borders[side] = cellBorder(cellBorders_[side]);
            }
            if (row.cells.size() < static_cast<size_t>(DocumentBuilder::maxColumns)) {
                row.cells.push_back(cellDefinition_);
                row.repeated = false;
            }
            cellDefinition_ = CellDefinition();
            cellShade_ = {};
            cellBorders_ = {};
            cellBorderSide_ = -1;
            inBorderDefinition_ = false;
            break;
        case W::trleft:
            row.left = value;
            break;
        case W::clmgf:
            cellDefinition_.mergeFirst = true;
            break;
        case W::clmrg:
            cellDefinition_.merged = true;
            break;
        case W::clvmgf:
            cellDefinition_.verticalFirst = true;
            break;
        case W::clvmrg:
            cellDefinition_.verticalMerged = true;
            break;
        case W::clcbpat:
        case W::clcfpat:
        case W::clshdng:
            // The cell's shading: its colour, or a share of the pattern colour over it.
            (id == W::clcbpat   ? cellShade_.back
             : id == W::clcfpat ? cellShade_.fore
                                : cellShade_.amount) = value;
            cellDefinition_.background = shade(cellShade_.back, cellShade_.fore, cellShade_.amount);
            break;
        case W::borderSide:
            inBorderDefinition_ = true;
            break;
        case W::borderOn:
            row.borders = row.borders || inBorderDefinition_;
            break;
        case W::borderOff:
            break;
        case W::cell:
        case W::nestcell: {
            flushRun();
            const int cellLevel = id == W::cell ? 1 : qMax(2, static_cast<int>(state().para.level));
            builder_.cellEnd(blockFormat(state().para), cellLevel);
            break;
        }
        case W::row:
        case W::nestrow: {
            flushRun();
            const int rowLevel = id == W::row ? 1 : qMax(2, static_cast<int>(state().para.level));
            RowDefinition& definition =
                rowDefinitions_[qMin(rowLevel, DocumentBuilder::maxTableLevel)];
            builder_.rowEnd(definition, rowLevel);
            definition.repeated = true;
            break;
        }
        default:
            return false;
    }
    return true;
}

void Interpreter::pictureWord(W id, int value) {
    switch (id) {
        case W::pngblip:
            picture_.kind = Picture::Png;
            break;
        case W::jpegblip:
            picture_.kind = Picture::Jpeg;
            break;
        case W::metafile:
            picture_.kind = Picture::Metafile;
            break;
        case W::bitmap:
            picture_.kind = Picture::Bitmap;
            break;
        case W::picw:
            picture_.width = value;
            break;
        case W::pich:
            picture_.height = value;
            break;
        case W::picwgoal:
            picture_.goalWidth = value;
            break;
        case W::pichgoal:
            picture_.goalHeight = value;
            break;
        case W::picscalex:
            picture_.scaleX = value;
            break;
        case W::picscaley:
            picture_.scaleY = value;
            break;
        default:
            break;
    }
}

void Interpreter::controlWord(const Token& token) {
    const bool has = token.hasParameter;
    const int value = token.parameter;
    const bool optional = optionalPending_;
    if (starredWord_) {
        return;
    }
    if (token.name.isEmpty()) {
        if (optional && stack_.size() > 1) {
            skipCurrentGroup();
        }
        return;
    }
    const WordInfo word = lookUp(token.name);
    const W id = word.id;
    if (beginDestination(id, optional)) {
        return;
    }
    GroupState& s = state();
    switch (s.destination) {
        case Destination::FontTable:
            if (id == W::f) {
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
            if (stack_.size() == 1 && state().chars.font < 0) {
                state().chars.font = value;
            }
            return;
        default:
            break;
    }
    if (!characterWord(id, has, value) && !paragraphWord(id, has, value) &&
        !borderWord(word, value)) {
        tableWord(id, value);
    }
}

QImage Interpreter::placeholder(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(QColor(0xE8, 0xE8, 0xE8));
    const QRgb edge = qRgb(0x80, 0x80, 0x80);
    for (int x = 0; x < size.width(); ++x) {
        image.setPixel(x, 0, edge);
        image.setPixel(x, size.height() - 1, edge);
    }
    for (int y = 0; y < size.height(); ++y) {
        image.setPixel(0, y, edge);
        image.setPixel(size.width() - 1, y, edge);
    }
    return image;
}

void Interpreter::finishPicture(const Picture& picture, int level) {
    if (picture.kind == Picture::Unknown && picture.data.isEmpty()) {
        return;
    }
    QImage image;
    if (picture.kind == Picture::Png || picture.kind == Picture::Jpeg) {
        QBuffer buffer;
        buffer.setData(picture.data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, picture.kind == Picture::Png ? "png" : "jpeg");
        const QSize size = reader.size();
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        if (pixels > 0 && pixels <= maxPicturePixels &&
            decodedPixels_ + pixels <= maxDocumentPixels) {
            image = reader.read();
            if (!image.isNull()) {
                decodedPixels_ += pixels;
            }
        }
    }
    // The size it shows at: the goal size when given, else its own.
    qreal width = 0;
    qreal height = 0;
    if (picture.goalWidth > 0 && picture.goalHeight > 0) {
        width = twipsToDocumentPixels(picture.goalWidth);
        height = twipsToDocumentPixels(picture.goalHeight);
    } else if (!image.isNull()) {
        width = image.width();
        height = image.height();
    } else if (picture.width > 0 && picture.height > 0) {
        if (picture.kind == Picture::Metafile) {
            width = picture.width * 96.0 / 2540.0;  // hundredths of a millimetre
            height = picture.height * 96.0 / 2540.0;
        } else {
            width = picture.width;
            height = picture.height;
        }
    }
    width = width * qBound(1, picture.scaleX, 1000) / 100.0;
    height = height * qBound(1, picture.scaleY, 1000) / 100.0;
    if (width < 1 || height < 1) {
        width = height = 32;
    }
    width = qMin<qreal>(width, maxPictureSide);
    height = qMin<qreal>(height, maxPictureSide);

    QString name;
    if (!image.isNull()) {
        name = u"rtf-picture:%1"_s.arg(++pictures_);
        document_->addResource(QTextDocument::ImageResource, QUrl(name), image);
    } else {
        // Pictures we cannot draw (metafiles, damaged data) show as a grey box of their size.
        // The boxes are drawn at a size rounded down to a power of two (at most 512) and
        // stretched, so that a document of many sizes makes few of them.
        const auto side = [](qreal length) {
            int rounded = 1;
            while (rounded * 2 <= qMin<qreal>(length, maxPlaceholderSide)) {
                rounded *= 2;
            }
            return rounded;
        };
        const std::pair<int, int> key(side(width), side(height));
        auto it = placeholders_.find(key);
        if (it == placeholders_.end()) {
            const QString placeholderName =
                u"rtf-placeholder:%1x%2"_s.arg(key.first).arg(key.second);
            document_->addResource(QTextDocument::ImageResource, QUrl(placeholderName),
                                   placeholder(QSize(key.first, key.second)));
            it = placeholders_.emplace(key, placeholderName).first;
        }
        name = it->second;
    }
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    flushRun();
    builder_.image(format, level);
}

}  // namespace

struct DocumentBuild::State {
    QByteArray bytes;
    QPointer<QTextDocument> document;
    bool undo = false;
    std::unique_ptr<Interpreter> interpreter;  // none when the bytes are no RTF

    State(QByteArray input, QTextDocument* target) : bytes(std::move(input)), document(target) {
        document->clear();
        undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        if (looksLikeRtf(bytes)) {
            interpreter = std::make_unique<Interpreter>(
                QByteArrayView(bytes).sliced(bytes.indexOf('{')), document);
        }
    }
    // The document as it was asked for once the build ends, or is left unfinished.
    void end() {
        interpreter.reset();
        if (document) {
            document->setUndoRedoEnabled(undo);
        }
    }
};

DocumentBuild::DocumentBuild(QByteArray bytes, QTextDocument* document)
    : state_(std::make_unique<State>(std::move(bytes), document)) {
    if (!state_->interpreter) {
        state_->end();
    }
}

DocumentBuild::~DocumentBuild() {
    state_->end();
}

bool DocumentBuild::finished() const {
    return !state_->interpreter;
}

bool DocumentBuild::step(const QDeadlineTimer& deadline, bool shortSteps) {
    if (finished() || !state_->document) {
        state_->end();
        return true;
    }
    // One edit block around each step: outside one, every insertion lays out its paragraph
    // again to place the cursor, which costs the paragraph's length each time.
    QTextCursor edit(state_->document);
    edit.beginEditBlock();
    const bool done = state_->interpreter->run(deadline, shortSteps);
    edit.endEditBlock();
    if (done) {
        state_->end();
    }
    return done;
}

double DocumentBuild::progress() const {
    return state_->interpreter ? state_->interpreter->progress() : 1;
}

qint64 DocumentBuild::tableBlocksWritten() const {
    return state_->interpreter ? state_->interpreter->tableBlocksWritten() : 0;
}

qint64 DocumentBuild::paragraphsEnded() const {
    return state_->interpreter ? state_->interpreter->paragraphsEnded() : 0;
}

void DocumentBuild::finish() {
    step(QDeadlineTimer(QDeadlineTimer::Forever));
}

void readRtf(QByteArrayView bytes, QTextDocument* document) {
    document->clear();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    if (looksLikeRtf(bytes)) {
        // One edit block around the whole build (as in DocumentBuild::step).
        QTextCursor edit(document);
        edit.beginEditBlock();
        Interpreter interpreter(bytes.sliced(bytes.indexOf('{')), document);
        interpreter.run(QDeadlineTimer(QDeadlineTimer::Forever));
        edit.endEditBlock();
    }
    document->setUndoRedoEnabled(undo);
}

std::unique_ptr<QTextDocument> readRtf(QByteArrayView bytes) {
    auto document = std::make_unique<QTextDocument>();
    readRtf(bytes, document.get());
    return document;
}

std::unique_ptr<QTextDocument> readRtfFile(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    return readRtf(bytes);
}

}  // namespace orvane::rtf
