// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// orvane-rtf: runs the viewer's RTF reader on one file, for tests, fuzzing and benchmarks.
//   orvane-rtf --text FILE          prints the plain text (UTF-8)
//   orvane-rtf --pdf FILE OUT.pdf   renders the document to a PDF file
//   orvane-rtf --time FILE          prints the load time in milliseconds, then the processor
//                                   times of the read, of the first screen's layout at the
//                                   viewer's width and of the rest's
//   orvane-rtf --time [--units N] [--layout] [SHAPE...]
//                                   reads generated documents of each risky construct (or the
//                                   named ones) at N units and at 4N, and prints both processor
//                                   times and their ratio: near 4 when the time grows linearly;
//                                   with --layout, also the layout times of the 4N document
//   orvane-rtf --make-shape SHAPE UNITS OUT.rtf
//                                   writes the generated document of one shape
//   orvane-rtf --make-table ROWS OUT.rtf
//                                   writes a Word-like document holding one table of ROWS rows
//                                   (3000 rows make about 4 MB), for timing

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "display/rtf/RtfDecorations.h"
#include "display/rtf/RtfLayoutSteps.h"
#include "formats/RtfReader.h"

namespace {

int usage() {
    std::fputs(
        "usage: orvane-rtf --text FILE\n"
        "       orvane-rtf --pdf FILE OUT.pdf\n"
        "       orvane-rtf --time FILE\n"
        "       orvane-rtf --time [--units N] [--layout] [SHAPE...]\n"
        "       orvane-rtf --make-shape SHAPE UNITS OUT.rtf\n"
        "       orvane-rtf --make-table ROWS OUT.rtf\n",
        stderr);
    return 2;
}

// Opens the path in the local 8-bit encoding, as command-line arguments arrive. On failure it sets
// ok to false and returns an empty array, so callers must test ok rather than the size; an empty
// file also yields an empty array, but with ok true.
QByteArray readBytes(const char* path, bool& ok) {
    QFile file(QString::fromLocal8Bit(path));
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

// One table row the way a word processor writes a data sheet's table: a row definition with
// borders and shading per cell, then five cells of formatted text.
QByteArray tableRow(int row) {
    // Builds one row as \trowd with its \irow index and four row borders, then five cell
    // definitions, the paragraph properties, the five cells and a closing \row.
    QByteArray out;
    out +=
        "\\trowd\\irow" + QByteArray::number(row) +
        "\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
        "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trftsWidth1\\tblind0\\tblindtype3 ";
    // Right edges of the five cells in twips, the unit of \cellx. There is one edge per entry of
    // cells below, so each \cell has a definition.
    static const int edges[] = {1800, 4200, 6000, 7800, 9600};
    for (int edge : edges) {
        out +=
            "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs"
            "\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 ";
        // Even rows shade every cell with colour 2, the third entry of makeTable's colour table
        // (its first entry is empty). Odd rows stay plain, so shading alternates: rows 0, 2 and 4
        // are shaded.
        if (row % 2 == 0) {
            out += "\\clcbpat2";
        }
        out += "\\cellx" + QByteArray::number(edge) + "\n";
    }
    // The row number goes into three of the five cells, so no two rows carry identical text.
    const QByteArray n = QByteArray::number(row);
    const QByteArray cells[] = {
        "{\\b\\f1\\fs18 Substance " + n + "}",
        "{\\f0\\fs18 Acetone, propan-2-one, dimethyl ketone \\'e9tude " + n + "}",
        "{\\f0\\fs18\\cf1 CAS 67-64-1}{\\f0\\fs18\\super 2}",
        "{\\f0\\fs18 Flash point -20\\'b0C; boiling point 56\\'b0C}",
        "{\\i\\f0\\fs18 H225, H319, H336 \\u8211\\'96 keep away from heat " + n + "}",
    };
    // The paragraph properties come once, before the first cell, as word processors write them.
    out +=
        "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sb40\\sa40\\widctlpar\\intbl\\wrapdefault"
        "\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0 \\rtlch\\fcs1 \\af0\\afs20 "
        "\\ltrch\\fcs0 \\f0\\fs20\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 ";
    // Each cell's text ends with \cell; no \pard comes between the cells, so all five share the
    // properties written once above.
    for (const QByteArray& cell : cells) {
        out += cell + "\\cell\n";
    }
    // A second \pard with \intbl comes before the row mark, and \row sits inside its own group, as
    // in the files this row imitates.
    out +=
        "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha"
        "\\aspnum\\faauto\\adjustright\\rin0\\lin0 \\rtlch\\fcs1 \\af0\\afs20 \\ltrch\\fcs0 "
        "\\f0\\fs20\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 {\\row}\n";
    return out;
}

// The header declares fonts f0 and f1, a colour table whose entries 1 and 2 the cells use, a
// stylesheet, an info title and a heading paragraph. Then come the rows and a closing paragraph. A
// rows value of zero or less, including what atoi returns for text that is not a number, writes
// only the header and the closing paragraph.
int makeTable(int rows, const char* path) {
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0 "
        "Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}\n{\\colortbl;\\red192\\green0"
        "\\blue0;\\red230\\green230\\blue230;}\n{\\stylesheet{\\ql \\f0\\fs20 Normal;}}\n"
        "{\\info{\\title Safety data sheet}}\n\\pard\\plain\\f1\\fs28\\b Section 9: Physical and "
        "chemical properties\\par\n";
    for (int row = 0; row < rows; ++row) {
        out += tableRow(row);
    }
    out += "\\pard\\plain\\f0\\fs20 End of table.\\par\n}\n";
    QFile file(QString::fromLocal8Bit(path));
    // A failed open and a short write are both reported as errors with exit code 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "orvane-rtf: cannot write %s\n", path);
        return 1;
    }
    // On success prints the document's size in bytes to stdout.
    std::printf("%lld bytes\n", static_cast<long long>(out.size()));
    return 0;
}

// Processor time of this thread, in milliseconds: on a busy machine the wall time mostly
// measures the wait for a processor.
double threadMilliseconds() {
    // Uses the POSIX per-thread CPU clock, so time this thread spends waiting for a processor is
    // not counted.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds combine into milliseconds. For example, 1 s and 500000000 ns give
    // 1000 + 500 = 1500 ms.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A document of `units` repetitions of one construct. Shapes whose cost once grew faster than
// their size come first; the rest cover every other kind of token the reader acts on.
struct Shape {
    // Matched exactly with strcmp, both by --make-shape and by the name filter of the timing mode.
    const char* name;
    // Builds the whole document, header and closing brace included, for the given number of
    // repetitions.
    std::function<QByteArray(int units)> make;
};

QByteArray n(int i) {
    return QByteArray::number(i);
}

// The shared header leaves the outer group open, so every shape that starts from it must append
// the final closing brace. The font table declares f0 to f2, with f2 in charset 2. The colour
// table's leading semicolon makes entry 0 empty, so \cf1 and \cf2 name the two listed colours.
const QByteArray& documentStart() {
    static const QByteArray start =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss "
        "Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}{\\colortbl;\\red192\\green0\\blue0;\\red0\\green"
        "0\\blue192;}\n";
    return start;
}

// Each unit receives its index, so repeated units differ in their numbers. With zero units the
// result is just the header and its closing brace.
QByteArray repeated(int units, const std::function<QByteArray(int)>& unit) {
    QByteArray out = documentStart();
    for (int i = 0; i < units; ++i) {
        out += unit(i);
    }
    out += "}\n";
    return out;
}

// \pict data is hexadecimal text, so the PNG bytes are hex-encoded before they are placed in a
// picture group.
QByteArray smallPngHex() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toHex();
}

// The list is rebuilt on every call. Its order is the order in which timeShapes prints the shapes.
// Entries made with each repeat one unit through repeated; the Shape entries written out in full
// build documents with a header or body of their own.
std::vector<Shape> shapes() {
    using U = std::function<QByteArray(int)>;
    // The unit lambda is captured by value, so the returned Shape keeps it after this function
    // returns.
    const auto each = [](const char* name, U unit) {
        return Shape{name, [unit](int units) { return repeated(units, unit); }};
    };
    return {
        each("rows-without-intbl",
             [](int i) -> QByteArray {
                 // Rows that have cells and \row but no \intbl paragraph.
                 return "\\trowd\\cellx2000\\cellx4000 a" + n(i) + "\\cell b\\cell\\row\n";
             }),
        each("cells-without-row", [](int i) -> QByteArray { return "a" + n(i) + "\\cell\n"; }),
        each("rows-without-cells",
             [](int i) -> QByteArray { return "\\trowd\\cellx2000 r" + n(i) + "\\row\n"; }),
        each("one-row-tables",
             [](int i) -> QByteArray {
                 // Each unit opens and closes a one-row table and then writes an ordinary
                 // paragraph, so the reader enters and leaves table state once per unit.
                 return "\\pard\\intbl\\trowd\\cellx2000 a" + n(i) + "\\cell\\row\\pard p" + n(i) +
                        "\\par\n";
             }),
        each("formatting-groups",
             [](int i) -> QByteArray { return "{\\f1\\b\\i\\ul\\cf1 x" + n(i) + "}{\\f0 y}\n"; }),
        each("hyperlinks",
             [](int i) -> QByteArray {
                 return "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/" + n(i) +
                        "\"}{\\fldrslt link " + n(i) + "}} \n";
             }),
        each("footnotes",
             [](int i) -> QByteArray {
                 return "word" + n(i) +
                        "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} note " + n(i) +
                        "}\\par\n";
             }),
        each("small-pictures",
             [](int) -> QByteArray {
                 // A function-local static, so the image is encoded only on the first call and
                 // shared by every unit and every later call.
                 static const QByteArray png = smallPngHex();
                 return "{\\pict\\pngblip\\picw2\\pich2\\picwgoal300\\pichgoal300 " + png + "}\n";
             }),
        each("placeholder-sizes",
             [](int i) -> QByteArray {
                 // Goal sizes cycle because % binds to the product. For i = 1000, the width goal
                 // is 1000 + 7000 % 6000 = 2000 and the height goal is 1000 + 13000 % 6000 = 2000.
                 // The picture data is a single byte.
                 return "{\\pict\\wmetafile8\\picw" + n(1000 + i) + "\\pich" + n(2000 + i) +
                        "\\picwgoal" + n(1000 + i * 7 % 6000) + "\\pichgoal" +
                        n(1000 + i * 13 % 6000) + " 01}\n";
             }),
        each("placeholder-pictures",
             [](int i) -> QByteArray {
                 // Widths cycle through 100 to 149, so many pictures repeat the same size.
                 return "{\\pict\\wmetafile8\\picw" + n(100 + i % 50) + "\\pich50 0100090000}\n";
             }),
        each("table-rows",
             [](int i) -> QByteArray {
                 // Each row carries a row border, shading on its first cell and a vertical-merge
                 // start on its second cell.
                 return "\\trowd\\trbrdrt\\brdrs\\clcbpat1\\cellx2000\\clvmgf\\cellx4000"
                        "\\cellx6000\\pard\\intbl a" +
                        n(i) + "\\cell b\\cell c\\cell\\row\n";
             }),
        each("merged-cells",
             [](int i) -> QByteArray {
                 // The first two cells are joined horizontally, so the row writes an empty second
                 // cell between a and c.
                 return "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\clvmgf\\cellx6000"
                        "\\pard\\intbl a" +
                        n(i) + "\\cell\\cell c\\cell\\row\n";
             }),
        each("vertical-merges",
             [](int i) -> QByteArray {
                 // The first cell carries both the vertical-merge start and the merge-continue
                 // marks.
                 return "\\trowd\\clvmgf\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl v" + n(i) +
                        "\\cell w\\cell\\row\n";
             }),
        Shape{"wide-row-then-narrow",
              [](int units) -> QByteArray {
                  // One row of 256 cells with edges every 20 twips, up to 5120. It is followed by
                  // units rows of a single cell whose edge is the wide row's last edge.
                  QByteArray out = documentStart() + "\\trowd";
                  for (int c = 1; c <= 256; ++c) {
                      out += "\\cellx" + n(c * 20);
                  }
                  out += "\\pard\\intbl";
                  for (int c = 1; c <= 256; ++c) {
                      out += " w\\cell";
                  }
                  out += "\\row\n";
                  for (int i = 0; i < units; ++i) {
                      out += "\\trowd\\cellx5120\\pard\\intbl r" + n(i) + "\\cell\\row\n";
                  }
                  return out + "}\n";
              }},
        Shape{"rows-under-one-definition",
              [](int units) -> QByteArray {
                  // Only one \trowd, with 256 cell edges, is written. Each later unit writes one
                  // \cell and a \row, so every row reuses that 256-cell definition while filling
                  // just its first cell.
                  QByteArray out = documentStart() + "\\trowd";
                  for (int c = 1; c <= 256; ++c) {
                      out += "\\cellx" + n(c * 20);
                  }
                  out += "\\pard\\intbl\n";
                  for (int i = 0; i < units; ++i) {
                      out += "r" + n(i) + "\\cell\\row\n";
                  }
                  return out + "}\n";
              }},
        each("nested-tables",
             [](int i) -> QByteArray {
                 // Each outer cell holds a second-level cell and its nested row properties, plus
                 // the \nonesttables text that readers without nested tables would show.
                 return "\\trowd\\cellx4000\\pard\\intbl\\itap2 n" + n(i) +
                        "\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}{\\nonesttables"
                        "\\par}\\pard\\intbl o\\cell\\row\n";
             }),
        each("paragraphs-in-cells",
             [](int i) -> QByteArray { return "\\pard\\intbl p" + n(i) + "\\par q\\par\n"; }),
        each("lists",
             [](int i) -> QByteArray {
                 return "\\pard\\ls1\\ilvl0\\fi-360\\li720{\\listtext\\f2 \\'b7\\tab}item " + n(i) +
                        "\\par\n";
             }),
        each("tabs",
             [](int i) -> QByteArray {
                 return "\\pard\\tx1440\\tqr\\tx4320\\tqc\\tx6000\\tqdec\\tldot\\tx8000 a" + n(i) +
                        "\\tab b\\tab c\\tab 1.5\\par\n";
             }),
        Shape{"fonts",
              [](int units) -> QByteArray {
                  // This shape writes its own header, with a font table of units entries. Every
                  // third font, starting at f0, uses charset 204 and the rest charset 0. The body
                  // then uses each font once on text that includes a code-page escape.
                  QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
                  for (int i = 0; i < units; ++i) {
                      out += "{\\f" + n(i) + "\\fcharset" + n(i % 3 == 0 ? 204 : 0) + " Font " +
                             n(i) + ";}";
                  }
                  out += "}\n";
                  for (int i = 0; i < units; ++i) {
                      out += "{\\f" + n(i) + " t\\'e9" + n(i) + "}\n";
                  }
                  return out + "}\n";
              }},
        Shape{"colours",
              [](int units) -> QByteArray {
                  // Colour entry i has red i % 256 and green i / 256 % 256. For i = 300 that is
                  // red 44, green 1.
                  QByteArray out = "{\\rtf1\\ansi\\deff0{\\colortbl;";
                  for (int i = 0; i < units; ++i) {
                      out += "\\red" + n(i % 256) + "\\green" + n(i / 256 % 256) + "\\blue9;";
                  }
                  out += "}\n";
                  for (int i = 0; i < units; ++i) {
                      // \cf takes i + 1 because entry 0 is the empty one before the first
                      // semicolon. \highlight runs from units down to 1, so every index used
                      // exists in the table.
                      out += "{\\cf" + n(i + 1) + "\\highlight" + n(units - i) + " c}\n";
                  }
                  return out + "}\n";
              }},
        each("destinations",
             [](int i) -> QByteArray {
                 // Each unit holds an unknown starred destination with a nested group inside it,
                 // an \info title and a \generator destination, followed by text outside all of
                 // them.
                 return "{\\*\\unknowndest" + n(i) + " skipped {nested} text}{\\info{\\title t" +
                        n(i) + "}}{\\*\\generator g;}shown" + n(i) + "\n";
             }),
        each("groups", [](int i) -> QByteArray { return "{{{x" + n(i) + "}}}\n"; }),
        Shape{"deep-groups",
              [](int units) -> QByteArray {
                  // Nests units groups around one word. At the default 2500 units, the 4N document
                  // is 10000 groups deep.
                  return documentStart() + QByteArray(units, '{') + "deep" +
                         QByteArray(units, '}') + "}\n";
              }},
        each("tiny-paragraphs", [](int i) -> QByteArray { return n(i % 100) + "\\par\n"; }),
        each("tiny-cells",
             [](int i) -> QByteArray {
                 // A row of eight cells with edges at 1000 to 8000 twips, each holding one digit,
                 // (i + c) % 10.
                 QByteArray row = "\\trowd";
                 for (int c = 1; c <= 8; ++c) {
                     row += "\\cellx" + n(c * 1000);
                 }
                 row += "\\pard\\intbl ";
                 for (int c = 0; c < 8; ++c) {
                     row += n((i + c) % 10) + "\\cell ";
                 }
                 return row + "\\row\n";
             }),
        each("paragraph-marks",
             [](int i) -> QByteArray { return "\\pard\\plain p" + n(i) + "\\par\n"; }),
        each("section-marks",
             [](int i) -> QByteArray { return "\\sectd s" + n(i) + "\\sect\\pard x\\page\n"; }),
        each("shapes",
             [](int i) -> QByteArray {
                 // A drawing shape with a position, one property pair, a text box paragraph and a
                 // \shprslt result group.
                 return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0{\\sp{\\sn fillColor}{\\sv 255}}"
                        "{\\shptxt\\pard box " +
                        n(i) + "\\par}}{\\shprslt{\\*\\do\\dobxcolumn}}}\n";
             }),
        each("unicode",
             [](int i) -> QByteArray {
                 return "\\u" + n(0x410 + i % 64) + "?\\u8212\\'97 \\uc2\\u966??\\uc1 \n";
             }),
        each("code-page-bytes",
             [](int) -> QByteArray { return "{\\f2\\'b7\\'61}\\'e9\\'e8\\'e0 \\~\\-\\_ \n"; }),
        each("binary", [](int) -> QByteArray { return "{\\*\\blob\\bin4 \\}{x}w\n"; }),
        each("shading-borders",
             [](int i) -> QByteArray {
                 // Paragraph borders, a box, paragraph shading and a shading percentage, then
                 // character shading with a highlight on a following run.
                 return "\\pard\\brdrt\\brdrs\\brdrw10\\brdrb\\brdrs\\box\\cbpat1\\shading5000 h" +
                        n(i) + "\\par{\\chcbpat2\\highlight1 s}\n";
             }),
    };
}

// The viewer's text area on a common screen.
constexpr int viewerWidth = 800;
// The first screen counts as laid out once the layout reaches this height.
constexpr int viewerHeight = 700;

// Processor times of a document's layout at the viewer's width, in milliseconds: the first
// screen as the viewer lays it out when it shows the document, then the rest in the steps the
// viewer takes between events.
struct LayoutFigures {
    double firstScreen = 0;
    double rest = 0;
    // The longest single step, in milliseconds.
    double longestStep = 0;
    // Counts every call to step, including the final one that reports no more work, so it is at
    // least 1.
    int steps = 0;
};

// The page size sets a width only, a height of -1. The hit test at the bottom of the first screen
// is the call whose cost counts as the first screen. The remaining layout then runs through
// LayoutSteps until step reports nothing left.
LayoutFigures layOut(QTextDocument& document) {
    LayoutFigures figures;
    orvane::rtf::LayoutSteps* steps = orvane::rtf::LayoutSteps::attach(&document);
    double start = threadMilliseconds();
    document.setPageSize(QSizeF(viewerWidth, -1));
    document.documentLayout()->hitTest(QPointF(0, viewerHeight), Qt::FuzzyHit);
    figures.firstScreen = threadMilliseconds() - start;
    start = threadMilliseconds();
    // step's result says whether more layout remains. Each call is timed on its own to find the
    // longest step.
    for (bool more = true; more;) {
        const double stepStart = threadMilliseconds();
        more = steps->step();
        figures.longestStep = std::max(figures.longestStep, threadMilliseconds() - stepStart);
        ++figures.steps;
    }
    figures.rest = threadMilliseconds() - start;
    return figures;
}

// Reads one generated document; returns its processor time in milliseconds.
double readTime(const QByteArray& bytes) {
    // The end time is taken in the return expression, before the document is destroyed, so
    // destruction is not counted.
    const double start = threadMilliseconds();
    const auto document = orvane::rtf::readRtf(bytes);
    return threadMilliseconds() - start;
}

int writeFile(const char* path, const QByteArray& out) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "orvane-rtf: cannot write %s\n", path);
        return 1;
    }
    std::printf("%lld bytes\n", static_cast<long long>(out.size()));
    return 0;
}

