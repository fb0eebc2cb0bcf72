// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// orvane-show-bench FILE.rtf...
//
// The time a person waits for an RTF sheet in the real window. The files become the sheets of
// a catalogue of their own; the program starts on it, waits until its full-text index (which
// reads every sheet in the background) is complete, and then opens each sheet in turn as a
// person does: its product code in the search panel, "Search Now", a double-click on its row.
// One JSON object a line per sheet:
//   {"what":"show","file":...,"bytes":...,
//    "idle_ms","idle_cpu_ms"             the double-click handled: the status bar says "Idle"
//    "paint_ms","paint_cpu_ms"           the first screen of the sheet painted
//    "complete_ms","complete_cpu_ms"     the whole sheet built and laid out
//    "longest_stall_ms"                  the longest time the window answered no event between
//                                        "Idle" and complete
//    "status"}                           the status text after the double-click
// and then, per sheet loaded again, a find of its last line at once (it needs the whole
// sheet, still being built then):
//   {"what":"find","file":...,"words":...,"found":...,"find_ms","find_cpu_ms"}
// Wall times, and the processor time of the process over the same span ("_cpu_ms"). Run it
// under Xvfb (xvfb-run -a, QT_QPA_PLATFORM=xcb) for the real window system; it runs offscreen
// when QT_QPA_PLATFORM is not set.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/SearchPanel.h"
#include "display/RtfViewer.h"
#include "formats/RtfReader.h"
#include "fulltext/TextIndexService.h"
#include "platform/Process.h"
#include "search/ui/ResultsGrid.h"

using namespace orvane;
using namespace orvane::bench;
using namespace Qt::StringLiterals;

namespace {

// Notes the first paint of a widget after it is armed; the time is taken once the paint is
// over (the next turn of the event loop).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    void arm(const Stopwatch* watch) {
        watch_ = watch;
        painted_ = false;
        pending_ = false;
    }
    bool painted() const { return painted_; }
    double wallMs() const { return wallMs_; }
    double cpuMs() const { return cpuMs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watch_ && !painted_ && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                wallMs_ = watch_->wallMs();
                cpuMs_ = watch_->cpuMs();
                painted_ = true;
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const Stopwatch* watch_ = nullptr;
    bool pending_ = false;
    bool painted_ = false;
    double wallMs_ = 0;
    double cpuMs_ = 0;
};

// Runs the event loop until `done` holds, looking every millisecond; returns the longest gap
// between two looks beyond the millisecond (the longest time the window answered no event).
template <typename Done>
double waitUntil(Done done, int timeoutMs = 600'000) {
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QElapsedTimer since;
    since.start();
    const Stopwatch patience;
    double longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, double(since.nsecsElapsed()) / 1e6 - 1);
        since.start();
        if (done() || patience.wallMs() > timeoutMs) {
            loop.quit();
        }
    });
    tick.start();
    if (!done()) {
        loop.exec();
    }
    return longest;
}

bool laidOut(const QTextDocument& document) {
    const QTextBlock last = document.lastBlock();
    return document.pageSize().isNull() || (last.layout() && last.layout()->lineCount() > 0);
}

