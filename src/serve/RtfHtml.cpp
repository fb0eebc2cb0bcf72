// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "serve/RtfHtml.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include "formats/RtfDecorationMarks.h"
#include "formats/RtfDocumentBuilder.h"
#include "formats/RtfPlainText.h"
#include "platform/HtmlEscape.h"

namespace orvane::rtf {

namespace {

// Whole values are written without decimals and others with one: 12 gives "12px", and 1.5 gives
// "1.5px".
QString px(qreal value) {
    return QString::number(value, 'f', value == qRound(value) ? 0 : 1) + u"px";
}

QString colour(const QColor& c) {
    // An opaque colour is written as "#rrggbb". Any other is written as rgba with the alpha at two
    // places, so an alpha of 128 gives about 0.50.
    if (c.alpha() == 255) {
        return c.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 2));
}

// A font name as a CSS string can hold it: letters, digits, blanks, hyphens and underscores.
QString cleanFamily(const QString& family) {
    // Quotes, semicolons and other punctuation are dropped. "Times New Roman;" becomes "Times New
    // Roman", so the name cannot end the quoted CSS string it is put into.
    QString out;
    for (const QChar c : family) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') {
            out += c;
        }
    }
    return out.trimmed();
}

QString lineStyle(int style) {
    // Maps the reader's border codes to CSS. Any code not listed, including single, is drawn
    // solid.
    switch (style) {
        case BorderDouble:
            return QStringLiteral("double");
        case BorderDotted:
            return QStringLiteral("dotted");
        case BorderDashed:
            return QStringLiteral("dashed");
        default:
            return QStringLiteral("solid");
    }
}

QString frameLineStyle(QTextFrameFormat::BorderStyle style) {
    // CSS has no dot-dash lines, so both dot-dash styles are drawn dashed. Unknown styles are
    // drawn solid.
    switch (style) {
        case QTextFrameFormat::BorderStyle_None:
            return QStringLiteral("none");
        case QTextFrameFormat::BorderStyle_Dotted:
            return QStringLiteral("dotted");
        case QTextFrameFormat::BorderStyle_Dashed:
        case QTextFrameFormat::BorderStyle_DotDash:
        case QTextFrameFormat::BorderStyle_DotDotDash:
            return QStringLiteral("dashed");
        case QTextFrameFormat::BorderStyle_Double:
            return QStringLiteral("double");
        case QTextFrameFormat::BorderStyle_Groove:
            return QStringLiteral("groove");
        case QTextFrameFormat::BorderStyle_Ridge:
            return QStringLiteral("ridge");
        case QTextFrameFormat::BorderStyle_Inset:
            return QStringLiteral("inset");
        case QTextFrameFormat::BorderStyle_Outset:
            return QStringLiteral("outset");
        default:
            return QStringLiteral("solid");
    }
}

bool isTableAnchor(const QTextBlock& block) {
    // Length 1 means the block holds only its separator, so such a block is an empty placeholder
    // marked by the reader.
    return block.length() == 1 && block.blockFormat().boolProperty(TableAnchorProperty);
}

QString charStyle(const QTextCharFormat& f) {
    QString s;
    // Families that clean to nothing are left out. With none left, no font-family is written and
    // the page's font applies.
    const QStringList families = f.fontFamilies().toStringList();
    QStringList cleaned;
    for (const QString& family : families) {
        const QString name = cleanFamily(family);
        if (!name.isEmpty()) {
            cleaned << u'"' + name + u'"';
        }
    }
    if (!cleaned.isEmpty()) {
        s += u"font-family:" + cleaned.join(u',') + u";";
    }
    // Size and weight are written only when the format sets them, so a run without them inherits
    // from its paragraph element.
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) {
        s += u"font-size:" + QString::number(f.fontPointSize(), 'f', 1) + u"pt;";
    }
    if (f.hasProperty(QTextFormat::FontWeight)) {
        // A weight of 600 or more is bold and anything lower is normal, so a weight of 500 shows
        // as normal.
        s += f.fontWeight() >= 600 ? QStringLiteral("font-weight:bold;")
                                   : QStringLiteral("font-weight:normal;");
    }
    if (f.fontItalic()) {
        s += u"font-style:italic;";
    }
    QStringList lines;
    if (f.fontUnderline()) {
        lines << QStringLiteral("underline");
    }
    if (f.fontStrikeOut()) {
        lines << QStringLiteral("line-through");
    }
    if (f.fontOverline()) {
        lines << QStringLiteral("overline");
    }
    if (!lines.isEmpty()) {
        s += u"text-decoration:" + lines.join(u' ') + u";";
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
        s += u"color:" + colour(f.foreground().color()) + u";";
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
        s += u"background-color:" + colour(f.background().color()) + u";";
    }
    switch (f.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            s += u"vertical-align:super;font-size:smaller;";
            break;
        case QTextCharFormat::AlignSubScript:
            s += u"vertical-align:sub;font-size:smaller;";
            break;
        default:
            break;
    }
    if (f.hasProperty(QTextFormat::FontCapitalization)) {
        if (f.fontCapitalization() == QFont::AllUppercase) {
            s += u"text-transform:uppercase;";
        } else if (f.fontCapitalization() == QFont::SmallCaps) {
            s += u"font-variant:small-caps;";
        }
    }
    // Only absolute spacing is written, in pixels. Percentage spacing has no direct CSS form here
    // and is left out.
    if (f.hasProperty(QTextFormat::FontLetterSpacing) &&
        f.fontLetterSpacingType() == QFont::AbsoluteSpacing && f.fontLetterSpacing() != 0) {
        s += u"letter-spacing:" + px(f.fontLetterSpacing()) + u";";
    }
    return s;
}

