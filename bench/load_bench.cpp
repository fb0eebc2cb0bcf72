// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// orvane-load-bench HOME [--runs N]
//
// Times the index load alone: LoadRecs reading HOME's index file into a fresh DocumentIndex,
// N times (5 unless told), without the window around it, and then the search keys that
// start-up builds from the loaded records. Prints one JSON object a line:
//   {"what":"load","ms":...,"median_ms":...,"cpu_ms":...,"records":...,"held_mb":...,
//    "before_mb":...,"peak_mb":...,"resident_mb":...}
//   {"what":"keys","ms":...,"median_ms":...,"cpu_ms":...,"held_mb":...,"peak_mb":...,
//    "resident_mb":...}
//   {"what":"match","query":...,"matches":...,"ms":...,"cpu_ms":...}
//                                                   the matching alone (no window, no grid)
//   {"what":"document_set","ms":...,"records":...,"documents":...,"held_mb":...,
//    "bytes_per_document":...}                      the files the full-text scan finds
//   {"what":"message","title":...,"text":...}       whatever a user would have been told
//   {"what":"rss","peak_mb":...}
// "ms" is the best run's wall time, "cpu_ms" the least CPU time of a run, "held_mb" what the
// loaded store's buffers hold; "before_mb" the resident size before the first load, "peak_mb"
// and "resident_mb" the process's peak and resident size after the first load and after the
// first keys.
//
// Same private settings folder and offscreen platform as orvane-bench.

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/LoadRecs.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/DocumentSet.h"
#include "platform/Failure.h"
#include "platform/Process.h"
#include "search/SearchIndex.h"

using namespace orvane;
using namespace orvane::bench;
using namespace Qt::StringLiterals;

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
    giveBackLargeBlocks();  // as the program does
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
    // The process's peak and resident size after the first load and after its keys: what the
    // load itself needs on top of what the store keeps.
    double loadPeakMb = 0;
    double loadResidentMb = 0;
    double keysPeakMb = 0;
    double keysResidentMb = 0;
    const double beforeMb = residentMb();
    for (int run = 0; run < runs; ++run) {
        DocumentIndex index;
        Stopwatch timer;
        LoadRecs(index, {});
        loadTimes.push_back(timer.wallMs());
        loadCpu.push_back(timer.cpuMs());
        records = index.count();
        indexMb = double(index.memoryHeld()) / MB;
        if (run == 0) {
            loadPeakMb = peakResidentMb();
            loadResidentMb = residentMb();
        }

        SearchIndex keys;
        timer.start();
        keys.build(index);
        keyTimes.push_back(timer.wallMs());
        keyCpu.push_back(timer.cpuMs());
        keysMb = double(keys.memoryHeld()) / MB;
        if (run == 0) {
            keysPeakMb = peakResidentMb();
            keysResidentMb = residentMb();
        }
    }
    std::sort(loadTimes.begin(), loadTimes.end());
    std::sort(keyTimes.begin(), keyTimes.end());
    std::sort(loadCpu.begin(), loadCpu.end());
    std::sort(keyCpu.begin(), keyCpu.end());
    printLine("load", {{"ms", jsonNumber(loadTimes.front())},
                       {"median_ms", jsonNumber(loadTimes[loadTimes.size() / 2])},
                       {"cpu_ms", jsonNumber(loadCpu.front())},
                       {"records", jsonNumber(records)},
                       {"held_mb", jsonNumber(indexMb)},
                       {"before_mb", jsonNumber(beforeMb)},
                       {"peak_mb", jsonNumber(loadPeakMb)},
                       {"resident_mb", jsonNumber(loadResidentMb)}});
    printLine("keys", {{"ms", jsonNumber(keyTimes.front())},
                       {"median_ms", jsonNumber(keyTimes[keyTimes.size() / 2])},
                       {"cpu_ms", jsonNumber(keyCpu.front())},
                       {"held_mb", jsonNumber(keysMb)},
                       {"peak_mb", jsonNumber(keysPeakMb)},
                       {"resident_mb", jsonNumber(keysResidentMb)}});
    // The matching alone (no window, no grid) on the last run's keys: the contains tests of a
    // search, each on its own, best of the runs.
    {
        DocumentIndex index;
        LoadRecs(index, {});
        SearchIndex keys;
        keys.build(index);
        const std::pair<const char*, SearchCriteria> searches[] = {
            {"code=K7", {u"K7"_s, {}, {}, {}, {}, {}}},
            {"sku=05L", {{}, u"05L"_s, {}, {}, {}, {}}},
            {"name=NOVASEAL", {{}, {}, u"NOVASEAL"_s, {}, {}, {}}},
            {"name=Z\u00c9PH", {{}, {}, u"Z\u00c9PH"_s, {}, {}, {}}},
            {"lang=DE", {{}, {}, {}, u"DE"_s, {}, {}}},
            {"format=SDS", {{}, {}, {}, {}, u"SDS"_s, {}}},
            {"everything", {}},
        };
        for (const auto& [name, criteria] : searches) {
            double best = 0;
            double bestCpu = 0;
            qsizetype matches = 0;
            for (int run = 0; run < runs; ++run) {
                Stopwatch timer;
                matches = keys.match(criteria).size();
                if (run == 0 || timer.wallMs() < best) {
                    best = timer.wallMs();
                    bestCpu = timer.cpuMs();
                }
            }
            printLine("match", {{"query", jsonString(QString::fromUtf8(name))},
                                {"matches", jsonNumber(qint64(matches))},
                                {"ms", jsonNumber(best)},
                                {"cpu_ms", jsonNumber(bestCpu)}});
        }
    }
    // The files behind the records, as the background full-text scan finds them.
    {
        DocumentIndex index;
        LoadRecs(index, {});
        Stopwatch timer;
        const fulltext::DocumentSet set = fulltext::scanDocuments(
            index, fulltext::catalogueLocator(QString::fromLocal8Bit(argv[1]) + u'/', QString()));
        const double held = double(set.memoryBytes());
        printLine("document_set",
                  {{"ms", jsonNumber(timer.wallMs())},
                   {"records", jsonNumber(qint64(set.recordDocuments().size()))},
                   {"documents", jsonNumber(qint64(set.count()))},
                   {"held_mb", jsonNumber(held / MB)},
                   {"bytes_per_document", jsonNumber(held / std::max(set.count(), 1))}});
    }
    printLine("rss", {{"peak_mb", jsonNumber(peakResidentMb())}});
    setDesktop(nullptr);
    return 0;
}