// The sheet's last line of text (of a table row, its last cell), to find.
QString lastWords(const QString& text) {
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines[i].split(u'\t').last().simplified();  // a row's last cell
        if (!line.isEmpty()) {
            return line;
        }
    }
    return QString();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvane-show-bench FILE.rtf...\n");
        return 2;
    }
    PrivateSettings settings;
    QTemporaryDir home;
    if (!settings.isValid() || !home.isValid()) {
        std::fprintf(stderr, "orvane-show-bench: cannot make temporary folders\n");
        return 1;
    }
    prepareProcess();
    QApplication app(argc, argv);

    // The catalogue: one sheet of volume 1 per file, product codes X1Y, X2Y, ...
    QByteArray index;
    QDir(home.path()).mkpath(QStringLiteral("1"));
    for (int i = 1; i < argc; ++i) {
        const QString file = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
        const QString name = u"s%1.rtf"_s.arg(i);
        if (!QFile::exists(file) || !QFile::link(file, home.filePath(u"1/"_s + name))) {
            std::fprintf(stderr, "orvane-show-bench: cannot use %s\n", argv[i]);
            return 1;
        }
        index += "X" + QByteArray::number(i) + "Y;::;Sheet " + QByteArray::number(i) + ";::;" +
                 name.toLatin1() + ";::;EN;::;RTF;::;1;::;K" + QByteArray::number(i) + ";::;\n";
    }
    QFile indexFile(home.filePath(QStringLiteral("norvaviewer.txt")));
    QFile parameters(home.filePath(QStringLiteral("norvaparams.txt")));
    if (!indexFile.open(QIODevice::WriteOnly) || indexFile.write(index) != index.size() ||
        !parameters.open(QIODevice::WriteOnly) ||
        parameters.write("<LANGUAGE>\nEN|English\n</LANGUAGE>\n<FORMAT>\nSDS|Safety data "
                         "sheet\n</FORMAT>\n<SUBFORMAT>\nGHS|Global\n</SUBFORMAT>\n") < 0) {
        std::fprintf(stderr, "orvane-show-bench: cannot write the catalogue\n");
        return 1;
    }
    indexFile.close();
    parameters.close();
    PrivateSettings::setHomeFolder(home.path());
    AnsweringDesktop answering;
    setDesktop(&answering);

    auto program = std::make_unique<Program>();
    program->start();
    MainWindow& w = program->window();
    waitUntil([&w] { return w.statusText() == u"Idle"; });
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "orvane-show-bench: the window was not shown\n");
        return 1;
    }
    // The full-text index reads every sheet on a thread of its own: done before timing.
    waitUntil([&program] {
        const fulltext::TextIndexService* text = program->textIndex();
        return !text || text->isComplete() || !text->unavailableReason().isEmpty();
    });

    auto* code = w.findChild<QLineEdit*>(QStringLiteral("txtProd"));
    auto* run = w.findChild<QLabel*>(QStringLiteral("lblRun"));
    auto* grid = w.findChild<ResultsGrid*>(QStringLiteral("hgDocs"));
    RtfViewer* viewer = w.rtfDoc;
    PaintWatch paints(viewer->viewport());
    for (int i = 1; i < argc; ++i) {
        if (!w.picSearch->isVisible()) {
            w.button(QStringLiteral("open"))->trigger();
        }
        code->setText(u"X%1Y"_s.arg(i));
        QTest::mouseClick(run, Qt::LeftButton);
        waitUntil([] { return true; });
        const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);

        const Stopwatch watch;
        paints.arm(&watch);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        const double idleMs = watch.wallMs();
        const double idleCpuMs = watch.cpuMs();
        const QString status = w.statusText();
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
        waitUntil([&paints] { return paints.painted(); });
        const double stall =
            waitUntil([viewer] { return !viewer->building() && laidOut(*viewer->document()); });
        const double completeMs = watch.wallMs();
        const double completeCpuMs = watch.cpuMs();
        printLine("show", {{"file", jsonString(QString::fromLocal8Bit(argv[i]))},
                           {"bytes", jsonNumber(QFileInfo(QString::fromLocal8Bit(argv[i])).size())},
                           {"idle_ms", jsonNumber(idleMs)},
                           {"idle_cpu_ms", jsonNumber(idleCpuMs)},
                           {"paint_ms", jsonNumber(paints.wallMs())},
                           {"paint_cpu_ms", jsonNumber(paints.cpuMs())},
                           {"complete_ms", jsonNumber(completeMs)},
                           {"complete_cpu_ms", jsonNumber(completeCpuMs)},
                           {"longest_stall_ms", jsonNumber(stall)},
                           {"status", jsonString(status)}});
    }
    // The find right after the first screen, on each sheet again (the build is not complete
    // yet then), and the sheet's last words found.
    for (int i = 1; i < argc; ++i) {
        viewer->setFile(QString::fromLocal8Bit(argv[i]));
        waitUntil([] { return true; });
        QFile file(QString::fromLocal8Bit(argv[i]));
        const QString words = file.open(QIODevice::ReadOnly)
                                  ? lastWords(rtf::plainText(*rtf::readRtf(file.readAll())))
                                  : QString();
        const Stopwatch watch;
        viewer->findText(words, true);
        const double findMs = watch.wallMs();
        printLine("find", {{"file", jsonString(QString::fromLocal8Bit(argv[i]))},
                           {"words", jsonString(words)},
                           {"found", jsonNumber(qint64(viewer->highlights().size()))},
                           {"find_ms", jsonNumber(findMs)},
                           {"find_cpu_ms", jsonNumber(watch.cpuMs())}});
    }
    // The web engine's view must go before the application object.
    program.reset();
    setDesktop(nullptr);
    return 0;
}
