// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "labels/LabelSheet.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include "labels/ProductUrl.h"
#include "labels/QrCode.h"
#include "platform/Blanks.h"

namespace orvane::labels {

namespace {

// qrBox() caps the QR square at this side. It uses less when the label is lower than this plus
// twice the padding.
constexpr qreal kQrSide = 44;  // mm, quiet zone included: some 35 mm of code
constexpr qreal kQrTextGap = 3;
// The same family list goes into the HTML stylesheet; labelFont() names only the first family and
// relies on the sans-serif hint.
const char16_t kFontFamilies[] = u"\"Liberation Sans\", Arial, Helvetica, sans-serif";

// Two decimals, as CSS wants: mm(70) gives "70.00mm".
QString mm(qreal value) {
    return QString::number(value, 'f', 2) + u"mm";
}

QString pt(qreal value) {
    return QString::number(value, 'f', 1) + u"pt";
}

// toHtmlEscaped leaves the apostrophe as it is; replacing it as well lets the text stand inside
// single-quoted attributes too.
QString escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QChar(u'\''), QStringLiteral("&#39;"));
    return out;
}

QFont labelFont(qreal points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

// Keeps one label per page code, in the order the codes first appear. Rows whose code gives an
// empty page code are dropped. The name comes from the first row with a non-blank name: rows (A,
// blank) then (A, "Acetone") give one label A named "Acetone".
QList<ProductLabel> oneLabelPerProduct(const QList<ProductLabel>& rows) {
    QList<ProductLabel> labels;
    QHash<QString, qsizetype> labelOf;
    for (const ProductLabel& row : rows) {
        const QString code = productPageCode(row.code);
        if (code.isEmpty()) {
            continue;
        }
        const auto known = labelOf.constFind(code);
        if (known == labelOf.cend()) {
            labelOf.insert(code, labels.size());
            labels.append({code, isBlank(row.name) ? QString() : row.name});
        } else if (labels[*known].name.isEmpty() && !isBlank(row.name)) {
            labels[*known].name = row.name;
        }
    }
    return labels;
}

// Letter is 215.9 × 279.4 mm and everything else is A4, 210 × 297 mm. The other layout fields keep
// their default values.
SheetLayout SheetLayout::of(Paper paper) {
    SheetLayout layout;
    layout.paper = paper;
    layout.page = paper == Paper::Letter ? QSizeF(215.9, 279.4) : QSizeF(210, 297);
    return layout;
}

// The page less both margins and the gaps between cells, shared among the cells. For 2 columns, a
// margin of 5 and a gap of 2 on A4, the width is (210 − 10 − 2) / 2 = 99 mm.
QSizeF SheetLayout::labelSize() const {
    return {(page.width() - 2 * margin - (columns - 1) * gap) / columns,
            (page.height() - 2 * margin - (rows - 1) * gap) / rows};
}

// Slots are numbered row by row from the top left. With 2 columns, slot 3 is column 1 of row 1.
QRectF SheetLayout::label(int slot) const {
    const QSizeF size = labelSize();
    const int column = slot % columns;
    const int row = slot / columns;
    return {QPointF(margin + column * (size.width() + gap), margin + row * (size.height() + gap)),
            size};
}

// Relative to the label's top-left corner: inset by the padding on the left and centred
// vertically.
QRectF SheetLayout::qrBox() const {
    const qreal side = qMin(kQrSide, labelSize().height() - 2 * kPadding);
    return {kPadding, (labelSize().height() - side) / 2, side, side};
}

// Runs from the QR square's right edge plus the gap to the padding on the right, over the label's
// height less the padding at top and bottom.
QRectF SheetLayout::textBox() const {
    const QRectF qr = qrBox();
    const qreal left = qr.right() + kQrTextGap;
    return {left, kPadding, labelSize().width() - kPadding - left,
            labelSize().height() - 2 * kPadding};
}

// North American page sizes take the Letter layout; every other size, A4 included, takes A4.
Paper paperForPageSize(const QPageSize& size) {
    switch (size.id()) {
        case QPageSize::Letter:
        case QPageSize::Legal:
        case QPageSize::Executive:
        case QPageSize::Tabloid:
            return Paper::Letter;
        default:
            return Paper::A4;
    }
}

Paper paperForLocale(const QLocale& locale) {
    switch (locale.territory()) {
        case QLocale::UnitedStates:
        case QLocale::Canada:
        case QLocale::Mexico:
        case QLocale::Philippines:
        case QLocale::Chile:
        case QLocale::Colombia:
        case QLocale::Venezuela:
        case QLocale::CostaRica:
        case QLocale::Guatemala:
        case QLocale::Panama:
        case QLocale::DominicanRepublic:
        case QLocale::PuertoRico:
        case QLocale::ElSalvador:
        case QLocale::Nicaragua:
        case QLocale::Honduras:
            return Paper::Letter;
        default:
            return Paper::A4;
    }
}

QString paperName(Paper paper) {
    return paper == Paper::Letter ? QStringLiteral("Letter") : QStringLiteral("A4");
}

// Built from the same SheetLayout that paintLabelSheets() uses, so the HTML sheet and the painted
// one place labels alike. In print, the notice is hidden and each sheet ends a page except the
// last.
QString labelSheetStylesheet(Paper paper) {
    const SheetLayout layout = SheetLayout::of(paper);
    const QSizeF label = layout.labelSize();
    const QRectF qr = layout.qrBox();
    const QRectF text = layout.textBox();
    // A sheet is a little shorter than its paper, so rounding never pushes one onto two pages.
    QString css = u"@page{size:" + paperName(paper) +
                  u" portrait;margin:0}\n"
                  u"html,body{margin:0;padding:0}\n"
                  u"body{background:#ccc;color:#000;font-family:" +
                  QStringView(kFontFamilies) +
                  u"}\n"
                  u".notice{margin:0;padding:3mm 5mm;background:#fff3c4;font-size:12pt}\n"
                  u".sheet{position:relative;overflow:hidden;background:#fff;margin:5mm auto;"
                  u"width:" +
                  mm(layout.page.width()) + u";height:" + mm(layout.page.height() - 0.5) +
                  u"}\n"
                  u".label{position:absolute;box-sizing:border-box;width:" +
                  mm(label.width()) + u";height:" + mm(label.height()) +
                  u";border:0.2mm dashed #888}\n"
                  u".label svg{position:absolute;left:" +
                  mm(qr.left()) + u";top:" + mm(qr.top()) + u";width:" + mm(qr.width()) +
                  u";height:" + mm(qr.height()) +
                  u"}\n"
                  u".text{position:absolute;overflow:hidden;left:" +
                  mm(text.left()) + u";top:" + mm(text.top()) + u";width:" + mm(text.width()) +
                  u";height:" + mm(text.height()) +
                  u";display:flex;flex-direction:column;justify-content:center}\n"
                  u".code{font-weight:bold;font-size:" +
                  pt(kCodePoints) +
                  u";line-height:1.15;overflow-wrap:anywhere;white-space:pre-wrap}\n"
                  u".name{font-size:" +
                  pt(kNamePoints) + u";line-height:1.2;margin-top:2mm;max-height:" +
                  pt(kNamePoints * 1.2 * kNameLines) +
                  u";overflow:hidden;overflow-wrap:anywhere;white-space:pre-wrap}\n"
                  u".noqr{font-size:9pt}\n";
    // Each slot gets a class .sN holding its absolute position, which labelSheetBody() puts on the
    // label in that slot.
    for (int slot = 0; slot < layout.labelsPerPage(); ++slot) {
        const QRectF at = layout.label(slot);
        css += u".s" + QString::number(slot) + u"{left:" + mm(at.left()) + u";top:" + mm(at.top()) +
               u"}\n";
    }
    css += QStringLiteral(
        "@media print{body{background:none}.notice{display:none}"
        ".sheet{margin:0;break-after:page}.sheet:last-child{break-after:auto}}\n");
    return css;
}

// Opens a sheet before every labelsPerPage-th label and closes the one before it. The last sheet
// is closed only when there were labels, so an empty list gives "". When the URL cannot be
// encoded, the label carries text only.
QString labelSheetBody(const QList<ProductLabel>& labels, const LabelSheetOptions& options) {
    const SheetLayout layout = SheetLayout::of(options.paper);
    QString html;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // With 8 labels per page, label 9 gets slot 1 on the second sheet.
        const int slot = int(i % layout.labelsPerPage());
        if (slot == 0) {
            if (i > 0) {
                html += u"</div>\n";
            }
            html += u"<div class=\"sheet\">\n";
        }
        const ProductLabel& label = labels[i];
        const QString code = productPageCode(label.code);
        const QString url = productUrl(options.publicUrl, label.code);
        html += u"<div class=\"label s" + QString::number(slot) + u"\">";
        if (const std::optional<QrCode> qr = QrCode::encode(url.toUtf8())) {
            html += qr->svg();
        }
        html += u"<div class=\"text\"><div class=\"code\">" + escaped(code) +
                u"</div><div class=\"name\">" + escaped(label.name) + u"</div></div></div>\n";
    }
    if (!labels.isEmpty()) {
        html += u"</div>\n";
    }
    return html;
}

