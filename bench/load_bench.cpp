// orvane-load-bench HOME [--runs N]
//
// Times the index load alone: LoadRecs reading HOME's index file into a fresh DocumentIndex,
// N times (5 unless told), without the window around it, and then the search keys that
// start-up builds from the loaded records. Prints one JSON object a line:
//   {"what":"load","ms":...,"median_ms":...,"cpu_ms":...,"records":...,"held_mb":...}
//   {"what":"keys","ms":...,"median_ms":...,"cpu_ms":...,"held_mb":...}
//   {"what":"message","title":...,"text":...}       whatever a user would have been told
//   {"what":"rss","peak_mb":...}
// "ms" is the best run's wall time, "cpu_ms" the least CPU time of a run, "held_mb" what the
// loaded store's buffers hold.
//
// Same private settings folder and offscreen platform as orvane-bench.

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "catalogue/DocumentIndex.h"
#include "platform/Failure.h"
#include "search/SearchIndex.h"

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
    QGuiApplication app(argc, argv);
    try {
        PrivateSettings::setHomeFolder(QString::fromLocal8Bit(argv[1]));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "orvane-load-bench: cannot store the home folder: %d %s\n",
                     failure.number, qPrintable(failure.description));
        return 1;
    }
    AnsweringDesktop answering;
    setDesktop(&answering);

    constexpr double MB = 1024.0 * 1024.0;
    std::vector<double> loadTimes, loadCpu;
    std::vector<double> keyTimes, keyCpu;
    qint64 records = 0;
    double indexMb = 0;
    double keysMb = 0;
    for (int run = 0; run < runs; ++run) {
        DocumentIndex index;
        Stopwatch timer;
        LoadRecs(index, [] {});
        loadTimes.push_back(timer.wallMs());
        loadCpu.push_back(timer.cpuMs());
        records = index.count();
        indexMb = double(index.memoryHeld()) / MB;

        SearchIndex keys;
        timer.start();
        keys.build(index);
        keyTimes.push_back(timer.wallMs());
        keyCpu.push_back(timer.cpuMs());
        keysMb = double(keys.memoryHeld()) / MB;
    }
    std::sort(loadTimes.begin(), loadTimes.end());
    std::sort(keyTimes.begin(), keyTimes.end());
    std::sort(loadCpu.begin(), loadCpu.end());
    std::sort(keyCpu.begin(), keyCpu.end());
    printLine("load", {{"ms", jsonNumber(loadTimes.front())},
                       {"median_ms", jsonNumber(loadTimes[loadTimes.size() / 2])},
                       {"cpu_ms", jsonNumber(loadCpu.front())},
                       {"records", jsonNumber(records)},
                       {"held_mb", jsonNumber(indexMb)}});
    printLine("keys", {{"ms", jsonNumber(keyTimes.front())},
                       {"median_ms", jsonNumber(keyTimes[keyTimes.size() / 2])},
                       {"cpu_ms", jsonNumber(keyCpu.front())},
                       {"held_mb", jsonNumber(keysMb)}});
    printLine("rss", {{"peak_mb", jsonNumber(peakResidentMb())}});
    setDesktop(nullptr);
    return 0;
}
