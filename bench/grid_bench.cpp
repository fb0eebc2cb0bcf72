// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// Fills, resets and sorts the results grid with many rows and prints the figures: time of
// each step and the growth of the resident size.
// Usage: orvane-grid-bench [rows]         records made up in memory, one string per field
//        orvane-grid-bench --index HOME [RUNS [COLUMNS]]
//                                         the records of HOME/norvaviewer.txt, as the search
//                                         gives them to the grid; every column (or those of
//                                         COLUMNS, such as "2,4") sorted both ways, the best
//                                         of RUNS (3) tries each

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include <unistd.h>

#include "catalogue/DocumentIndex.h"
#include "catalogue/IndexLineReader.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "search/SearchIndex.h"
#include "search/ui/ResultsGrid.h"

using namespace orvane;

namespace {

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Records kept as the index keeps them: one string per field, shared with the cells.
class Records final : public GridRowSource {
public:
    std::vector<QString> code, sku, name, path, language, type, volume;
    QString cell(quint32 key, int column) const override { return field(key, column); }
    QStringView cellView(quint32 key, int column, QString&) const override {
        return field(key, column);
    }
    const QString& field(quint32 key, int column) const {
        static const QString none;
        switch (column) {
            case 1:
                return code[key];
            case 2:
                return sku[key];
            case 3:
                return name[key];
            case 4:
                return path[key];
            case 5:
                return language[key];
            case 6:
                return type[key];
            case 7:
                return volume[key];
            default:
                return none;
        }
    }
};

// Processor time of this process, which the machine's other load does not inflate.
qint64 cpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 g_cpuStart = 0;

void start(QElapsedTimer& timer) {
    g_cpuStart = cpuNanoseconds();
    timer.start();
}

void report(const char* step, qint64 ns, double mib) {
    std::printf("%-40s %8.1f ms wall %8.1f ms cpu %8.1f MiB\n", step, double(ns) / 1e6,
                double(cpuNanoseconds() - g_cpuStart) / 1e6, mib);
}

// Fills the grid with the rows of `keys` in that order, as a search does.
void fill(ResultsGrid& grid, const QList<quint32>& keys) {
    grid.setRedraw(false);
    grid.Clear();
    grid.setRows(2);
    grid.AddRecordRows(keys);
    grid.RemoveItem(1);
    grid.setRedraw(true);
}

void sortBy(ResultsGrid& grid, int column, int order) {
    grid.setColSel(column);
    grid.selectionModel()->setCurrentIndex(grid.model()->index(0, column),
                                           QItemSelectionModel::NoUpdate);
    grid.setSort(order);
}

// Every column of the grid sorted ascending and descending, each from the rows in record order
// (as a search leaves them), then each again after a sort by another column; best of `runs`.
void timeSorts(ResultsGrid& grid, const QList<quint32>& keys, int runs, const QString& columns) {
    static const char* const names[] = {"",     "product code", "SKU",  "product name",
                                        "path", "language",     "type", "volume"};
    for (int column = 1; column <= 7; ++column) {
        if (!columns.isEmpty() && !columns.split(u',').contains(QString::number(column))) {
            continue;
        }
        for (const int order : {1, 2}) {
            for (const bool afterSort : {false, true}) {
                double bestWall = -1;
                double bestCpu = -1;
                for (int run = 0; run < runs; ++run) {
                    fill(grid, keys);
                    if (afterSort) {
                        sortBy(grid, column == 3 ? 1 : 3, 2);
                    }
                    QElapsedTimer timer;
                    start(timer);
                    sortBy(grid, column, order);
                    const double wall = double(timer.nsecsElapsed()) / 1e6;
                    const double cpu = double(cpuNanoseconds() - g_cpuStart) / 1e6;
                    bestWall = bestWall < 0 ? wall : std::min(bestWall, wall);
                    bestCpu = bestCpu < 0 ? cpu : std::min(bestCpu, cpu);
                }
                char label[80];
                std::snprintf(label, sizeof label, "sort %s %s%s", names[column],
                              order == 1 ? "ascending" : "descending",
                              afterSort ? " (after a sort)" : "");
                std::printf("%-44s %8.1f ms wall %8.1f ms cpu (best of %d)\n", label, bestWall,
                            bestCpu, runs);
            }
        }
    }
}

// The grid over the records of a real index file, with the search's own row source.
int indexBench(const QString& home, int runs, const QString& columns) {
    DocumentIndex index;
    const QByteArray bytes = readFileBytes(home + QStringLiteral("/norvaviewer.txt"));
    AddIndexLines(index, bytes, detectEncoding(bytes));
    const auto count = qsizetype(index.count());
    std::printf("%lld records, %u products, %u language and type pairs\n",
                static_cast<long long>(count), index.productCount(), index.tagCount());
    DocumentRows source(&index);
    QList<quint32> keys(count);
    for (qsizetype i = 0; i < count; ++i) {
        keys[i] = quint32(i + 1);
    }
    ResultsGrid grid;
    grid.resize(1200, 600);
    grid.setRowSource(&source);
    grid.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    const double before = residentMiB();
    start(timer);
    fill(grid, keys);
    grid.repaint();
    report("record rows, batched, painted", timer.nsecsElapsed(), residentMiB() - before);
    timeSorts(grid, keys, runs, columns);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    giveBackLargeBlocks();  // as the program does
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--index") == 0) {
        return indexBench(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 3,
                          argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    }
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;

    std::mt19937 random(42);
    const char* words[] = {"acid", "Base", "solvent", "Resin", "paint", "Primer", "ink", "Glue"};
    const char* languages[] = {"EN", "DE", "FR", "ES", "IT", "NL"};
    Records records;
    for (int i = 0; i < rows; ++i) {
        records.code.push_back(QStringLiteral("P%1").arg(random() % 500000, 6, 10, QChar(u'0')));
        records.sku.push_back(QString::number(random() % 100000));
        records.name.push_back(QString::fromLatin1(words[random() % 8]) + u' ' +
                               QString::fromLatin1(words[random() % 8]) + u' ' +
                               QString::number(random() % 1000));
        records.path.push_back(QStringLiteral("1\\SDS\\%1-RTF-SDS-%2.rtf").arg(i).arg(i % 7));
        records.language.push_back(QString::fromLatin1(languages[random() % 6]));
        records.type.push_back(QStringLiteral("RTF"));
        records.volume.push_back(QString::number(1 + random() % 3));
    }
    QList<quint32> keys(rows);
    for (int i = 0; i < rows; ++i) {
        keys[i] = quint32(i);
    }
    std::printf("%d rows\n", rows);

    ResultsGrid grid;
    grid.resize(1200, 600);
    grid.setRowSource(&records);
    grid.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    double before = residentMiB();
    start(timer);
    fill(grid, keys);
    grid.repaint();
    report("record rows, batched, painted", timer.nsecsElapsed(), residentMiB() - before);

    grid.setRows(2);
    before = residentMiB();
    start(timer);
    grid.AddRecordRows(keys);
    report("record rows, one insertion signal", timer.nsecsElapsed(), residentMiB() - before);

    // Each sort starts from the order of the paths (unrelated to the keys) and runs three
    // times; the fastest run is reported, the others having met the machine's other load.
    struct Sort {
        const char* name;
        int column;
        int order;
    };
    for (const Sort& sort :
         {Sort{"sort product code descending", 1, 2}, Sort{"sort product code ascending", 1, 1},
          Sort{"sort SKU (numbers) descending", 2, 2}, Sort{"sort product name ascending", 3, 1},
          Sort{"sort language (six keys) descending", 5, 2}}) {
        qint64 best = -1;
        qint64 bestCpu = -1;
        for (int run = 0; run < 3; ++run) {
            sortBy(grid, 4, 1);
            start(timer);
            sortBy(grid, sort.column, sort.order);
            const qint64 wall = timer.nsecsElapsed();
            const qint64 cpu = cpuNanoseconds() - g_cpuStart;
            if (best < 0 || wall < best) {
                best = wall;
            }
            if (bestCpu < 0 || cpu < bestCpu) {
                bestCpu = cpu;
            }
        }
        std::printf("%-40s %8.1f ms wall %8.1f ms cpu (best of 3)\n", sort.name, double(best) / 1e6,
                    double(bestCpu) / 1e6);
    }
    start(timer);
    sortBy(grid, 5, 2);
    report("sort language again (already in order)", timer.nsecsElapsed(), 0);

    // The text path, for comparison: rows added one tab-separated text each.
    std::vector<QString> texts;
    texts.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        texts.push_back(u'\t' + records.code[size_t(i)] + u'\t' + records.sku[size_t(i)] + u'\t' +
                        records.name[size_t(i)] + u'\t' + records.path[size_t(i)] + u'\t' +
                        records.language[size_t(i)] + u'\t' + records.type[size_t(i)] + u'\t' +
                        records.volume[size_t(i)]);
    }
    grid.setRows(2);
    before = residentMiB();
    start(timer);
    grid.setRedraw(false);
    for (const QString& text : texts) {
        grid.AddItem(text);
    }
    grid.setRedraw(true);
    report("text rows (AddItem), batched", timer.nsecsElapsed(), residentMiB() - before);
    texts.clear();
    texts.shrink_to_fit();
    grid.setColSel(1);
    grid.selectionModel()->setCurrentIndex(grid.model()->index(0, 1),
                                           QItemSelectionModel::NoUpdate);
    start(timer);
    grid.setSort(2);
    report("sort text rows by product code", timer.nsecsElapsed(), 0);
    return 0;
}