QString labelSheetHtml(const QList<ProductLabel>& labels, const LabelSheetOptions& options) {
    const QString title = options.title.isEmpty() ? QStringLiteral("QR labels") : options.title;
    QString html =
        u"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        u"<title>" +
        escaped(title) + u"</title>";
    // Either the rules are inlined or a link to a separate stylesheet is written, never both.
    if (options.stylesheetHref.isEmpty()) {
        html += u"<style>\n" + labelSheetStylesheet(options.paper) + u"</style>";
    } else {
        html += u"<link rel=\"stylesheet\" href=\"" + escaped(options.stylesheetHref) + u"\">";
    }
    html += u"</head>\n<body>\n";
    if (!options.notice.isEmpty()) {
        html += u"<p class=\"notice\">" + escaped(options.notice) + u"</p>\n";
    }
    html += labelSheetBody(labels, options) + u"</body></html>\n";
    return html;
}

// Returns the number of pages painted, or 0 when there are no labels or the painter cannot begin.
// The layout follows the device's paper size, not a locale.
int paintLabelSheets(const QList<ProductLabel>& labels, const QString& publicUrl,
                     QPagedPaintDevice& device) {
    if (labels.isEmpty()) {
        return 0;
    }
    const QPageLayout page = device.pageLayout();
    const SheetLayout layout = SheetLayout::of(paperForPageSize(page.pageSize()));
    QPainter painter;
    if (!painter.begin(&device)) {
        return 0;
    }
    // Millimetres from the paper's corner to device units; the device's origin is the corner
    // of its margins.
    const qreal unit = device.logicalDpiX() / 25.4;
    const QPointF origin = page.paintRect(QPageLayout::Millimeter).topLeft();
    const auto toDevice = [&](const QRectF& rect) {
        return QRectF((rect.left() - origin.x()) * unit, (rect.top() - origin.y()) * unit,
                      rect.width() * unit, rect.height() * unit);
    };
    const QFont nameFont = labelFont(kNamePoints, false);

    // begin() supplies the first page, so a new page is started only before slot 0 of each later
    // sheet.
    int pages = 1;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const int slot = int(i % layout.labelsPerPage());
        if (slot == 0 && i > 0) {
            device.newPage();
            ++pages;
        }
        const ProductLabel& label = labels[i];
        const QRectF box = layout.label(slot);
        const QRectF outline = toDevice(box);
        // A dashed outline 0.2 mm wide, like the border in the HTML stylesheet.
        painter.setPen(QPen(Qt::gray, 0.2 * unit, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline);

        if (const std::optional<QrCode> qr =
                QrCode::encode(productUrl(publicUrl, label.code).toUtf8())) {
            qr->paint(painter, toDevice(layout.qrBox().translated(box.topLeft())));
        }

        // The code as large as fits on one line, down to half the size; beyond that it wraps.
        const QRectF text = toDevice(layout.textBox().translated(box.topLeft()));
        const QString code = productPageCode(label.code);
        QFont codeFont = labelFont(kCodePoints, true);
        // Steps down 1 pt at a time. When no size down to half fits, the loop ends with codeFont
        // at the smallest size it tried, and the code then wraps at any character.
        for (qreal points = kCodePoints; points >= kCodePoints / 2; points -= 1) {
            codeFont.setPointSizeF(points);
            if (QFontMetricsF(codeFont, &device).horizontalAdvance(code) <= text.width()) {
                break;
            }
        }
        const int wrap = Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop;
        // The height the code takes once wrapped within the text box's width. It places the name
        // below the code.
        const QRectF codeBox =
            QFontMetricsF(codeFont, &device)
                .boundingRect(QRectF(0, 0, text.width(), text.height()), wrap, code);
        // The name gets at most kNameLines lines and the rest is not drawn, matching the
        // max-height of .name in the stylesheet.
        QTextLayout name(label.name, nameFont, &device);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        name.setTextOption(wrapping);
        name.beginLayout();
        qreal nameHeight = 0;
        for (int line = 0; line < kNameLines; ++line) {
            QTextLine next = name.createLine();
            if (!next.isValid()) {
                break;
            }
            next.setLineWidth(text.width());
            next.setPosition(QPointF(0, nameHeight));
            nameHeight += next.height();
        }
        name.endLayout();
        // The 2 mm gap between code and name is left out when there is no name, so the code alone
        // is centred.
        const qreal gap = nameHeight > 0 ? 2 * unit : 0;
        // Capped at the text box's height so the top never moves above the box. The content is
        // then centred vertically, like the stylesheet's flex centring.
        const qreal used = qMin(text.height(), codeBox.height() + gap + nameHeight);
        qreal top = text.top() + (text.height() - used) / 2;

        painter.save();
        // The clip keeps long codes and names from painting into neighbouring labels; save/restore
        // drops it again before the next label.
        painter.setClipRect(text);
        painter.setPen(Qt::black);
        painter.setFont(codeFont);
        painter.drawText(QRectF(text.left(), top, text.width(), codeBox.height()), wrap, code);
        top += codeBox.height() + gap;
        name.draw(&painter, QPointF(text.left(), top));
        painter.restore();
    }
    painter.end();
    return pages;
}

}  // namespace orvane::labels
