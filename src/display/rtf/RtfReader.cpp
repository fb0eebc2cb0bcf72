/*
 * Reads RTF bytes into a QTextDocument. A Tokenizer yields tokens, and an Interpreter keeps a
 * stack of group states (character format, paragraph format, destination), routing each token by
 * the current destination: font table, colour table, field instruction, picture data or text. Text
 * bytes gather into runs that are decoded by code page and handed to DocumentBuilder whenever the
 * format, table level or code page changes, along with paragraph ends, cell and row ends, and
 * images; the pass ends with the builder's finish. readRtf clears the document and turns undo off
 * while it is filled. plainText walks the built frames back out into lines, with tabs between
 * table cells.
 */
#include "display/rtf/RtfReader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <map>
#include <vector>

#include "display/rtf/RtfCodePages.h"
#include "display/rtf/RtfDocumentBuilder.h"
#include "display/rtf/RtfTokenizer.h"

namespace orvane::rtf {

namespace {

using namespace Qt::StringLiterals;

// Deeper groups than this are not pushed: their content keeps the state at the cap.
constexpr int maxGroupDepth = 4000;
// Pictures larger than this many pixels are not decoded; a placeholder shows instead.
constexpr qint64 maxPicturePixels = 40'000'000;
// Shown pictures are at most this many pixels wide and high.
constexpr int maxPictureSide = 4000;

// 15 twips to a pixel is 1440 twips per inch at 96 pixels per inch; for example, 720 twips give 48
// px.
qreal twipsToPixels(int twips) {
    return twips / 15.0;
}

// Where the current group's text bytes, hex bytes and control words go. A new group inherits its
// parent's destination, and a destination word changes it for that group only.
enum class Destination : quint8 {
    Text,              // the document's text
    FontTable,         // \fonttbl and its entries
    ColorTable,        // \colortbl
    FieldInstruction,  // \fldinst: collected, not shown
    Picture,           // \pict: properties and data
    Upr,               // \upr: only its \ud part is read
};

// A group's character formatting. startRun compares it with == to decide whether the open run must
// end. A font of -1 means none was set, and colour index 0 is left to the default by charFormat.
struct CharState {
    int font = -1;
    int size = 24;  // half-points
    int foreground = 0;
    int background = 0;
    int link = -1;  // index of the hyperlink field whose result this is
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    qint8 vertical = 0;  // 1 superscript, -1 subscript
    bool operator==(const CharState&) const = default;
};

// Distances are in twips, as written. line is the \sl value: positive means at least that height,
// negative means exactly its absolute value, and with lineMultiple it is a multiple of 240.
struct ParaState {
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int line = 0;
    bool lineMultiple = false;
    quint8 align = 0;  // 0 left, 1 right, 2 centre, 3 justify
    quint8 level = 0;  // table nesting level, 0 outside tables
};

// Copied from the parent on every pushed group, so closing a group restores its parent's state.
// field indexes fields_, or is -1 outside a field. ownsPicture is true only in the group where
// \pict began, so only closing that group finishes the picture. shppict marks the inside of a
// \shppict group.
struct GroupState {
    CharState chars;
    ParaState para;
    int field = -1;
    quint8 skipAfterUnicode = 1;  // \ucN
    Destination destination = Destination::Text;
    bool ownsPicture = false;
    bool label = false;  // inside \listtext or \pntext
    bool shppict = false;
};

// nameBytes gathers raw name bytes until the ';' that ends the entry; name is then decoded once,
// and named stops any further bytes from joining it.
struct Font {
    QByteArray nameBytes;
    QString name;
    int charset = -1;
    int codePage = 0;  // \cpgN
    bool named = false;
};

// href is worked out from instruction at the first \fldrslt of the field, and resolved keeps it
// from being worked out again.
struct Field {
    QString instruction;
    QString href;
    bool resolved = false;
};

// pendingNibble holds the first hex digit of a pair, or -1 when none is waiting. The scales are
// percentages, and the sizes are in the units the picture words give.
struct Picture {
    enum Kind { Unknown, Png, Jpeg, Metafile, Bitmap };
    Kind kind = Unknown;
    QByteArray data;
    int pendingNibble = -1;
    int width = 0, height = 0, goalWidth = 0, goalHeight = 0;
    int scaleX = 100, scaleY = 100;
};

// Destinations whose content never shows: skipped as a whole, with or without \*.
bool isSkippedDestination(QByteArrayView word) {
    // clang-format off
    static const QByteArrayView words[] = {
        "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl",
        "footerr", "footerf", "footnote", "annotation", "pn", "listtable", "listoverridetable",
        "revtbl", "rsidtbl", "xe", "tc", "tcn", "template", "pgdsctbl", "filetbl", "bkmkstart",
        "bkmkend", "atnid", "atnauthor", "atndate", "atnref", "atrfstart", "atrfend", "txe",
        "objdata", "objclass", "objname", "datafield", "ftnsep", "ftnsepc", "aftnsep",
        "aftnsepc", "ftncn", "aftncn", "nonesttables", "shpinst", "comment", "author",
        "operator", "title", "subject", "keywords", "doccomm", "category", "company", "manager",
        "buptim", "creatim", "printim", "revtim", "falt", "panose", "fname", "listpicture",
        "mmathPr", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl",
        "generator", "userprops", "docvar", "htmltag", "mhtmltag", "blipuid", "picprop",
        "protusertbl", "passwordhash", "wgrffmtfilter", "fchars", "lchars", "pnseclvl", "pntxta",
        "pntxtb", "sp", "do", "formfield", "background"};
    // clang-format on
    for (QByteArrayView w : words) {
        if (w == word) {
            return true;
        }
    }
    return false;
}

// The \* destinations we read rather than skip.
bool isReadOptionalDestination(QByteArrayView word) {
    // A \* word that is not listed here and is not a font or colour table is skipped whole by
    // beginDestination.
    return word == "fldinst" || word == "shppict" || word == "nesttableprops" || word == "ud" ||
           word == "pict" || word == "listtext" || word == "pntext" || word == "fldrslt" ||
           word == "shprslt" || word == "field" || word == "upr";
}

QString hyperlinkTarget(const QString& instruction) {
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(u"HYPERLINK"_s, Qt::CaseInsensitive)) {
        return QString();
    }
    // 9 is the length of "HYPERLINK".
    const QString rest = trimmed.mid(9).trimmed();
    const bool local = rest.startsWith(u"\\l"_s);
    const qsizetype open = rest.indexOf(u'"');
    QString target;
    if (open >= 0) {
        const qsizetype close = rest.indexOf(u'"', open + 1);
        // When the closing quote is missing, the target runs to the end of the instruction.
        target = rest.mid(open + 1, close < 0 ? -1 : close - open - 1);
    } else {
        target = rest.section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    if (target.isEmpty()) {
        return QString();
    }
    return local ? u"#"_s + target : target;
}

// Interprets the token stream in one pass. After run() pushes the root state, stack_ is never
// emptied, because closing and skipping both stop at one entry; groups beyond the depth cap are
// only counted in overflow_.
class Interpreter {
public:
    Interpreter(QByteArrayView bytes, QTextDocument* document)
        : tokens_(bytes), document_(document), builder_(document) {}

