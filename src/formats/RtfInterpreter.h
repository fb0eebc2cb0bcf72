// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

// The RTF reader's interpreter, spread over files by job: RtfDestinations.cpp (the token loop,
// groups and destinations), RtfFormattingWords.cpp (character, paragraph, border and table
// words), RtfTextRuns.cpp (text gathered into runs and paragraphs), RtfTextFormats.cpp (the
// state as the text engine's formats) and RtfPictures.cpp. Only those files and RtfReader.cpp
// include this header.

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "formats/RtfCodePages.h"
#include "formats/RtfControlWords.h"
#include "formats/RtfDecorationMarks.h"
#include "formats/RtfDocumentBuilder.h"
#include "formats/RtfTokenizer.h"

class QTextDocument;

namespace orvane::rtf {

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

// The page of a font whose bytes are glyph numbers we read as characters, 0 for any other.
int symbolFontPage(const QString& name);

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
    GroupState& state() { return stack_.back(); }
    int contentLevel() const { return stack_.back().para.level; }

    // The token loop and the destinations (RtfDestinations.cpp).
    bool build(const QDeadlineTimer& deadline, bool shortSteps);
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
    void specialCharacter(char16_t character);
    bool beginDestination(W id, bool optional);

    // The character, paragraph, border and table words (RtfFormattingWords.cpp).
    bool characterWord(W id, bool has, int value);
    bool paragraphWord(W id, bool has, int value);
    bool tableWord(W id, int value);
    bool borderWord(const WordInfo& word, int value);

    // Text runs (RtfTextRuns.cpp): bytes wait for their decoder, decoded text waits for a
    // format change.
    int codePage() const;
    void appendBytes(QByteArrayView bytes);
    void appendPrintable(QByteArrayView bytes);
    void appendText(QStringView text);
    void startRun();
    void flushBytes();
    void flushRun();
    void paragraphEnd(QTextFormat::PageBreakFlags pageBreak = QTextFormat::PageBreak_Auto);

    // The text engine's formats of the state (RtfTextFormats.cpp).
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
    CellBorder cellBorder(const ParaState::Border& border) const;

    // Pictures (RtfPictures.cpp).
    void pictureWord(W id, int value);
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

}  // namespace orvane::rtf
