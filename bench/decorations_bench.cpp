// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// What the paragraph borders and tab leaders cost the screen: a long sheet of bordered
// headings, rows and leader lines is read and laid out at the viewer's width, then the
// decorations of one screen are drawn at its top, middle and end, and the sheet is printed to
// PDF with them and by the text engine alone. Prints figures; asserts nothing.
//
//   orvane-decorations-bench [UNITS]   (20000 unless told)
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

#include "display/rtf/RtfDecorations.h"
#include "formats/RtfReader.h"

namespace {

QByteArray sheet(int units) {
    QByteArray rtf = "{\\rtf1{\\colortbl;\\red79\\green129\\blue189;}\n";
    for (int n = 0; n < units; ++n) {
        const QByteArray number = QByteArray::number(n);
        if (n % 50 == 0) {
            rtf += "\\pard\\brdrb\\brdrs\\brdrw20\\brsp80\\brdrcf1\\sb240 Section " + number +
                   "\\par\n";
        }
        if (n % 3 == 0) {
            rtf += "\\trowd\\cellx3000\\cellx7000\\pard\\intbl Row " + number +
                   "\\cell Flash point 23 \\'b0C\\cell\\row\n";
        } else {
            rtf += "\\pard\\tqr\\tldot\\tx8000 Entry " + number + "\\tab " + number + "\\par\n";
        }
    }
    return rtf + "}";
}

double milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const int units = argc > 1 ? std::atoi(argv[1]) : 20000;
    const auto document = orvane::rtf::readRtf(sheet(units));
    document->setTextWidth(800);
    QElapsedTimer timer;
    timer.start();
    const qreal height = document->documentLayout()->documentSize().height();
    std::printf("%d units, %d blocks, %.0f px high: laid out in %.1f ms\n", units,
                document->blockCount(), height, milliseconds(timer));

    QImage screen(800, 600, QImage::Format_RGB32);
    QPainter painter(&screen);
    for (const double at : {0.0, 0.5, 1.0}) {
        const QRectF clip(0, qMax(0.0, height * at - 600), 800, 600);
        const int paints = 50;
        painter.resetTransform();
        painter.translate(0, -clip.top());  // drawn into the image, as on a screen
        timer.restart();
        for (int p = 0; p < paints; ++p) {
            orvane::rtf::drawDecorations(&painter, *document, clip);
        }
        const double decorations = milliseconds(timer) / paints;
        // The text engine's own drawing of the same screen, for comparison.
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        timer.restart();
        for (int p = 0; p < paints; ++p) {
            document->documentLayout()->draw(&painter, context);
        }
        std::printf("one screen at %3.0f %%: decorations %.3f ms, text %.3f ms a paint\n", at * 100,
                    decorations, milliseconds(timer) / paints);
    }
    painter.end();

    // Printed with them, and by the text engine alone (without them, indents at a fraction of
    // their size) for comparison.
    for (const bool decorated : {true, false}) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        timer.restart();
        {
            QPdfWriter writer(&pdf);
            writer.setResolution(300);
            if (decorated) {
                orvane::rtf::printDocument(*document, &writer);
            } else {
                document->print(&writer);
            }
        }
        std::printf("printed %s in %.1f ms (%lld KB of PDF)\n",
                    decorated ? "with them" : "by the engine alone", milliseconds(timer),
                    static_cast<long long>(pdf.data().size() / 1024));
    }
    return 0;
}
