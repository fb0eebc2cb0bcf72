// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QColor>
#include <QString>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>
#include <array>

#include <memory>
#include <vector>

class QTextDocument;
class QTextTable;

namespace orvane::rtf {

// One side's line of a cell (\clbrdrb with the border words after it).
struct CellBorder {
    quint8 style = 0;  // a BorderStyle, 0 for none
    qreal width = 0;   // document pixels
    QColor colour;
    bool operator==(const CellBorder&) const = default;
};

// One cell boundary of a table row definition (\cellxN with the cell words before it).
struct CellDefinition {
    int right = 0;                        // right edge, twips from the row's left
    bool mergeFirst = false;              // \clmgf
    bool merged = false;                  // \clmrg
    bool verticalFirst = false;           // \clvmgf
    bool verticalMerged = false;          // \clvmrg
    QColor background;                    // \clcbpatN
    std::array<CellBorder, 4> borders{};  // by BorderSide
};

// Marks the empty block that Qt keeps before a table standing first in its frame (the start of
// the document or of a cell): it is no paragraph of the document.
constexpr int TableAnchorProperty = QTextFormat::UserProperty + 1;

// Marks a block that goes on with the paragraph of the block before it: a very long paragraph
// is written as blocks of at most `DocumentBuilder::maxBlockCharacters`, since the text engine
// lays a block out all at once. The value tells what stood at the cut.
constexpr int ContinuationProperty = QTextFormat::UserProperty + 3;
enum Continuation { ContinuesAfterLineBreak = 1, ContinuesOnTheLine = 2 };

// Marks a block (as its QTextBlock::userState) that holds several paragraphs, each ended by a
// line separator but the last: paragraphs of one plain format that a block draws exactly as
// blocks of their own would be drawn are written as one block, since the text engine takes
// time for every block. Such a block holds no line break of its own; every line separator in
// it ends a paragraph.
constexpr int JoinedParagraphsState = 0x4a6f696e;

// True when `block` holds several paragraphs joined by line separators.
inline bool joinsParagraphs(const QTextBlock& block) {
    return block.userState() == JoinedParagraphsState;
}

// Whether paragraphs are joined into blocks (on by default): a switch for tests that compare
// the two ways of writing a document.
void setJoiningParagraphs(bool on);
bool joiningParagraphs();

// Holds a well-mixed key of the reader's own state in every format it makes. The text engine
// finds a format among those it holds by a hash that adds up the hashes of the format's
// properties, and gives every font family list the same one: formats that differ only in such
// ways (many fonts, colours traded between foreground and background, indents traded between
// left and right, tables of as many columns) would share one hash, and each insertion would be
// compared with all of them.
constexpr int FormatKeyProperty = QTextFormat::UserProperty + 2;

// Adds `value` to the key `key`, well mixed.
inline quint64 mixFormatKey(quint64 key, qint64 value) {
    quint64 x =
        key ^ (static_cast<quint64>(value) + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2));
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Sets the key property of `format` from `key`.
inline void setFormatKey(QTextFormat& format, quint64 key) {
    format.setProperty(FormatKeyProperty,
                       static_cast<int>(static_cast<quint32>(key ^ (key >> 32))));
}

struct RowDefinition {
    std::vector<CellDefinition> cells;
    int left = 0;  // \trleftN
    bool borders = false;
    // Used by an earlier row, and neither begun again (\trowd) nor added to since: the cells it
    // names beyond those the row holds make no columns of their own then.
    bool repeated = false;
};

// Builds a QTextDocument from the interpreter's stream of runs, paragraph ends and table
// marks. Text outside tables goes straight into the document; a table is gathered until it ends
// and then written in one go, because growing a QTextTable row by row costs time in proportion
// to its size for every row.
class DocumentBuilder {
public:
    explicit DocumentBuilder(QTextDocument* document);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    static constexpr int maxTableLevel = 16;
    static constexpr int maxColumns = 256;
    // Long tables are written as blocks of about this many rows, each a table of its own.
    static constexpr int rowsPerBlock = 64;
    // Longer paragraphs outside tables are cut into blocks of at most this many characters
    // (at a line break or a blank in their second half where there is one) and runs.
    static constexpr int maxBlockCharacters = 10000;
    static constexpr int maxBlockRuns = 1000;
    // Paragraphs joined into one block at most (see JoinedParagraphsState).
    static constexpr int maxJoinedParagraphs = 64;

