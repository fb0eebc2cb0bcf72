// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QLocale>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;

namespace orvane::labels {

// A sheet of labels to stick on drums and shelves, one label per product: its code and name in
// large type beside a QR code of its page's address (ProductUrl.h). The same layout is written
// as an HTML page (for a browser to print) and drawn onto a printer's pages.

enum class Paper { A4, Letter };

struct ProductLabel {
    QString code;  // as the index holds it; the label shows and encodes it trimmed
    QString name;

    bool operator==(const ProductLabel&) const = default;
};

// One label per product, in the order of their first rows: rows whose codes trim to the same
// code make one label, named by the first of them with a name that is not blank. Rows with a
// blank code are left out (no page has it).
QList<ProductLabel> oneLabelPerProduct(const QList<ProductLabel>& rows);

// Where the labels lie on the paper, in millimetres from the paper's top left corner: two
// columns of four, a margin of 10 mm all round (inside every office printer's printable area)
// and 5 mm between labels to cut along.
struct SheetLayout {
    Paper paper = Paper::A4;
    QSizeF page;  // the paper, portrait
    int columns = 2;
    int rows = 4;
    qreal margin = 10;
    qreal gap = 5;

    static SheetLayout of(Paper paper);
    int labelsPerPage() const { return columns * rows; }
    QSizeF labelSize() const;
    // The label at a slot of the page, slots counted along the rows from the top left.
    QRectF label(int slot) const;
    // Within a label (relative to its top left): the padding, the QR code's square (its quiet
    // zone included) at the left, and the text's box at its right.
    static constexpr qreal kPadding = 3;
    QRectF qrBox() const;
    QRectF textBox() const;
};

// The type, in points: the code bold, the name beneath it.
constexpr qreal kCodePoints = 20;
constexpr qreal kNamePoints = 13;
constexpr int kNameLines = 4;  // more of a long name is cut off

// The paper a page size prints the sheet on: Letter for the North American sizes (Letter,
// Legal, Executive, Tabloid), A4 for any other.
Paper paperForPageSize(const QPageSize& size);
// The paper usual where a locale is at home: Letter in the United States, Canada, Mexico, the
// Philippines and the Latin American countries that use it, A4 elsewhere. For a browser's
// language ("en-US" gives Letter, "en-GB" A4; a bare "en" means the United States to Qt).
Paper paperForLocale(const QLocale& locale);
// "A4" or "Letter".
QString paperName(Paper paper);

struct LabelSheetOptions {
    Paper paper = Paper::A4;
    // The address the product pages are under, put before "/p/<code>" in every QR code.
    QString publicUrl;
    // The page's title; "" gives "QR labels".
    QString title;
    // A line above the sheets on screen, left out of the print ("" for none), as plain text.
    QString notice;
    // The stylesheet's address, for pages whose policy forbids styles in the page; "" puts the
    // stylesheet (labelSheetStylesheet) in the page itself.
    QString stylesheetHref;
};

// The print stylesheet of a paper's sheets: the page size with no margin, each sheet one page,
// the label slots placed in millimetres.
QString labelSheetStylesheet(Paper paper);
// The sheets as HTML to go inside a page's body: a <div class="sheet"> for each page, its
// labels each holding an inline SVG QR code. Every text is escaped.
QString labelSheetBody(const QList<ProductLabel>& labels, const LabelSheetOptions& options);
// A whole page (UTF-8 HTML): the notice, then the sheets.
QString labelSheetHtml(const QList<ProductLabel>& labels, const LabelSheetOptions& options);

// Draws the labels onto the device's pages, starting on its current page, in the layout of the
// paper its page size gives (paperForPageSize), placed from the paper's corner whatever the
// device's margins. Returns the number of pages drawn; 0 when there are no labels or the device
// cannot be painted on.
int paintLabelSheets(const QList<ProductLabel>& labels, const QString& publicUrl,
                     QPagedPaintDevice& device);

}  // namespace orvane::labels