// Searches the shape list for an exact name match. An unknown name returns 2, the same code as a
// usage error.
int makeShape(const char* name, int units, const char* path) {
    for (const Shape& shape : shapes()) {
        if (std::strcmp(shape.name, name) == 0) {
            return writeFile(path, shape.make(units));
        }
    }
    std::fprintf(stderr, "orvane-rtf: no shape %s\n", name);
    return 2;
}

// Prints one line per shape, filtered by the names in only when that list is not empty. Each line
// gives the 4N size, both read times and their ratio, then the highest ratio overall.
int timeShapes(int units, bool layout, const std::vector<QByteArray>& only) {
    std::printf("%-26s %6s %10s %9s %9s %6s", "shape", "units", "bytes(4n)", "n ms", "4n ms",
                "ratio");
    if (layout) {
        std::printf(" %12s %12s %11s", "4n screen ms", "4n rest ms", "longest ms");
    }
    std::printf("\n");
    double worst = 0;
    double slowestScreen = 0;
    double longestStep = 0;
    for (const Shape& shape : shapes()) {
        if (!only.empty() &&
            std::find(only.begin(), only.end(), QByteArray(shape.name)) == only.end()) {
            continue;
        }
        // Both documents are built before any timing, so generation cost is excluded.
        const QByteArray small = shape.make(units);
        const QByteArray large = shape.make(4 * units);
        // The best of a few runs; the larger input once.
        double a = readTime(small);
        // The smaller input is timed twice and the lower time kept; the larger input is timed
        // once.
        a = std::min(a, readTime(small));
        const double b = readTime(large);
        // For example, 10 ms and 42 ms give a ratio of 4.2. A zero small time prints a ratio of 0
        // instead of dividing.
        const double ratio = a > 0 ? b / a : 0;
        worst = std::max(worst, ratio);
        std::printf("%-26s %6d %10lld %9.1f %9.1f %6.2f", shape.name, units,
                    static_cast<long long>(large.size()), a, b, ratio);
        if (layout) {
            // The 4N document is read again untimed, and only its layout is measured.
            const auto document = orvane::rtf::readRtf(large);
            const LayoutFigures figures = layOut(*document);
            std::printf(" %12.1f %12.1f %11.1f", figures.firstScreen, figures.rest,
                        figures.longestStep);
            slowestScreen = std::max(slowestScreen, figures.firstScreen);
            longestStep = std::max(longestStep, figures.longestStep);
        }
        std::printf("\n");
        // Flushing after each shape lets results appear while slower shapes are still running.
        std::fflush(stdout);
    }
    std::printf("highest ratio %.2f\n", worst);
    if (layout) {
        std::printf("slowest first screen %.1f ms, longest layout step %.1f ms\n", slowestScreen,
                    longestStep);
    }
    return 0;
}

}  // namespace