    // `level` is the table nesting level of the paragraph the content belongs to (0: none).
    void text(const QString& text, const QTextCharFormat& format, int level);
    void image(const QTextImageFormat& format, int level);
    void paragraphEnd(const QTextBlockFormat& block, const QTextCharFormat& format, int level);
    void cellEnd(const QTextBlockFormat& block, int level);
    void rowEnd(const RowDefinition& row, int level);
    // The row blocks of long tables written so far while their tables were still being read.
    qint64 tableBlocksWritten() const { return tableBlocksWritten_; }
    // The paragraphs of the body ended so far.
    qint64 paragraphsEnded() const { return paragraphsEnded_; }
    // True when the body's current paragraph has content (outside tables).
    bool paragraphOpen() const { return open_.empty() && blockHasContent_; }
    // Writes what is still gathered into the document: before anything else reads it.
    void flush() { flushGathered(); }
    // Goes on after something else may have read the document: the formats of the cursor's
    // block are read from it again.
    void resume() {
        flushGathered();
        // (While a join is pending, the open paragraph is still gathered: nothing read it.)
        if (pendingJoin_ < 0) {
            tracked_ = false;
        }
    }
    // Writes any table still open and gives the last paragraph its format.
    void finish(const QTextBlockFormat& block);

    struct Table;

private:
    void enterLevel(int level);
    void closeTable();
    // Writes the row blocks of the body's table that no later row can change.
    void writeCompleteBlocks();
    // Before the first block of a table in the body.
    void startBodyTable();
    // Inserts a run into the body, cutting the block where it grows too long.
    void insertBody(QStringView text, const QTextCharFormat& format);
    // What the builder knows of a paragraph just begun after a paragraph end, with
    // `charFormat`: in a block of its own, or joined to the one before.
    void beginParagraph(const QTextCharFormat& charFormat, bool joined);
    // Settles whether the open paragraph joins the block of the one before, when that is still
    // open: the separator between them stays a line separator only with `join`.
    void settleJoin(bool join);
    // True when a paragraph of this format may share a block with others of it: nothing of
    // the format is drawn or laid out per block but for every line.
    bool joinableFormat(const QTextBlockFormat& format);
    void gather(QStringView text, const QTextCharFormat& format);
    // Gives the paragraph the cursor ends, in all its blocks, its format.
    void formatParagraph(const QTextBlockFormat& block);
    // Reads the formats of the cursor's block back from the document when they are not known.
    void track();
    void insertText(const QString& text, const QTextCharFormat& format);
    // Inserts the gathered runs and paragraph ends (all but a join not settled yet and what
    // follows it).
    void flushGathered();
    // Inserts them once there are many: the time a step of the build takes is the time of its
    // insertions, and a step ends when its deadline has passed.
    void flushGatheredWhenLong() {
        if (gathered_.size() >= maxGathered) {
            flushGathered();
        }
    }
    static constexpr qsizetype maxGathered = 2048;

    QTextCursor cursor_;
    std::vector<std::unique_ptr<Table>> open_;  // open tables, outermost first
    bool blockHasContent_ = false;
    bool paragraphEnded_ = false;    // the cursor stands in the empty block a \par opened
    qsizetype blockLength_ = 0;      // characters in the cursor's block
    int blockRuns_ = 0;              // runs in the cursor's block
    int blockParagraphs_ = 1;        // paragraphs in the cursor's block
    qsizetype paragraphLength_ = 0;  // characters of the open paragraph
    int paragraphRuns_ = 0;          // runs of the open paragraph
    // The open paragraph holds no line break, picture or right-to-left text so far: it may
    // share a block with others.
    bool paragraphJoinable_ = true;
    std::vector<Continuation> pieces_;  // how each block of the open paragraph after its first
                                        // goes on from the one before
    // The formats of the cursor's block in the body, kept here while `tracked_`, so that a
    // paragraph mark changes a format only when it differs and a new block is inserted with
    // the formats it takes without asking the document: each question costs a search through
    // the whole document, and a file of tiny paragraphs asks three for each.
    qint64 tableBlocksWritten_ = 0;
    qint64 paragraphsEnded_ = 0;
    bool tracked_ = false;
    QTextBlockFormat blockFormat_;
    QTextCharFormat blockCharFormat_;   // of the open paragraph (as its block's would be)
    QTextCharFormat ownCharFormat_;     // of the cursor's block, whatever paragraphs it joins
    QTextCharFormat cursorCharFormat_;  // what the cursor's char format is (the last
                                        // character's, or the block's when it is empty)
    bool blockEmpty_ = true;
    // Runs and the ends of paragraphs that keep the formats of the one before, gathered and
    // inserted in one go (paragraph ends as paragraph or line separators): the text engine
    // then looks up the formats once for every run, not for every paragraph of a long run of
    // small ones. The tracked formats above already say what the document will hold.
    QString gathered_;
    std::vector<std::pair<qsizetype, QTextCharFormat>> gatheredRuns_;  // where each run begins
    // The line separator in `gathered_` that ends the paragraph before the open one, when the
    // open one may still join its block (-1: none). Whether it does is known at the open
    // one's end; until then it and what follows stay gathered, so that the document comes out
    // the same whatever steps it is built in.
    qsizetype pendingJoin_ = -1;
    // Where in `gathered_` a block's first join is: the block is marked once written.
    std::vector<qsizetype> gatheredMarks_;
    QTextBlockFormat checkedFormat_;  // the last format joinableFormat looked at, and its answer
    bool checkedJoinable_ = false;
    bool checked_ = false;
};

}  // namespace orvane::rtf
