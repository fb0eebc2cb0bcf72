// orvane-load-bench HOME [--runs N]
//
// Times the index load alone: LoadRecs reading HOME's index file into a fresh DocumentIndex,
// N times (5 unless told), without the window around it. Prints one JSON object a line:
//   {"what":"load","ms":...,"median_ms":...,"records":...,"held_mb":...}
//   {"what":"message","title":...,"text":...}       whatever a user would have been told
//   {"what":"rss","peak_mb":...}
// "ms" is the best run, "held_mb" what the loaded store's buffers hold.
//
// Same private settings folder and offscreen platform as orvane-bench.

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "catalogue/DocumentIndex.h"
#include "platform/Failure.h"

using namespace orvane;
using namespace orvane::bench;

int main(int argc, char* argv[]) {
    int runs = 5;
    if (argc == 4 && QByteArray(argv[2]) == "--runs") {
        runs = std::atoi(argv[3]);
    }
    if ((argc != 2 && argc != 4) || runs < 1 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: orvane-load-bench HOME [--runs N]\n");
        return 2;
    }

    PrivateSettings settings;
    QApplication app(argc, argv);
    try {
        PrivateSettings::setHomeFolder(QString::fromLocal8Bit(argv[1]));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "orvane-load-bench: cannot store the home folder: %d %s\n",
                     failure.number, qPrintable(failure.description));
        return 1;
    }
    AnsweringDesktop answering;
    setDesktop(&answering);

    std::vector<double> times;
    qint64 records = 0;
    double heldMb = 0;
    for (int run = 0; run < runs; ++run) {
        DocumentIndex index;
        QElapsedTimer timer;
        timer.start();
        LoadRecs(index, [] {});
        times.push_back(elapsedMs(timer));
        records = index.count();
        heldMb = double(index.memoryHeld()) / (1024.0 * 1024.0);
    }
    std::sort(times.begin(), times.end());
    printLine("load", {{"ms", jsonNumber(times.front())},
                       {"median_ms", jsonNumber(times[times.size() / 2])},
                       {"records", jsonNumber(records)},
                       {"held_mb", jsonNumber(heldMb)}});
    printLine("rss", {{"peak_mb", jsonNumber(peakResidentMb())}});
    setDesktop(nullptr);
    return 0;
}