// Dispatches on the mode in argv[1]. Shape timing is tested first because --time also names the
// single-file mode.
int main(int argc, char* argv[]) {
    // No mode shows a window; pictures and layout need a GUI application, offscreen is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // --time times generated shapes when nothing follows it, when the next argument starts with
    // '-', or when that argument names no existing file. A shape name that matches a file on disk
    // is therefore read as that file.
    if (argc >= 2 && std::strcmp(argv[1], "--time") == 0 &&
        (argc == 2 || argv[2][0] == '-' || !QFile::exists(QString::fromLocal8Bit(argv[2])))) {
        QGuiApplication app(argc, argv);
        int units = 2500;
        bool layout = false;
        std::vector<QByteArray> only;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--units") == 0 && i + 1 < argc) {
                // The unit count is at least 1, so a non-numeric value, which atoi reads as 0,
                // becomes 1.
                units = std::max(1, std::atoi(argv[++i]));
            } else if (std::strcmp(argv[i], "--layout") == 0) {
                layout = true;
            } else {
                // Any other argument is a shape name filter. A name that matches no shape times
                // nothing.
                only.emplace_back(argv[i]);
            }
        }
        return timeShapes(units, layout, only);
    }
    if (argc < 3) {
        return usage();
    }
    const char* mode = argv[1];
    // The GUI application exists before any shape is built, since small-pictures encodes an image.
    if (std::strcmp(mode, "--make-shape") == 0 && argc == 5) {
        QGuiApplication app(argc, argv);
        return makeShape(argv[2], std::atoi(argv[3]), argv[4]);
    }
    if (std::strcmp(mode, "--make-table") == 0 && argc == 4) {
        // makeTable builds only text, so no application object is created.
        return makeTable(std::atoi(argv[2]), argv[3]);
    }
    bool ok = false;
    // Every remaining mode reads argv[2] first. An unknown mode with an unreadable path therefore
    // exits 1 with a read error, while one with a readable file falls through to usage.
    const QByteArray bytes = readBytes(argv[2], ok);
    if (!ok) {
        std::fprintf(stderr, "orvane-rtf: cannot read %s\n", argv[2]);
        return 1;
    }
    if (std::strcmp(mode, "--text") == 0 && argc == 3) {
        // Plain text needs no fonts or layout, so a core application suffices.
        QCoreApplication app(argc, argv);
        const auto document = orvane::rtf::readRtf(bytes);
        const QByteArray text = orvane::rtf::plainText(*document).toUtf8();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        // The output always ends with a newline, added after the document's text.
        std::fputc('\n', stdout);
        return 0;
    }
    if (std::strcmp(mode, "--time") == 0 && argc == 3) {
        QGuiApplication app(argc, argv);
        // The read's wall time first, alone on its line; then processor times, since on a busy
        // machine the wall time mostly measures the wait for a processor.
        const double cpuStart = threadMilliseconds();
        // The wall timer starts after the processor clock is read, and both bracket only the read.
        QElapsedTimer timer;
        timer.start();
        const auto document = orvane::rtf::readRtf(bytes);
        const qint64 nanoseconds = timer.nsecsElapsed();
        const double cpu = threadMilliseconds() - cpuStart;
        // The wall time in milliseconds is printed alone on the first line, with no label.
        std::printf("%.1f\n", static_cast<double>(nanoseconds) / 1e6);
        std::printf("read %.1f ms (processor time)\n", cpu);
        // Lays out the document that was just read, so reading it is not counted again.
        const LayoutFigures layout = layOut(*document);
        std::printf("first screen %.1f ms, laid out at %d x %d px\n", layout.firstScreen,
                    viewerWidth, viewerHeight);
        std::printf("rest laid out in %d steps, %.1f ms, longest step %.1f ms\n", layout.steps,
                    layout.rest, layout.longestStep);
        return 0;
    }
    if (std::strcmp(mode, "--pdf") == 0 && argc == 4) {
        // Laying text out needs fonts, hence a GUI application (offscreen is enough).
        QGuiApplication app(argc, argv);
        const auto document = orvane::rtf::readRtf(bytes);
        QPdfWriter writer(QString::fromLocal8Bit(argv[3]));
        // A4 pages at 300 dots per inch. printDocument draws the document onto the writer.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        orvane::rtf::printDocument(*document, &writer);
        return 0;
    }
    return usage();
}
