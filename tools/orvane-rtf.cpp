// orvane-rtf: runs the viewer's RTF reader on one file, for tests, fuzzing and benchmarks.
//   orvane-rtf --text FILE          prints the plain text (UTF-8)
//   orvane-rtf --pdf FILE OUT.pdf   renders the document to a PDF file
//   orvane-rtf --time FILE          prints the load time in milliseconds

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>
#include <cstring>

#include "display/rtf/RtfReader.h"

namespace {

int usage() {
    std::fputs(
        "usage: orvane-rtf --text FILE\n"
        "       orvane-rtf --pdf FILE OUT.pdf\n"
        "       orvane-rtf --time FILE\n",
        stderr);
    return 2;
}

QByteArray readBytes(const char* path, bool& ok) {
    QFile file(QString::fromLocal8Bit(path));
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return usage();
    }
    const char* mode = argv[1];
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
        QElapsedTimer timer;
        timer.start();
        const auto document = orvane::rtf::readRtf(bytes);
        const qint64 nanoseconds = timer.nsecsElapsed();
        std::printf("%.1f\n", static_cast<double>(nanoseconds) / 1e6);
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
