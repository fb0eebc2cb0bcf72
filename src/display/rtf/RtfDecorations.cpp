// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/rtf/RtfDecorations.h"
#include "display/rtf/RtfLayoutSteps.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <QtMath>

#include <array>
#include <memory>

namespace orvane::rtf {

namespace {

using namespace Qt::StringLiterals;

// The resolution the text engine lays documents out at, as it works it out itself.
qreal sourceDpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) {
        return 96;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return qRound(screen->logicalDotsPerInchY());
    }
    return 100;
}

// Layout units per document pixel: the engine lays out for its paint device (a printer's
// resolution when printing), while the formats hold document pixels.
qreal layoutScale(const QTextDocument& document) {
    const QPaintDevice* device = document.documentLayout()->paintDevice();
    return device ? device->logicalDpiY() / sourceDpi() : 1.0;
}

struct Side {
    quint8 style = BorderNone;
    qreal width = 0;  // layout units
    qreal space = 0;
    QColor color;
};

std::array<Side, 4> sides(const QList<int>& list, qreal scale) {
    std::array<Side, 4> result;
    if (list.size() < 4 * BorderFields) {
        return result;
    }
    for (int s = 0; s < 4; ++s) {
        Side& side = result[s];
        side.style = static_cast<quint8>(list[s * BorderFields]);
        if (side.style == BorderNone) {
            continue;
        }
        side.width = list[s * BorderFields + 1] / 100.0 * scale;
        side.space = list[s * BorderFields + 2] / 100.0 * scale;
        side.color = QColor::fromRgb(static_cast<QRgb>(list[s * BorderFields + 3]));
    }
    return result;
}

// One side's line, filling `strip` (the side's full thickness); `across` tells the strip runs
// left to right.
void drawSide(QPainter* painter, const QRectF& strip, bool across, const Side& side) {
    switch (side.style) {
        case BorderSingle:
        case BorderThick:
            painter->fillRect(strip, side.color);
            break;
        case BorderDouble: {
            // Two lines with a gap as wide as one of them between.
            QRectF first = strip;
            QRectF second = strip;
            if (across) {
                first.setHeight(strip.height() / 3);
                second.setTop(strip.bottom() - strip.height() / 3);
            } else {
                first.setWidth(strip.width() / 3);
                second.setLeft(strip.right() - strip.width() / 3);
            }
            painter->fillRect(first, side.color);
            painter->fillRect(second, side.color);
            break;
        }
        case BorderDotted:
        case BorderDashed: {
            const qreal thickness = across ? strip.height() : strip.width();
            QPen pen(side.color, thickness, side.style == BorderDotted ? Qt::DotLine : Qt::DashLine,
                     Qt::FlatCap);
            painter->setPen(pen);
            const QPointF c = strip.center();
            painter->drawLine(across ? QLineF(strip.left(), c.y(), strip.right(), c.y())
                                     : QLineF(c.x(), strip.top(), c.x(), strip.bottom()));
            break;
        }
        default:
            break;
    }
}

// A run of paragraphs one under the other with the same borders: one box around them all.
struct BorderGroup {
    QList<int> borders;
    QRectF text;        // the text area of its paragraphs together
    QBrush background;  // its first paragraph's shading
    bool open = false;
};

void drawGroup(QPainter* painter, const BorderGroup& group, const QRectF& clip, qreal scale,
               DecorationLayer layer) {
    const std::array<Side, 4> s = sides(group.borders, scale);
    const Side& top = s[BorderTop];
    const Side& left = s[BorderLeft];
    const Side& bottom = s[BorderBottom];
    const Side& right = s[BorderRight];
    // The lines stand in the space the reader left around the text: the space to the text
    // nearest it, then the line's width.
    const QRectF box = group.text.adjusted(-left.space - left.width, -top.space - top.width,
                                           right.space + right.width, bottom.space + bottom.width);
    if (!box.intersects(clip)) {
        return;
    }
    if (layer == DecorationLayer::Shading) {
        // The shading fills the box up to its lines, the space around the text too.
        if (group.background.style() != Qt::NoBrush) {
            painter->fillRect(box.adjusted(left.width, top.width, -right.width, -bottom.width),
                              group.background);
        }
        return;
    }
    // Lines are crisp, whole device pixels, and at least one thick, so that a hairline shows.
    painter->setRenderHint(QPainter::Antialiasing, false);
    const qreal least = 1.0;
    const auto thick = [least](const Side& side) { return qMax(side.width, least); };
    if (top.style != BorderNone) {
        drawSide(painter, QRectF(box.left(), box.top(), box.width(), thick(top)), true, top);
    }
    if (bottom.style != BorderNone) {
        drawSide(painter,
                 QRectF(box.left(), box.bottom() - thick(bottom), box.width(), thick(bottom)), true,
                 bottom);
    }
    if (left.style != BorderNone) {
        drawSide(painter, QRectF(box.left(), box.top(), thick(left), box.height()), false, left);
    }
    if (right.style != BorderNone) {
        drawSide(painter, QRectF(box.right() - thick(right), box.top(), thick(right), box.height()),
                 false, right);
    }
}