    void run();

private:
    // Valid only once run() has pushed the root state.
    GroupState& state() { return stack_.back(); }

    void openGroup();
    void closeGroup();
    void skipCurrentGroup();
    void controlWord(const Token& token);
    void controlSymbol(unsigned char symbol);
    void textBytes(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    void binary(QByteArrayView data);
    void unicode(int value);

    bool beginDestination(QByteArrayView word, bool optional);
    bool characterWord(QByteArrayView word, bool has, int value);
    bool paragraphWord(QByteArrayView word, bool has, int value);
    bool tableWord(QByteArrayView word, bool has, int value);
    void pictureWord(QByteArrayView word, int value);

    // Text runs: bytes wait for their decoder, decoded text waits for a format change.
    int codePage() const;
    void appendBytes(QByteArrayView bytes);
    void appendPrintable(QByteArrayView bytes);
    void appendText(QStringView text);
    void startRun();
    void flushBytes();
    void flushRun();
    QTextCharFormat charFormat(const CharState& chars);
    QTextBlockFormat blockFormat(const ParaState& para) const;
    int contentLevel() const { return stack_.back().para.level; }

    void paragraphEnd();
    void specialCharacter(char16_t character);
    void finishPicture(const Picture& picture, int level);
    QImage placeholder(QSize size);

    Tokenizer tokens_;
    QTextDocument* document_;
    DocumentBuilder builder_;
    CodePageDecoders decoders_;
    std::vector<GroupState> stack_;
    // The number of open groups that were not pushed because of maxGroupDepth. Closing and
    // skipping a group use up these counts before they pop any real state, so every brace stays
    // paired with the right group.
    int overflow_ = 0;
    // Set by a \* that directly follows a group open. run() keeps it only while the token just
    // handled is \* itself, so it reaches just the next control word.
    bool optionalPending_ = false;
    // Set by a \* anywhere else. The next control word is then ignored, and run() clears the flag
    // after that token.
    bool starredWord_ = false;
    // True only while handling the token right after a '{', which is what lets controlSymbol tell
    // a destination star from a stray one.
    bool groupJustOpened_ = false;
    // A \shppict picture has just been read: the \nonshppict after it repeats it for old
    // readers. A \nonshppict without one is the only picture there is, and shows.
    bool alternativePending_ = false;
    int unicodeSkip_ = 0;

    // The code page for text whose font gives none. It is 1252 until \ansicpg, \mac, \pc or \pca
    // says otherwise.
    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    std::map<int, Font> fonts_;
    // The number of the font being defined in the font table, or -1 before the table's first \f.
    int fontEntry_ = -1;
    std::vector<QColor> colors_;
    // The colour being built from \red, \green and \blue. colorEntrySet_ tells a set colour from
    // an entry with no components.
    QColor colorEntry_;
    bool colorEntrySet_ = false;
    // Only ever grows while reading, so the field indexes held in group states and in
    // CharState::link stay valid.
    std::vector<Field> fields_;
    Picture picture_;
    // Counts decoded pictures, giving each one a resource name of its own.
    int pictures_ = 0;
    // One grey placeholder resource for each rounded size, shared by every picture of that size
    // that cannot be drawn.
    std::map<std::pair<int, int>, QString> placeholders_;
    // One row definition per table nesting level. tableWord bounds the level to at least 1, so
    // index 0 is never used.
    std::vector<RowDefinition> rowDefinitions_ =
        std::vector<RowDefinition>(DocumentBuilder::maxTableLevel + 1);
    // Properties gathered for the next \cellx, which stores them in the row and starts a fresh
    // set.
    CellDefinition cellDefinition_;
    // Set by a cell or row border word, so that the \brdr style words after it mark the row as
    // having borders.
    bool inBorderDefinition_ = false;

    // The run being gathered.
    QByteArray runBytes_;
    int runCodePage_ = 0;
    QString runText_;
    CharState runChars_;
    int runLevel_ = 0;
    bool runOpen_ = false;
    // A cache of the last format built by charFormat and the state it was built for.
    CharState formatChars_;
    QTextCharFormat format_;
    bool formatValid_ = false;
};

// Reads tokens until End. Groups are pushed and popped as braces come, and the whole text goes to
// the builder, which finish() closes with the last paragraph's format.
void Interpreter::run() {
    stack_.reserve(256);
    // The root state, which is never popped.
    stack_.emplace_back();
    bool started = false;
    while (true) {
        const Token token = tokens_.next();
        if (token.kind == Token::End) {
            break;
        }
        if (!started) {
            // The document group's own brace, and blanks before its \rtf, are no content.
            started = token.kind == Token::ControlWord;
            if (!started) {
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
        // These flags last for exactly one token: a \* flag survives only until the token after
        // the star has been handled.
        const bool star = token.kind == Token::ControlSymbol && token.symbol == '*';
        optionalPending_ = optionalPending_ && star;
        starredWord_ = starredWord_ && star;
        groupJustOpened_ = token.kind == Token::GroupOpen;
    }
    flushRun();
    // picture_ is still unfinished only if its group never closed.
    if (picture_.kind != Picture::Unknown && state().destination == Destination::Picture) {
        // A picture cut off by the end of the file shows what it has.
        finishPicture(picture_, contentLevel());
    }
    // The last paragraph takes the paragraph format of the innermost group still open.
    builder_.finish(blockFormat(state().para));
}

// Pushes a copy of the current state. Past maxGroupDepth it only counts the group, so the content
// keeps the state at the cap.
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
    // A child group inherits the picture destination but not its ownership, so closing the child
    // does not finish the picture early.
    copy.ownsPicture = false;
    stack_.push_back(copy);
}

// Pops the state, first using up any overflow count so that braces above the cap close nothing
// real. Picture and colour-table groups do their closing work here.
void Interpreter::closeGroup() {
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.size() <= 1) {
        return;  // a surplus brace: the document goes on
    }
    // A copy is taken because pop_back destroys the entry.
    const GroupState closing = state();
    stack_.pop_back();
    // Leaving the outermost \shppict group means a \nonshppict coming next would be the same
    // picture again.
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
            // Groups inside the colour table inherit its destination, so this runs only when the
            // table's own group closes. It keeps a last entry that had no closing ';'.
            if (state().destination != Destination::ColorTable && colorEntrySet_) {
                colors_.push_back(colorEntry_);
                colorEntrySet_ = false;
            }
            break;
        default:
            break;
    }
}

// Skips the rest of the current group and pops its state here in place of closeGroup. An overflow
// count is taken first when the group was never pushed, and the root is never popped.
void Interpreter::skipCurrentGroup() {
    tokens_.skipGroup();
    if (overflow_ > 0) {
        --overflow_;
    } else if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

// The font's \cpg comes first, then the code page its \fcharset maps to, then the document's code
// page. An unknown font number falls through to the document's.
int Interpreter::codePage() const {
    const GroupState& s = stack_.back();
    if (s.chars.font >= 0) {
        const auto it = fonts_.find(s.chars.font);
        if (it != fonts_.end()) {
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

// A run has one character format and one table level. A change in either ends the open run before
// a new one starts. Any text also clears alternativePending_, since a \nonshppict after text is no
// duplicate of the earlier picture.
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

// Hidden (\v) text is dropped before it can start a run.
void Interpreter::appendBytes(QByteArrayView bytes) {
    if (stack_.back().chars.hidden) {
        return;
    }
    startRun();
    const int page = codePage();
    // Bytes in different code pages cannot be decoded together, so the earlier ones are decoded
    // first.
    if (!runBytes_.isEmpty() && page != runCodePage_) {
        flushBytes();
    }
    runCodePage_ = page;
    runBytes_.append(bytes);
}

void Interpreter::appendPrintable(QByteArrayView bytes) {
    // Control bytes other than the tab (NUL padding, stray form feeds) are no text.
    qsizetype start = 0;
    // For example, "ab\0\0c" appends "ab" and then "c".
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

// Decoded text skips the byte stage. Pending bytes are decoded first so that the text stays in
// order.
void Interpreter::appendText(QStringView text) {
    if (stack_.back().chars.hidden) {
        return;
    }
    startRun();
    flushBytes();
    runText_.append(text);
}

// Decodes the waiting bytes with the run's code page and adds them to runText_.
void Interpreter::flushBytes() {
    if (!runBytes_.isEmpty()) {
        decoders_.append(runText_, runCodePage_, runBytes_);
        runBytes_.clear();
    }
}

// Hands the run to the builder at its own level with its format. An empty run adds nothing but is
// still closed.
void Interpreter::flushRun() {
    flushBytes();
    if (runOpen_ && !runText_.isEmpty()) {
        builder_.text(runText_, charFormat(runChars_), runLevel_);
    }
    runText_.clear();
    runOpen_ = false;
}

// Builds the Qt format for a character state, reusing the last one when the state is equal. Sizes
// are in half-points, so \fs24 gives 12 pt, and 0 gives 12 pt too. Colour index 0, an index
// outside the table and an invalid entry all leave the default colour. A link is underlined, and
// blue unless \cf gave a colour.
QTextCharFormat Interpreter::charFormat(const CharState& chars) {
    if (formatValid_ && formatChars_ == chars) {
        return format_;
    }
    QTextCharFormat format;
    // Text with no \f uses the \deff font.
    const int fontNumber = chars.font >= 0 ? chars.font : defaultFont_;
    const auto font = fonts_.find(fontNumber);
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
    if (chars.background > 0 && chars.background < static_cast<int>(colors_.size()) &&
        colors_[chars.background].isValid()) {
        format.setBackground(colors_[chars.background]);
    }
    if (chars.link >= 0 && chars.link < static_cast<int>(fields_.size())) {
        format.setAnchor(true);
        format.setAnchorHref(fields_[chars.link].href);
        format.setFontUnderline(true);
        if (!coloured) {
            format.setForeground(QColor(0, 0, 238));
        }
    }
    formatChars_ = chars;
    format_ = format;
    formatValid_ = true;
    return format;
}

// Converts a paragraph state to a block format, turning twips into pixels. Negative side margins
// become 0, while a negative first-line indent stays as a hanging indent.
QTextBlockFormat Interpreter::blockFormat(const ParaState& para) const {
    QTextBlockFormat format;
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
    // The mask keeps any stored value inside the four alignments.
    format.setAlignment(alignments[para.align & 3]);
    if (para.left != 0) {
        format.setLeftMargin(qMax<qreal>(0, twipsToPixels(para.left)));
    }
    if (para.right != 0) {
        format.setRightMargin(qMax<qreal>(0, twipsToPixels(para.right)));
    }
    if (para.first != 0) {
        format.setTextIndent(twipsToPixels(para.first));
    }
    if (para.before > 0) {
        format.setTopMargin(twipsToPixels(para.before));
    }
    if (para.after > 0) {
        format.setBottomMargin(twipsToPixels(para.after));
    }
    if (para.line != 0) {
        if (para.lineMultiple) {
            if (para.line > 0) {
                // 240 is single spacing, so \sl360\slmult1 gives 150 percent. The value is capped
                // at 2400, which is 1000 percent.
                format.setLineHeight(qMin(para.line, 240 * 10) * 100.0 / 240.0,
                                     QTextBlockFormat::ProportionalHeight);
            }
        } else if (para.line > 0) {
            format.setLineHeight(twipsToPixels(qMin(para.line, 20000)),
                                 QTextBlockFormat::MinimumHeight);
        } else {
            // The parameter is widened before it is negated, so that negating the smallest int
            // cannot overflow. The height is capped at 20000 twips.
            format.setLineHeight(twipsToPixels(qMin(-static_cast<qint64>(para.line), 20000LL)),
                                 QTextBlockFormat::FixedHeight);
        }
    }
    return format;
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
            // The name ends at the first ';'. Later bytes are ignored until the next \f starts
            // another entry.
            const qsizetype end = bytes.indexOf(';');
            font.nameBytes.append(end < 0 ? bytes : bytes.first(end));
            if (end >= 0) {
                font.named = true;
                int page = font.codePage;
                if (page <= 0 && font.charset >= 0) {
                    page = codePageForCharset(font.charset);
                }
                // Only the name is decoded here, with the font's own code page, or the document's
                // when the font has none.
                CodePageDecoders names;
                names.append(font.name, page > 0 ? page : documentCodePage_,
                             font.nameBytes.trimmed());
            }
            break;
        }
        case Destination::ColorTable:
            for (char c : bytes) {
                if (c == ';') {
                    // Each ';' ends an entry. An entry with no components is stored as an invalid
                    // QColor, the "automatic" colour that charFormat ignores; "\colortbl;" makes
                    // index 0 such an entry.
                    colors_.push_back(colorEntrySet_ ? colorEntry_ : QColor());
                    colorEntry_ = QColor(0, 0, 0);
                    colorEntrySet_ = false;
                }
            }
            break;
        case Destination::FieldInstruction:
            if (s.field >= 0) {
                // Instructions are read as Latin-1, which is enough for a HYPERLINK target.
                fields_[s.field].instruction.append(QString::fromLatin1(bytes));
            }
            break;
        case Destination::Picture:
            // Digits are paired into bytes, and whitespace and other bytes are skipped. A lone
            // digit left at the end never becomes a byte.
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
            break;
    }
}

// A \'hh byte. In text it joins the run and is decoded with its code page. In a field instruction
// it is taken as the code point of the same number. Other destinations drop it.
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

// Raw \bin data is added to the picture bytes unchanged.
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
    const char16_t unit = value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : u'\uFFFD';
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

// The open run is flushed first so that it lands in the paragraph it ends. The paragraph takes the
// current group's formats and table level.
void Interpreter::paragraphEnd() {
    flushRun();
    alternativePending_ = false;
    const GroupState& s = state();
    builder_.paragraphEnd(blockFormat(s.para), charFormat(s.chars), s.para.level);
}

// Adds one character to the text or, inside a field instruction, to the instruction. Other
// destinations drop it.
void Interpreter::specialCharacter(char16_t character) {
    if (state().destination == Destination::Text) {
        appendText(QStringView(&character, 1));
    } else if (state().destination == Destination::FieldInstruction && state().field >= 0) {
        fields_[state().field].instruction.append(QChar(character));
    }
}

// \\, \{ and \} are literal bytes and go through textBytes, so they also count in font names and
// instructions. An escaped line end ends a paragraph, but only in text.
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

bool Interpreter::beginDestination(QByteArrayView word, bool optional) {
    GroupState& s = state();
    if (word == "fonttbl") {
        flushRun();
        s.destination = Destination::FontTable;
        fontEntry_ = -1;
        return true;
    }
    if (word == "colortbl") {
        flushRun();
        s.destination = Destination::ColorTable;
        // A new colour table replaces any earlier one.
        colors_.clear();
        colorEntry_ = QColor(0, 0, 0);
        colorEntrySet_ = false;
        return true;
    }
    if (isSkippedDestination(word) || (optional && !isReadOptionalDestination(word))) {
        // The root group is never skipped, since that would drop the rest of the document; a
        // skipped word there is just ignored.
        if (stack_.size() > 1 || overflow_ > 0) {
            flushRun();
            skipCurrentGroup();
        }
        return true;
    }
    if (s.destination != Destination::Text && s.destination != Destination::Upr) {
        return false;
    }
    if (word == "pict") {
        flushRun();
        s.destination = Destination::Picture;
        s.ownsPicture = true;
        picture_ = Picture();
        return true;
    }
    if (word == "field") {
        // The field's index is kept in the group state, so the \fldinst and \fldrslt groups inside
        // it inherit it.
        fields_.emplace_back();
        s.field = static_cast<int>(fields_.size()) - 1;
        return true;
    }
    if (word == "fldinst") {
        if (s.field < 0) {
            // An instruction outside any field has nothing to attach to.
            skipCurrentGroup();
            return true;
        }
        flushRun();
        s.destination = Destination::FieldInstruction;
        return true;
    }
    if (word == "fldrslt") {
        if (s.field >= 0) {
            Field& field = fields_[s.field];
            if (!field.resolved) {
                field.href = hyperlinkTarget(field.instruction);
                field.resolved = true;
            }
            if (!field.href.isEmpty()) {
                // Only this group's characters are marked, so the link ends when the result group
                // closes.
                s.chars.link = s.field;
            }
        }
        return true;
    }
    if (word == "upr") {
        s.destination = Destination::Upr;
        return true;
    }
    if (word == "ud") {
        s.destination = Destination::Text;
        return true;
    }
    if (word == "listtext" || word == "pntext") {
        s.label = true;  // a list label: shown as it is, in the paragraph it labels
        return true;
    }
    if (word == "nonshppict") {
        // A picture just read from \shppict makes this group a duplicate. A \nonshppict with no
        // such picture is read.
        if (alternativePending_ && (stack_.size() > 1 || overflow_ > 0)) {
            skipCurrentGroup();
        }
        alternativePending_ = false;
        return true;
    }
    if (word == "shppict") {
        s.shppict = true;
        return true;
    }
    if (word == "nesttableprops" || word == "shprslt") {
        return true;  // read as ordinary content
    }
    return false;
}

// Applies a character formatting word to the group and returns false when the word is not one. A
// word with no parameter or a nonzero one switches on, so \b and \b1 set bold and \b0 clears it.
bool Interpreter::characterWord(QByteArrayView word, bool has, int value) {
    CharState& c = state().chars;
    const bool on = !has || value != 0;
    if (word == "b") {
        c.bold = on;
    } else if (word == "i") {
        c.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldash" || word == "uldashd" ||
               word == "uldashdd" || word == "uldb" || word == "ulth" || word == "ulw" ||
               word == "ulwave" || word == "ulhwave" || word == "ulldash" || word == "ulthd" ||
               word == "ulthdash" || word == "uldbwave" || word == "ululdbwave") {
        c.underline = on;
    } else if (word == "ulnone") {
        c.underline = false;
    } else if (word == "strike" || word == "striked") {
        c.strike = on;
    } else if (word == "super") {
        c.vertical = on ? 1 : 0;
    } else if (word == "sub") {
        c.vertical = on ? -1 : 0;
    } else if (word == "nosupersub") {
        c.vertical = 0;
    } else if (word == "f") {
        c.font = has ? value : -1;
    } else if (word == "fs") {
        // Sizes are capped at 3276 half-points; \fs0 or \fs with no parameter goes back to 24.
        c.size = has && value > 0 ? qMin(value, 3276) : 24;
    } else if (word == "cf") {
        c.foreground = has ? value : 0;
    } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
        c.background = has ? value : 0;
    } else if (word == "v") {
        c.hidden = on;
    } else if (word == "plain") {
        // \plain resets every property except the link, so a reset inside a hyperlink result stays
        // a link. The font goes back to the \deff font.
        const int link = c.link;
        c = CharState();
        c.font = defaultFont_;
        c.link = link;
    } else {
        return false;
    }
    return true;
}

// Applies a paragraph word to the group and returns false when the word is not one. Distances are
// stored in twips, as written.
bool Interpreter::paragraphWord(QByteArrayView word, bool has, int value) {
    ParaState& p = state().para;
    if (word == "pard") {
        // A label's own \pard must not take its paragraph out of a table.
        const quint8 level = p.level;
        p = ParaState();
        if (state().label) {
            p.level = level;
        }
    } else if (word == "ql") {
        p.align = 0;
    } else if (word == "qr") {
        p.align = 1;
    } else if (word == "qc") {
        p.align = 2;
    } else if (word == "qj" || word == "qd") {
        p.align = 3;
    } else if (word == "li" || word == "lin") {
        p.left = value;
    } else if (word == "ri" || word == "rin") {
        p.right = value;
    } else if (word == "fi") {
        p.first = value;
    } else if (word == "sb") {
        p.before = value;
    } else if (word == "sa") {
        p.after = value;
    } else if (word == "sl") {
        p.line = value;
    } else if (word == "slmult") {
        p.lineMultiple = !has || value != 0;
    } else if (word == "intbl") {
        // \intbl only says the paragraph is in a table, so it keeps a deeper level that \itap has
        // already set.
        if (p.level == 0) {
            p.level = 1;
        }
    } else if (word == "itap") {
        p.level = static_cast<quint8>(qBound(0, value, DocumentBuilder::maxTableLevel));
    } else {
        return false;
    }
    return true;
}

// Table words edit the row definition for the paragraph's level. The level is bounded to 1 or
// more, so words read outside a table edit level 1. \cell and \row hand the gathered text and the
// definition to the builder.
bool Interpreter::tableWord(QByteArrayView word, bool has, int value) {
    const int level =
        qBound(1, static_cast<int>(state().para.level), DocumentBuilder::maxTableLevel);
    RowDefinition& row = rowDefinitions_[level];
    if (word == "trowd") {
        row = RowDefinition();
        cellDefinition_ = CellDefinition();
    } else if (word == "cellx") {
        cellDefinition_.right = value;
        // Cells beyond maxColumns are dropped from the definition.
        if (row.cells.size() < static_cast<size_t>(DocumentBuilder::maxColumns)) {
            row.cells.push_back(cellDefinition_);
        }
        cellDefinition_ = CellDefinition();
        inBorderDefinition_ = false;
    } else if (word == "trleft") {
        row.left = value;
    } else if (word == "clmgf") {
        cellDefinition_.mergeFirst = true;
    } else if (word == "clmrg") {
        cellDefinition_.merged = true;
    } else if (word == "clvmgf") {
        cellDefinition_.verticalFirst = true;
    } else if (word == "clvmrg") {
        cellDefinition_.verticalMerged = true;
    } else if (word == "clcbpat") {
        if (value > 0 && value < static_cast<int>(colors_.size())) {
            cellDefinition_.background = colors_[value];
        }
    } else if (word.startsWith("clbrdr") || word.startsWith("trbrdr")) {
        inBorderDefinition_ = true;
    } else if (word.startsWith("brdr")) {
        // Only border style words count. "none", "nil", the table default, width and colour do not
        // by themselves make a border.
        if (inBorderDefinition_ && word != "brdrnone" && word != "brdrnil" && word != "brdrtbl" &&
            word != "brdrw" && word != "brdrcf") {
            row.borders = true;
        }
    } else if (word == "cell" || word == "nestcell") {
        flushRun();
        // \cell always ends a level-1 cell, while \nestcell ends a cell at the paragraph's level,
        // at least 2.
        const int cellLevel = word == "cell" ? 1 : qMax(2, static_cast<int>(state().para.level));
        builder_.cellEnd(blockFormat(state().para), cellLevel);
    } else if (word == "row" || word == "nestrow") {
        flushRun();
        const int rowLevel = word == "row" ? 1 : qMax(2, static_cast<int>(state().para.level));
        builder_.rowEnd(rowDefinitions_[qMin(rowLevel, DocumentBuilder::maxTableLevel)], rowLevel);
    } else {
        return false;
    }
    Q_UNUSED(has);
    return true;
}

// Words that are not picture words are ignored inside a picture.
void Interpreter::pictureWord(QByteArrayView word, int value) {
    if (word == "pngblip") {
        picture_.kind = Picture::Png;
    } else if (word == "jpegblip") {
        picture_.kind = Picture::Jpeg;
    } else if (word == "wmetafile" || word == "emfblip" || word == "pmmetafile" ||
               word == "macpict") {
        picture_.kind = Picture::Metafile;
    } else if (word == "dibitmap" || word == "wbitmap") {
        picture_.kind = Picture::Bitmap;
    } else if (word == "picw") {
        picture_.width = value;
    } else if (word == "pich") {
        picture_.height = value;
    } else if (word == "picwgoal") {
        picture_.goalWidth = value;
    } else if (word == "pichgoal") {
        picture_.goalHeight = value;
    } else if (word == "picscalex") {
        picture_.scaleX = value;
    } else if (word == "picscaley") {
        picture_.scaleY = value;
    }
}

void Interpreter::controlWord(const Token& token) {
    const QByteArrayView word = token.name;
    const bool has = token.hasParameter;
    const int value = token.parameter;
    const bool optional = optionalPending_;
    if (starredWord_) {
        return;
    }
    if (word.isEmpty()) {
        // A \* with no word after it marks a group to skip, except the root.
        if (optional && stack_.size() > 1) {
            skipCurrentGroup();
        }
        return;
    }
    if (beginDestination(word, optional)) {
        return;
    }
    GroupState& s = state();
    switch (s.destination) {
        case Destination::FontTable:
            if (word == "f") {
                fontEntry_ = value;
                // Indexing creates the entry, so a font with no charset or name still exists and
                // can be looked up.
                fonts_[fontEntry_];
            } else if (word == "fcharset" && fontEntry_ >= 0) {
                fonts_[fontEntry_].charset = value;
            } else if (word == "cpg" && fontEntry_ >= 0) {
                fonts_[fontEntry_].codePage = value;
            }
            return;
        case Destination::ColorTable:
            if (word == "red" || word == "green" || word == "blue") {
                // Components outside 0..255 are clamped.
                const int v = qBound(0, value, 255);
                if (word == "red") {
                    colorEntry_.setRed(v);
                } else if (word == "green") {
                    colorEntry_.setGreen(v);
                } else {
                    colorEntry_.setBlue(v);
                }
                colorEntrySet_ = true;
            }
            return;
        case Destination::Picture:
            pictureWord(word, value);
            return;
        case Destination::FieldInstruction:
            if (word == "u") {
                unicode(value);
            } else if (word == "uc") {
                // The skip count is bounded to what the quint8 field holds.
                s.skipAfterUnicode = static_cast<quint8>(qBound(0, value, 255));
            }
            return;
        case Destination::Upr:
            return;
        case Destination::Text:
            break;
    }
    if (word == "u") {
        unicode(value);
        return;
    }
    if (word == "uc") {
        s.skipAfterUnicode = static_cast<quint8>(qBound(0, value, 255));
        return;
    }
    if (characterWord(word, has, value)) {
        return;
    }
    if (word == "par" || word == "sect" || word == "page") {
        paragraphEnd();
        return;
    }
    if (paragraphWord(word, has, value) || tableWord(word, has, value)) {
        return;
    }
    static const std::pair<QByteArrayView, char16_t> characters[] = {
        {"line", u'\u2028'},    {"tab", u'\t'},           {"emdash", u'\u2014'},
        {"endash", u'\u2013'},  {"bullet", u'\u2022'},    {"lquote", u'\u2018'},
        {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
        {"emspace", u'\u2003'}, {"enspace", u'\u2002'},   {"qmspace", u'\u2005'},
        {"zwj", u'\u200D'},     {"zwnj", u'\u200C'},      {"zwbo", u'\u200B'},
    };
    for (const auto& [name, character] : characters) {
        if (word == name) {
            specialCharacter(character);
            return;
        }
    }
    if (word == "ansicpg") {
        if (has && value > 0) {
            documentCodePage_ = value;
        }
    } else if (word == "ansi") {
        documentCodePage_ = 1252;
    } else if (word == "mac") {
        documentCodePage_ = 10000;
    } else if (word == "pc") {
        documentCodePage_ = 437;
    } else if (word == "pca") {
        documentCodePage_ = 850;
    } else if (word == "deff") {
        defaultFont_ = value;
        // The root group takes the default font only when no \f has set one.
        if (stack_.size() == 1 && state().chars.font < 0) {
            state().chars.font = value;
        }
    }
}

// A light grey image with a darker one-pixel edge. An image that cannot be allocated comes back
// null.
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

// Adds a picture to the document as an image resource and places it at the given table level. Only
// PNG and JPEG data are decoded; anything else shows as a grey box.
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
        // The size comes from the header, so an image over maxPicturePixels is never decoded.
        if (size.isValid() && qint64(size.width()) * size.height() <= maxPicturePixels) {
            image = reader.read();
        }
    }
    // The size it shows at: the goal size when given, else its own.
    qreal width = 0;
    qreal height = 0;
    if (picture.goalWidth > 0 && picture.goalHeight > 0) {
        width = twipsToPixels(picture.goalWidth);
        height = twipsToPixels(picture.goalHeight);
    } else if (!image.isNull()) {
        width = image.width();
        height = image.height();
    } else if (picture.width > 0 && picture.height > 0) {
        if (picture.kind == Picture::Metafile) {
            // 2540 hundredths of a millimetre make one inch, so 2540 gives 96 px.
            width = picture.width * 96.0 / 2540.0;  // hundredths of a millimetre
            height = picture.height * 96.0 / 2540.0;
        } else {
            width = picture.width;
            height = picture.height;
        }
    }
    // For example, a goal of 1500 by 750 twips gives 100 by 50 px, and a 50 percent scale makes
    // that 50 by 25. Scales are bounded to 1..1000 percent.
    width = width * qBound(1, picture.scaleX, 1000) / 100.0;
    height = height * qBound(1, picture.scaleY, 1000) / 100.0;
    if (width < 1 || height < 1) {
        width = height = 32;
    }
    // Each side is capped on its own, so a very long picture loses its aspect ratio.
    width = qMin<qreal>(width, maxPictureSide);
    height = qMin<qreal>(height, maxPictureSide);

    QString name;
    if (!image.isNull()) {
        // The counter gives each decoded picture a name of its own.
        name = u"rtf-picture:%1"_s.arg(++pictures_);
        document_->addResource(QTextDocument::ImageResource, QUrl(name), image);
    } else {
        // Pictures we cannot draw (metafiles, damaged data) show as a grey box of their size.
        const std::pair<int, int> key(qRound(width), qRound(height));
        auto it = placeholders_.find(key);
        if (it == placeholders_.end()) {
            const QString placeholderName =
                u"rtf-placeholder:%1x%2"_s.arg(key.first).arg(key.second);
            document_->addResource(QTextDocument::ImageResource, QUrl(placeholderName),
                                   placeholder(QSize(qMax(key.first, 1), qMax(key.second, 1))));
            it = placeholders_.emplace(key, placeholderName).first;
        }
        name = it->second;
    }
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    // The text before the picture is flushed first so that it stays in front of the image.
    flushRun();
    builder_.image(format, level);
}

// Plain text of a frame's children, appended to `out`; inside a table cell, paragraphs are
// joined by `separator`.
void appendFrameText(QString& out, QTextFrame* frame, QChar separator);

// An empty block flagged with TableAnchorProperty. It belongs to the document's structure, not its
// text, so plain text leaves it out.
bool isTableAnchor(const QTextBlock& block) {
    return block.length() == 1 && block.blockFormat().boolProperty(TableAnchorProperty);
}

// Line breaks become '\n', and no-break spaces become plain spaces.
QString blockText(const QTextBlock& block) {
    QString text = block.text();
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

// Writes a table row by row, one line per row, with a tab before every cell after the first. Cells
// covered by a merge still get their tab, so the columns line up. A cell's paragraphs and nested
// tables are joined by spaces, and the cell's trailing blanks are cut.
void appendTableText(QString& out, QTextTable* table) {
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (c > 0) {
                out += u'\t';
            }
            if (cell.row() != r || cell.column() != c) {
                continue;  // covered by a merged cell
            }
            QString text;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextTable* nested = qobject_cast<QTextTable*>(it.currentFrame())) {
                    QString inner;
                    appendTableText(inner, nested);
                    // A nested table is flattened to one line: simplified() turns its tabs and
                    // line ends into single spaces.
                    text += inner.simplified() + u' ';
                } else if (it.currentFrame()) {
                    appendFrameText(text, it.currentFrame(), u' ');
                } else if (!isTableAnchor(it.currentBlock())) {
                    QString line = blockText(it.currentBlock());
                    line.replace(u'\n', u' ');
                    text += line + u' ';
                }
            }
            while (!text.isEmpty() && text.back().isSpace()) {
                text.chop(1);
            }
            out += text;
        }
        out += u'\n';
    }
}