class Writer {
public:
    // Holds references to the document and options, so both must outlive the writer. toHtml uses
    // one writer for a single write() call.
    Writer(const QTextDocument& document, const HtmlOptions& options)
        : document_(document), options_(options) {}

    QString write() {
        // Runs through the whole tree, then closes any box or list the last block left open, so
        // every opened element is closed in the output.
        frame(document_.rootFrame());
        closeBox();
        closeList();
        return out_;
    }

private:
    void frame(QTextFrame* f) {
        for (QTextFrame::iterator it = f->begin(); !it.atEnd(); ++it) {
            // A table or child frame cannot sit inside a bordered box or a list, so both are
            // closed before it and again after a child frame's content. A following block then
            // opens its own.
            if (QTextTable* table = qobject_cast<QTextTable*>(it.currentFrame())) {
                closeBox();
                closeList();
                writeTable(table);
            } else if (it.currentFrame() != nullptr) {
                closeBox();
                closeList();
                out_ += u"<div>";
                frame(it.currentFrame());
                closeBox();
                closeList();
                out_ += u"</div>";
            } else {
                block(it.currentBlock());
            }
        }
    }

    // --- paragraphs ---

    // The borders of a block: the property the reader sets, its sides in the order top, left,
    // bottom, right, each style, width and space (hundredths of a pixel) and colour.
    static QList<int> bordersOf(const QTextBlockFormat& format) {
        // A list that is not exactly four sides of BorderFields values each is treated as no
        // borders, so the field reads below never go past its end.
        if (!format.hasProperty(ParagraphBordersProperty)) {
            return {};
        }
        const QList<int> list = format.property(ParagraphBordersProperty).value<QList<int>>();
        return list.size() == 4 * BorderFields ? list : QList<int>();
    }

    // Bordered paragraphs that follow each other with the same borders stand in one box, as
    // the viewer draws them.
    void openBox(const QList<int>& borders, const QTextBlockFormat& format) {
        // (Two empty lists are compared apart: QList's comparison hands their null data to
        // memcmp.)
        if (borders.isEmpty() ? box_.isEmpty() : borders == box_) {
            return;
        }
        closeBox();
        if (borders.isEmpty()) {
            return;
        }
        box_ = borders;
        QString style;
        static const char16_t* const sides[] = {u"top", u"left", u"bottom", u"right"};
        for (int side = 0; side < 4; ++side) {
            // Each side's fields are, in order: style, width, space and colour. Width and space
            // are in hundredths of a pixel.
            const int* field = borders.constData() + side * BorderFields;
            const QString name = QString::fromUtf16(sides[side]);
            if (field[0] == BorderNone) {
                continue;
            }
            // A width under one pixel is drawn as 1px. For example, 50 (0.5px) becomes 1px, while
            // 250 becomes 2.5px.
            style += u"border-" + name + u':' + px(qMax(1.0, field[1] / 100.0)) + u' ' +
                     lineStyle(field[0]) + u' ' + colour(QColor::fromRgb(QRgb(field[3]))) + u';';
            style += u"padding-" + name + u':' + px(field[2] / 100.0) + u';';
        }
        if (format.background().style() != Qt::NoBrush) {
            style += u"background-color:" + colour(format.background().color()) + u';';
        }
        out_ += u"<div class=\"box\" style=\"";
        appendHtmlEscaped(out_, style);
        out_ += u"\">";
    }