QColor textColour(const QTextBlock& block, int position) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= block.position() + position &&
            block.position() + position < fragment.position() + fragment.length()) {
            const QBrush brush = fragment.charFormat().foreground();
            if (brush.style() != Qt::NoBrush) {
                return brush.color();
            }
            break;
        }
    }
    return Qt::black;
}

// One step of a dotted or dashed leader on screen: the dash at the right of a strip `step`
// pixels wide, kept for the next leaders of its size and colour.
const QImage& leaderTile(qreal thickness, qreal dash, int step, Qt::PenCapStyle cap,
                         const QColor& colour) {
    static QHash<QString, QImage> tiles;
    const QString key = u"%1 %2 %3 %4 %5"_s.arg(qRound(thickness * 16))
                            .arg(qRound(dash * 16))
                            .arg(step)
                            .arg(int(cap))
                            .arg(colour.rgba());
    auto it = tiles.find(key);
    if (it != tiles.end()) {
        return *it;
    }
    if (tiles.size() > 64) {
        tiles.clear();
    }
    const int height = qCeil(thickness) + 2;
    QImage tile(step, height, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, thickness, Qt::SolidLine, cap));
    const qreal end = step - (cap == Qt::RoundCap ? thickness / 2 : 0);
    painter.drawLine(QLineF(end - dash, height / 2.0, end, height / 2.0));
    painter.end();
    return *tiles.insert(key, tile);
}

// The leader of one tab, from `from` to `to` on the line whose baseline is at `baseline`.
void drawLeader(QPainter* painter, TabLeader leader, qreal from, qreal to, qreal baseline,
                qreal ascent, const QColor& colour) {
    // Sized by the line's text, so that the leader grows with the zoom as the text does.
    const qreal pad = ascent * 0.2;
    from += pad;
    to -= pad;
    if (to <= from) {
        return;
    }
    // Dots and hyphens repeat from the right, so that they end at the text after the tab. On
    // paper they are one dashed line each (a page holds one line, not a shape for every dot);
    // on screen a strip filled with one drawn dot, which costs a fraction of dashing.
    const bool raster =
        painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
    const auto dashes = [&](qreal thickness, qreal dash, qreal step, Qt::PenCapStyle cap, qreal y) {
        if (raster && step >= 2) {
            const QImage& tile = leaderTile(thickness, dash, qRound(step), cap, colour);
            const qreal top = y - tile.height() / 2.0;
            QBrush brush(tile);
            brush.setTransform(QTransform::fromTranslate(to - tile.width(), top));
            painter->fillRect(QRectF(from, top, to - from, tile.height()), brush);
            return;
        }
        QPen pen(colour, thickness, Qt::CustomDashLine, cap);
        pen.setDashPattern({dash / thickness, (step - dash) / thickness});
        painter->setPen(pen);
        painter->drawLine(QLineF(to, y, from, y));
    };
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    switch (leader) {
        case LeaderDots: {
            const qreal radius = qMax(ascent * 0.06, 0.5);
            // A round cap on a dash of almost no length is a dot.
            dashes(2 * radius, 0.01 * radius, ascent * 0.4, Qt::RoundCap, baseline - radius);
            break;
        }
        case LeaderHyphens: {
            const qreal height = qMax(ascent * 0.07, 0.5);
            dashes(height, ascent * 0.3, ascent * 0.6, Qt::FlatCap, baseline - ascent * 0.3);
            break;
        }
        case LeaderUnderline:
            painter->drawRect(QRectF(from, baseline, to - from, qMax(ascent * 0.06, 0.5)));
            break;
        case LeaderThickLine:
            painter->drawRect(
                QRectF(from, baseline - ascent * 0.04, to - from, qMax(ascent * 0.14, 1.0)));
            break;
        case LeaderEquals: {
            const qreal height = qMax(ascent * 0.06, 0.5);
            painter->drawRect(QRectF(from, baseline - ascent * 0.45, to - from, height));
            painter->drawRect(QRectF(from, baseline - ascent * 0.2, to - from, height));
            break;
        }
        default:
            break;
    }
}

