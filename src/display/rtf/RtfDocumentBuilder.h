#pragma once

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>

#include <memory>
#include <vector>

class QTextDocument;
class QTextTable;

namespace orvane::rtf {

// One cell boundary of a table row definition (\cellxN with the cell words before it).
struct CellDefinition {
    int right = 0;                // right edge, twips from the row's left
    bool mergeFirst = false;      // \clmgf
    bool merged = false;          // \clmrg
    bool verticalFirst = false;   // \clvmgf
    bool verticalMerged = false;  // \clvmrg
    QColor background;            // \clcbpatN
};

// Marks the empty block that Qt keeps before a table standing first in its frame (the start of
// the document or of a cell): it is no paragraph of the document.
constexpr int TableAnchorProperty = QTextFormat::UserProperty + 1;

struct RowDefinition {
    std::vector<CellDefinition> cells;
    int left = 0;  // \trleftN
    bool borders = false;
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

    // `level` is the table nesting level of the paragraph the content belongs to (0: none).
    void text(const QString& text, const QTextCharFormat& format, int level);
    void image(const QTextImageFormat& format, int level);
    void paragraphEnd(const QTextBlockFormat& block, const QTextCharFormat& format, int level);
    void cellEnd(const QTextBlockFormat& block, int level);
    void rowEnd(const RowDefinition& row, int level);
    // Writes any table still open and gives the last paragraph its format.
    void finish(const QTextBlockFormat& block);

    struct Table;

private:
    void enterLevel(int level);
    void closeTable();

    QTextCursor cursor_;
    std::vector<std::unique_ptr<Table>> open_;  // open tables, outermost first
    bool blockHasContent_ = false;
    bool paragraphEnded_ = false;  // the cursor stands in the empty block a \par opened
};

}  // namespace orvane::rtf