    void closeBox() {
        if (!box_.isEmpty()) {
            out_ += u"</div>";
            box_.clear();
        }
    }

    void openList(QTextList* list) {
        // Consecutive items of the same QTextList stay in one list element. A change of list, or a
        // block outside any list, closes it.
        if (list == list_) {
            return;
        }
        closeList();
        if (list == nullptr) {
            return;
        }
        list_ = list;
        const QTextListFormat format = list->format();
        QString type;
        bool ordered = true;
        switch (format.style()) {
            case QTextListFormat::ListDisc:
                // Only disc, circle and square give an unordered list. Every other style,
                // including unknown ones, is an ordered list, decimal by default.
                type = QStringLiteral("disc"), ordered = false;
                break;
            case QTextListFormat::ListCircle:
                type = QStringLiteral("circle"), ordered = false;
                break;
            case QTextListFormat::ListSquare:
                type = QStringLiteral("square"), ordered = false;
                break;
            case QTextListFormat::ListLowerAlpha:
                type = QStringLiteral("lower-alpha");
                break;
            case QTextListFormat::ListUpperAlpha:
                type = QStringLiteral("upper-alpha");
                break;
            case QTextListFormat::ListLowerRoman:
                type = QStringLiteral("lower-roman");
                break;
            case QTextListFormat::ListUpperRoman:
                type = QStringLiteral("upper-roman");
                break;
            default:
                type = QStringLiteral("decimal");
                break;
        }
        listTag_ = ordered ? QStringLiteral("ol") : QStringLiteral("ul");
        out_ += u'<' + listTag_ + u" style=\"list-style-type:" + type + u"\">";
    }

    void closeList() {
        if (list_ != nullptr) {
            out_ += u"</" + listTag_ + u'>';
            list_ = nullptr;
        }
    }