void drawLeaders(QPainter* painter, const QTextBlock& block, const QTextBlockFormat& format,
                 QPointF origin, qreal scale) {
    const QList<int> leaders = format.property(TabLeadersProperty).value<QList<int>>();
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    for (qsizetype i = text.indexOf(u'\t'); i >= 0; i = text.indexOf(u'\t', i + 1)) {
        const QTextLine line = layout->lineForTextPosition(static_cast<int>(i));
        if (!line.isValid()) {
            continue;
        }
        const qreal from = line.cursorToX(static_cast<int>(i));
        const qreal to = line.cursorToX(static_cast<int>(i) + 1);
        // The stop the tab went to: the first beyond where it began, as the engine takes it.
        const qreal start = from - line.x();
        qsizetype stop = 0;
        while (stop < tabs.size() && tabs[stop].position * scale <= start + 0.01) {
            ++stop;
        }
        if (stop >= tabs.size() || stop >= leaders.size() || leaders[stop] == LeaderNone) {
            continue;
        }
        drawLeader(painter, static_cast<TabLeader>(leaders[stop]), origin.x() + from,
                   origin.x() + to, origin.y() + line.y() + line.ascent(), line.ascent(),
                   textColour(block, static_cast<int>(i)));
    }
}

bool decorated(const QTextFormat& format) {
    return format.hasProperty(ParagraphBordersProperty) || format.hasProperty(TabLeadersProperty);
}

bool laidOut(const QTextBlock& block) {
    return block.layout() && block.layout()->lineCount() > 0;
}

// The first block that may have something to draw in `clip`: the block at its top, or a block
// before it that reaches into it (a cell of the same row). A box that begins above the clip
// begins with the block at its top, its upper edge out of the clip.
QTextBlock firstBlockIn(const QTextDocument& document, const QRectF& clip) {
    // The last laid-out block that begins above the clip's top, found by halves: blocks follow
    // one another down the page (the engine's own hit test walks them all).
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        const QTextBlock block = document.findBlockByNumber(middle);
        if (laidOut(block) && layout->blockBoundingRect(block).top() <= clip.top()) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    QTextBlock block = document.findBlockByNumber(low);
    if (!block.isValid()) {
        return document.begin();
    }
    for (QTextBlock before = block.previous(); before.isValid() && laidOut(before);
         before = before.previous()) {
        if (layout->blockBoundingRect(before).bottom() < clip.top()) {
            break;
        }
        block = before;
    }
    return block;
}

// True when `block` and all after it lie below `clip`: a paragraph of the body, or the first
// of a row of a table in the body, that begins below it.
bool below(const QTextDocument& document, const QTextBlock& block, const QRectF& clip) {
    if (document.documentLayout()->blockBoundingRect(block).top() <= clip.bottom()) {
        return false;
    }
    QTextFrame* frame = document.frameAt(block.position());
    if (frame == document.rootFrame()) {
        return true;
    }
    const auto* table = qobject_cast<QTextTable*>(frame);
    if (!table || table->parentFrame() != document.rootFrame()) {
        return false;
    }
    const QTextTableCell cell = table->cellAt(block.position());
    return cell.column() == 0 && cell.firstPosition() == block.position();
}

}  // namespace

bool hasDecorations(const QTextDocument& document) {
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.begin(), formats.end(), decorated);
}

void drawDecorations(QPainter* painter, const QTextDocument& document, const QRectF& clip,
                     DecorationLayer layer) {
    if (!hasDecorations(document)) {
        return;
    }
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const qreal scale = layoutScale(document);
    painter->save();
    BorderGroup group;
    const auto close = [&] {
        if (group.open) {
            drawGroup(painter, group, clip, scale, layer);
        }
        group.open = false;
    };
    for (QTextBlock block = firstBlockIn(document, clip); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        // A block not laid out yet has no lines, and none after it has; asking for its place
        // would lay it out.
        if (!laidOut(block) || below(document, block, clip)) {
            break;
        }
        const QTextBlockFormat format = block.blockFormat();
        if (!decorated(format)) {
            close();
            continue;
        }
        const QRectF rect = layout->blockBoundingRect(block);
        if (layer == DecorationLayer::Lines && format.hasProperty(TabLeadersProperty) &&
            rect.intersects(clip)) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            drawLeaders(painter, block, format, text->position(), scale);
        }
        if (!format.hasProperty(ParagraphBordersProperty)) {
            close();
            continue;
        }
        const QList<int> borders = format.property(ParagraphBordersProperty).value<QList<int>>();
        const QTextLine line = text->lineAt(0);
        // The text's left edge: the indent, or the first line's when it hangs out of it (the
        // indents are in layout units: printDocument gives them so).
        const qreal indent = format.leftMargin() + qMin<qreal>(0, format.textIndent());
        const QRectF area(QPointF(rect.left() + qMax<qreal>(0, indent), rect.top()),
                          QPointF(text->position().x() + line.x() + line.width(), rect.bottom()));
        // The paragraph joins the box above when it stands right under it (not in another
        // column or table cell) with the same borders.
        if (group.open && group.borders == borders && qAbs(area.left() - group.text.left()) < 1 &&
            qAbs(area.right() - group.text.right()) < 1 && area.top() >= group.text.bottom() - 1) {
            group.text.setBottom(area.bottom());
            continue;
        }
        close();
        group.borders = borders;
        group.text = area;
        group.background = format.background();
        group.open = true;
    }
    close();
    painter->restore();
}

