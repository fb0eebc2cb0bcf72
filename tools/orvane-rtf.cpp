// orvane-rtf: runs the viewer's RTF reader on one file, for tests, fuzzing and benchmarks.
//   orvane-rtf --text FILE          prints the plain text (UTF-8)
//   orvane-rtf --pdf FILE OUT.pdf   renders the document to a PDF file
//   orvane-rtf --time FILE          prints the load time in milliseconds
//   orvane-rtf --make-table ROWS OUT.rtf
//                                   writes a Word-like document holding one table of ROWS rows
//                                   (3000 rows make about 4 MB), for timing

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "display/rtf/RtfReader.h"

namespace {

int usage() {
    std::fputs(
        "usage: orvane-rtf --text FILE\n"
        "       orvane-rtf --pdf FILE OUT.pdf\n"
        "       orvane-rtf --time FILE\n"
        "       orvane-rtf --make-table ROWS OUT.rtf\n",
        stderr);
    return 2;
}

QByteArray readBytes(const char* path, bool& ok) {
    QFile file(QString::fromLocal8Bit(path));
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

// One table row the way a word processor writes a data sheet's table: a row definition with
// borders and shading per cell, then five cells of formatted text.
QByteArray tableRow(int row) {
    QByteArray out;
    out +=
        "\\trowd\\irow" + QByteArray::number(row) +
        "\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
        "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trftsWidth1\\tblind0\\tblindtype3 ";
    static const int edges[] = {1800, 4200, 6000, 7800, 9600};
    for (int edge : edges) {
        out +=
            "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs"
            "\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 ";
        if (row % 2 == 0) {
            out += "\\clcbpat2";
        }
        out += "\\cellx" + QByteArray::number(edge) + "\n";
    }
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
    for (const QByteArray& cell : cells) {
        out += cell + "\\cell\n";
    }
    out +=
        "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha"
        "\\aspnum\\faauto\\adjustright\\rin0\\lin0 \\rtlch\\fcs1 \\af0\\afs20 \\ltrch\\fcs0 "
        "\\f0\\fs20\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 {\\row}\n";
    return out;
}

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
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "orvane-rtf: cannot write %s\n", path);
        return 1;
    }
    std::printf("%lld bytes\n", static_cast<long long>(out.size()));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return usage();
    }
    const char* mode = argv[1];
    if (std::strcmp(mode, "--make-table") == 0 && argc == 4) {
        return makeTable(std::atoi(argv[2]), argv[3]);
    }
    bool ok = false;
    const QByteArray bytes = readBytes(argv[2], ok);
    if (!ok) {
        std::fprintf(stderr, "orvane-rtf: cannot read %s\n", argv[2]);
        return 1;
    }
    if (std::strcmp(mode, "--text") == 0 && argc == 3) {
        QCoreApplication app(argc, argv);
        const auto document = orvane::rtf::readRtf(bytes);
        const QByteArray text = orvane::rtf::plainText(*document).toUtf8();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    if (std::strcmp(mode, "--time") == 0 && argc == 3) {
        QCoreApplication app(argc, argv);
        // Wall time on stdout; the processor time on stderr, since on a busy machine the wall
        // time mostly measures the wait for a processor.
        timespec cpuStart{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        QElapsedTimer timer;
        timer.start();
        const auto document = orvane::rtf::readRtf(bytes);
        const qint64 nanoseconds = timer.nsecsElapsed();
        timespec cpuEnd{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        const double cpu =
            (cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 + (cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
        std::printf("%.1f\n", static_cast<double>(nanoseconds) / 1e6);
        std::fprintf(stderr, "processor time %.1f ms\n", cpu);
        return 0;
    }
    if (std::strcmp(mode, "--pdf") == 0 && argc == 4) {
        // Laying text out needs fonts, hence a GUI application (offscreen is enough).
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication app(argc, argv);
        const auto document = orvane::rtf::readRtf(bytes);
        QPdfWriter writer(QString::fromLocal8Bit(argv[3]));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        document->print(&writer);
        return 0;
    }
    return usage();
}