    QString blockStyle(const QTextBlockFormat& f, const QList<int>& borders) const {
        QString s;
        switch (f.alignment() & Qt::AlignHorizontal_Mask) {
            case Qt::AlignRight:
                s += u"text-align:right;";
                break;
            case Qt::AlignHCenter:
                s += u"text-align:center;";
                break;
            case Qt::AlignJustify:
                s += u"text-align:justify;";
                break;
            default:
                break;
        }
        // The lines and their space lie inside the margins the reader gives: the box draws them.
        std::array<qreal, 4> room{};  // top, left, bottom, right
        if (!borders.isEmpty()) {
            for (int side = 0; side < 4; ++side) {
                const int* field = borders.constData() + side * BorderFields;
                if (field[0] != BorderNone) {
                    // A bordered side's room is width plus space. For example, a top margin of 10
                    // with width 100 and space 400 leaves 10 - 5 = 5px of margin, and the result
                    // is never below zero.
                    room[size_t(side)] = (field[1] + field[2]) / 100.0;
                }
            }
        }
        const qreal top = qMax<qreal>(0, f.topMargin() - room[0]);
        const qreal bottom = qMax<qreal>(0, f.bottomMargin() - room[2]);
        const qreal left =
            qMax<qreal>(0, f.leftMargin() - room[1]) + f.indent() * document_.indentWidth();
        const qreal right = qMax<qreal>(0, f.rightMargin() - room[3]);
        s += u"margin:" + px(top) + u' ' + px(right) + u' ' + px(bottom) + u' ' + px(left) + u';';
        if (f.textIndent() != 0) {
            s += u"text-indent:" + px(f.textIndent()) + u';';
        }
        // A bordered paragraph's background is painted by its box, so it is written here only for
        // unbordered ones.
        if (borders.isEmpty() && f.background().style() != Qt::NoBrush) {
            s += u"background-color:" + colour(f.background().color()) + u';';
        }
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            s += u"break-before:page;";
        }
        if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() > 0) {
            // A proportional height is a percentage, written as a factor of 1.2. For example, 150
            // gives 1.80.
            s += u"line-height:" + QString::number(f.lineHeight() / 100.0 * 1.2, 'f', 2) + u';';
        } else if (f.lineHeightType() == QTextBlockFormat::FixedHeight && f.lineHeight() > 0) {
            s += u"line-height:" + px(f.lineHeight()) + u';';
        } else if (f.lineHeightType() == QTextBlockFormat::MinimumHeight && f.lineHeight() > 0) {
            s += u"min-height:" + px(f.lineHeight()) + u';';
        }
        return s;
    }

    void block(const QTextBlock& b) {
        // The paragraphs are fetched even for a table anchor, so paragraph_ still advances by
        // their count and the anchor numbers of later paragraphs stay aligned.
        const QList<BlockParagraph> paragraphs = blockParagraphs(b);
        if (isTableAnchor(b)) {
            paragraph_ += paragraphs.size();
            return;
        }
        const QTextBlockFormat format = b.blockFormat();
        const QList<int> borders = bordersOf(format);
        // Lists and boxes do not nest: an item of a list stands without its box.
        if (b.textList() != nullptr) {
            closeBox();
            openList(b.textList());
        } else {
            closeList();
            openBox(borders, format);
        }
        const QString style = blockStyle(format, borders);
        const bool joined = joinsParagraphs(b);
        // A very long paragraph is written as blocks that go on with the one before: they
        // stand in one element.
        const QVariant continues = format.property(ContinuationProperty);
        // Continuing needs the previous element still open. A continuation block after a closed
        // element starts a new element of its own.
        const bool goesOn = continues.isValid() && open_;
        const QTextBlock next = b.next();
        // A joined block never leaves its last element open for the next block.
        const bool continued = next.isValid() && !joined &&
                               next.blockFormat().property(ContinuationProperty).isValid();
        // The tag follows list_ as set by openList just above: "li" inside a list, otherwise "p".
        const QString tag = list_ != nullptr ? QStringLiteral("li") : QStringLiteral("p");
        for (qsizetype k = 0; k < paragraphs.size(); ++k) {
            const BlockParagraph& paragraph = paragraphs[k];
            const auto anchor = options_.anchors.constFind(paragraph_);
            // The first paragraph of a continuing block goes into the already open element. Its
            // anchor cannot become that element's id, so it is written as an empty span with the
            // id.
            if (goesOn && k == 0) {
                if (continues.toInt() == ContinuesAfterLineBreak) {
                    out_ += u"<br>";
                }
                if (anchor != options_.anchors.constEnd()) {
                    out_ += u"<span id=\"";
                    appendHtmlEscaped(out_, *anchor);
                    out_ += u"\"></span>";
                }
            } else {
                out_ += u'<' + tag;
                if (anchor != options_.anchors.constEnd()) {
                    out_ += u" id=\"";
                    appendHtmlEscaped(out_, *anchor);
                    out_ += u'"';
                }
                out_ += u" style=\"";
                appendHtmlEscaped(out_, style);
                out_ += u"\">";
                // The tag is remembered so a continuation block closes the element with the tag it
                // was opened with, even if that block's own tag differs.
                openTag_ = tag;
                open_ = true;
                written_ = false;
            }
            const int from = paragraph.position;
            const int to = from + int(paragraph.text.size());
            const qsizetype before = out_.size();
            // Each paragraph writes only its own span of document positions [from, to) of the
            // block's text.
            runs(b, from, to, joined);
            // Whether anything was written accumulates over the open element, across continuation
            // blocks, until the element closes.
            written_ = written_ || out_.size() != before;
            ++paragraph_;
            if (continued && k + 1 == paragraphs.size()) {
                continue;  // the next block goes on in this element
            }
            if (!written_) {
                out_ += u"<br>";  // an empty paragraph keeps its line
            }
            out_ += u"</" + openTag_ + u'>';
            open_ = false;
        }
    }

    // The runs of a block between two document positions.
    void runs(const QTextBlock& b, int from, int to, bool joined) {
        // Each fragment is clipped to [from, to). A fragment that lies wholly outside it is
        // skipped.
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = qMax(from, fragment.position());
            const int end = qMin(to, fragment.position() + fragment.length());
            if (start >= end) {
                continue;
            }
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Each position of an image fragment is one object, so a fragment of length 2
                // writes two pictures.
                for (int i = start; i < end; ++i) {
                    image(format.toImageFormat());
                }
                continue;
            }
            const QString style = charStyle(format);
            if (!style.isEmpty()) {
                out_ += u"<span style=\"";
                appendHtmlEscaped(out_, style);
                out_ += u"\">";
            }
            const QString text = fragment.text();
            int at = start;
            while (at < end) {
                // The piece up to the next edge of a mark.
                while (mark_ < options_.marks.size() && options_.marks[mark_].second <= at) {
                    ++mark_;
                }
                bool marked = false;
                int pieceEnd = end;
                if (mark_ < options_.marks.size()) {
                    // For example, a fragment over 10..20 with a mark (12, 15) is written as
                    // 10..12 plain, 12..15 marked, and then 15..20 plain once that mark has been
                    // passed.
                    const auto [markStart, markEnd] = options_.marks[mark_];
                    if (markStart <= at) {
                        marked = true;
                        pieceEnd = qMin(end, markEnd);
                    } else {
                        pieceEnd = qMin(end, markStart);
                    }
                }
                if (marked) {
                    out_ += u"<mark>";
                }
                appendText(QStringView(text).sliced(at - fragment.position(), pieceEnd - at),
                           joined);
                if (marked) {
                    out_ += u"</mark>";
                }
                at = pieceEnd;
            }
            if (!style.isEmpty()) {
                out_ += u"</span>";
            }
        }
    }

    void appendText(QStringView text, bool joined) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // Object replacement characters in text runs are dropped. A line separator becomes a
            // line break unless the block is joined.
            if (c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter) {
                appendHtmlEscaped(out_, text.sliced(start, i - start));
                // A line separator of a joined block ends a paragraph, which the caller cut at.
                if (c == QChar::LineSeparator && !joined) {
                    out_ += u"<br>";
                }
                start = i + 1;
            }
        }
        appendHtmlEscaped(out_, text.sliced(start));
    }

    void image(const QTextImageFormat& format) {
        const QString name = format.name();
        QString uri = images_.value(name);
        // Each picture is encoded once per name and its data URI reused. A picture that cannot be
        // loaded or saved writes nothing and is not cached, so it is tried again at its next use.
        if (uri.isEmpty()) {
            const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(name));
            const QImage picture = resource.value<QImage>();
            if (picture.isNull()) {
                return;
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!picture.save(&buffer, "PNG")) {
                return;
            }
            uri = u"data:image/png;base64," + QString::fromLatin1(png.toBase64());
            images_.insert(name, uri);
        }
        out_ += u"<img alt=\"Picture\" src=\"";
        out_ += uri;  // base64 and the fixed prefix: nothing to escape
        out_ += u'"';
        QString style;
        if (format.width() > 0) {
            style += u"width:" + px(format.width()) + u';';
        }
        if (format.height() > 0) {
            style += u"height:" + px(format.height()) + u';';
        }
        if (!style.isEmpty()) {
            out_ += u" style=\"" + style + u'"';
        }
        out_ += u'>';
    }

    // --- tables ---

    void writeTable(QTextTable* table) {
        const QTextTableFormat format = table->format();
        QString style = QStringLiteral("border-collapse:collapse;");
        if (format.leftMargin() > 0) {
            style += u"margin-left:" + px(format.leftMargin()) + u';';
        }
        out_ += u"<table style=\"" + style + u"\">";
        const QList<QTextLength> widths = format.columnWidthConstraints();
        // Column widths are written only when one is given for each column. Lengths that are
        // neither fixed nor percentages leave their column to the browser.
        if (widths.size() == table->columns()) {
            out_ += u"<colgroup>";
            for (const QTextLength& width : widths) {
                if (width.type() == QTextLength::FixedLength) {
                    out_ += u"<col style=\"width:" + px(width.rawValue()) + u"\">";
                } else if (width.type() == QTextLength::PercentageLength) {
                    out_ += u"<col style=\"width:" + QString::number(width.rawValue(), 'f', 1) +
                            u"%\">";
                } else {
                    out_ += u"<col>";
                }
            }
            out_ += u"</colgroup>";
        }
        const bool grid = format.border() > 0;
        // A table border of 1 or more gives every cell side a line of that width (at least 1px),
        // black when the border brush is empty. Sides with their own border override it in
        // cellStyle.
        const QString gridLine = grid ? px(qMax<qreal>(1, format.border())) + u" solid " +
                                            colour(format.borderBrush().style() == Qt::NoBrush
                                                       ? QColor(Qt::black)
                                                       : format.borderBrush().color())
                                      : QString();
        const qreal padding = format.cellPadding();
        for (int r = 0; r < table->rows(); ++r) {
            out_ += u"<tr>";
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt returns the merging cell, whose own row and column are its top-left, for
                // every position it covers. Only that position writes it, with its spans.
                if (cell.row() != r || cell.column() != c) {
                    continue;  // covered by a merged cell
                }
                out_ += u"<td";
                if (cell.rowSpan() > 1) {
                    out_ += u" rowspan=\"" + QString::number(cell.rowSpan()) + u'"';
                }
                if (cell.columnSpan() > 1) {
                    out_ += u" colspan=\"" + QString::number(cell.columnSpan()) + u'"';
                }
                out_ += u" style=\"";
                appendHtmlEscaped(out_, cellStyle(cell, gridLine, padding));
                out_ += u"\">";
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextTable* nested = qobject_cast<QTextTable*>(it.currentFrame())) {
                        closeBox();
                        closeList();
                        writeTable(nested);
                    } else if (it.currentFrame() != nullptr) {
                        closeBox();
                        closeList();
                        frame(it.currentFrame());
                    } else {
                        block(it.currentBlock());
                    }
                }
                // A box or list opened inside the cell is closed before the cell ends, so no
                // element crosses the cell's end tag.
                closeBox();
                closeList();
                out_ += u"</td>";
            }
            out_ += u"</tr>";
        }
        out_ += u"</table>";
    }

    static QString cellStyle(const QTextTableCell& cell, const QString& gridLine, qreal padding) {
        const QTextTableCellFormat f = cell.format().toTableCellFormat();
        QString s = u"padding:" + px(padding) + u';';
        if (f.background().style() != Qt::NoBrush) {
            s += u"background-color:" + colour(f.background().color()) + u';';
        }
        struct Side {
            const char16_t* name;
            qreal width;
            QTextFrameFormat::BorderStyle style;
            QBrush brush;
            bool own;
        };
        const Side sides[] = {
            {u"top", f.topBorder(), f.topBorderStyle(), f.topBorderBrush(),
             f.hasProperty(QTextFormat::TableCellTopBorder)},
            {u"right", f.rightBorder(), f.rightBorderStyle(), f.rightBorderBrush(),
             f.hasProperty(QTextFormat::TableCellRightBorder)},
            {u"bottom", f.bottomBorder(), f.bottomBorderStyle(), f.bottomBorderBrush(),
             f.hasProperty(QTextFormat::TableCellBottomBorder)},
            {u"left", f.leftBorder(), f.leftBorderStyle(), f.leftBorderBrush(),
             f.hasProperty(QTextFormat::TableCellLeftBorder)},
        };
        for (const Side& side : sides) {
            const QString name = QString::fromUtf16(side.name);
            // A side counts as the cell's own only when the cell format sets it and its width is
            // positive. Otherwise the table's grid line, if any, is used.
            if (side.own && side.width > 0) {
                s += u"border-" + name + u':' + px(qMax<qreal>(1, side.width)) + u' ' +
                     frameLineStyle(side.style) + u' ' +
                     colour(side.brush.style() == Qt::NoBrush ? QColor(Qt::black)
                                                              : side.brush.color()) +
                     u';';
            } else if (!gridLine.isEmpty()) {
                s += u"border-" + name + u':' + gridLine + u';';
            }
        }
        switch (f.verticalAlignment()) {
            case QTextCharFormat::AlignMiddle:
                s += u"vertical-align:middle;";
                break;
            case QTextCharFormat::AlignBottom:
                s += u"vertical-align:bottom;";
                break;
            default:
                break;
        }
        return s;
    }

    const QTextDocument& document_;
    const HtmlOptions& options_;
    QString out_;
    // Counts paragraphs across the whole document. It is the key into options_.anchors.
    qsizetype paragraph_ = 0;
    // Index of the first mark that may still lie ahead. It persists across blocks and tables.
    qsizetype mark_ = 0;
    // A paragraph element left open for the block that goes on with it.
    bool open_ = false;
    // Whether the open element has received any output yet. An element left empty gets a line
    // break, so its line is kept.
    bool written_ = false;
    QString openTag_;
    // The borders of the open box. It is empty when no box is open.
    QList<int> box_;
    // The list whose element is open, or null. Only compared by address, never owned.
    QTextList* list_ = nullptr;
    QString listTag_;
    // Data URIs of pictures already encoded, by resource name.
    QHash<QString, QString> images_;
};

}  // namespace

QString toHtml(const QTextDocument& document, const HtmlOptions& options) {
    // A fresh writer per call, so all counters, marks and open elements start from the beginning
    // each time.
    return Writer(document, options).write();
}

}  // namespace orvane::rtf