namespace {

// A page of a printed document, as QTextDocument::print draws it, with the decorations.
void printPage(int index, QPainter* painter, const QTextDocument& document, const QRectF& body,
               const QPointF& pageNumberPosition) {
    painter->save();
    painter->translate(body.left(), body.top() - (index - 1) * body.height());
    const QRectF view(0, (index - 1) * body.height(), body.width(), body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    painter->setClipRect(view);
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    drawDecorations(painter, document, view, DecorationLayer::Shading);
    document.documentLayout()->draw(painter, context);
    drawDecorations(painter, document, view, DecorationLayer::Lines);
    if (!pageNumberPosition.isNull()) {
        painter->setClipping(false);
        painter->setFont(QFont(document.defaultFont()));
        const QString number = QString::number(index);
        painter->drawText(
            qRound(pageNumberPosition.x() - painter->fontMetrics().horizontalAdvance(number)),
            qRound(pageNumberPosition.y() + view.top()), number);
    }
    painter->restore();
}

}  // namespace

void printDocument(const QTextDocument& document, QPagedPaintDevice* printer) {
    if (!printer) {
        return;
    }
    const QSizeF pageSize = document.pageSize();
    if (pageSize.isValid() && !pageSize.isNull() &&
        pageSize.height() < LayoutSteps::windowPageHeight) {
        // A document laid out in pages already: the engine's own printing.
        document.print(printer);
        return;
    }
    // The pages as QTextDocument::print makes them for a document not laid out in pages: a
    // copy laid out for the printer, 2 cm margins and the page number at the bottom right.
    QMarginsF margins = printer->pageLayout().margins(QPageLayout::Millimeter);
    if (margins.isNull()) {
        printer->setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    }
    QPainter painter(printer);
    if (!painter.isActive()) {
        return;
    }
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setUndoRedoEnabled(false);
    for (QTextBlock from = document.firstBlock(), to = copy->firstBlock();
         from.isValid() && to.isValid(); from = from.next(), to = to.next()) {
        to.layout()->setFormats(from.layout()->formats());
    }
    const qreal dpi = sourceDpi();
    const qreal dpiScaleX = printer->logicalDpiX() / dpi;
    const qreal dpiScaleY = printer->logicalDpiY() / dpi;
    // The engine lays a paragraph's space above and below out at the printer's resolution,
    // but its indents as they stand, in pixels of the printer: on paper they came out a
    // fraction of their size (a third at 300 dpi), and tab stops, counted from the indent,
    // fell short. The copy's indents are given in the printer's pixels.
    QTextCursor edit(copy.get());
    edit.beginEditBlock();
    for (QTextBlock block = copy->firstBlock(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.leftMargin() == 0 && format.rightMargin() == 0 && format.textIndent() == 0) {
            continue;
        }
        format.setLeftMargin(format.leftMargin() * dpiScaleX);
        format.setRightMargin(format.rightMargin() * dpiScaleX);
        format.setTextIndent(format.textIndent() * dpiScaleX);
        QTextCursor(block).setBlockFormat(format);
    }
    edit.endEditBlock();
    copy->documentLayout()->setPaintDevice(painter.device());
    const int horizontalMargin = int((2 / 2.54) * dpi);
    const int verticalMargin = int((2 / 2.54) * dpi);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(horizontalMargin);
    frame.setTopMargin(verticalMargin);
    frame.setRightMargin(horizontalMargin);
    frame.setBottomMargin(verticalMargin);
    copy->rootFrame()->setFrameFormat(frame);
    const QRectF body(0, 0, printer->width(), printer->height());
    const QPointF pageNumberPosition(
        body.width() - horizontalMargin * dpiScaleX,
        body.height() - verticalMargin * dpiScaleY +
            QFontMetrics(copy->defaultFont(), painter.device()).ascent() +
            5 * painter.device()->logicalDpiY() / 72.0);
    copy->setPageSize(body.size());

    const QPageRanges ranges = printer->pageRanges();
    int fromPage = ranges.firstPage();
    int toPage = ranges.lastPage();
    if (fromPage == 0 && toPage == 0) {
        fromPage = 1;
        toPage = copy->pageCount();
    }
    fromPage = qMax(1, fromPage);
    toPage = qMin(copy->pageCount(), toPage);
    bool first = true;
    for (int page = fromPage; page <= toPage; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page)) {
            continue;
        }
        if (!first && !printer->newPage()) {
            return;
        }
        first = false;
        printPage(page, &painter, *copy, body, pageNumberPosition);
    }
}

}  // namespace orvane::rtf