// Recurses through nested frames, writing tables with appendTableText and following every other
// block with `separator`.
void appendFrameText(QString& out, QTextFrame* frame, QChar separator) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextTable* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            appendTableText(out, table);
        } else if (it.currentFrame()) {
            appendFrameText(out, it.currentFrame(), separator);
        } else if (!isTableAnchor(it.currentBlock())) {
            out += blockText(it.currentBlock());
            out += separator;
        }
    }
}

}  // namespace

// Fills `document` from RTF bytes. Undo is off while it is built and then set back as it was.
// Bytes that do not look like RTF leave the document empty, and reading starts at the first brace.
void readRtf(QByteArrayView bytes, QTextDocument* document) {
    document->clear();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    if (looksLikeRtf(bytes)) {
        Interpreter interpreter(bytes.sliced(bytes.indexOf('{')), document);
        interpreter.run();
    }
    document->setUndoRedoEnabled(undo);
}

std::unique_ptr<QTextDocument> readRtf(QByteArrayView bytes) {
    auto document = std::make_unique<QTextDocument>();
    readRtf(bytes, document.get());
    return document;
}

// A file that cannot be opened is read as no bytes.
std::unique_ptr<QTextDocument> readRtfFile(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    return readRtf(bytes);
}

QString plainText(const QTextDocument& document) {
    QString out;
    // The newline separator puts each paragraph outside tables on a line of its own.
    appendFrameText(out, document.rootFrame(), u'\n');
    // The root frame always ends with a block; its line end is no paragraph of the document.
    if (out.endsWith(u'\n')) {
        out.chop(1);
    }
    return out;
}

}  // namespace orvane::rtf
