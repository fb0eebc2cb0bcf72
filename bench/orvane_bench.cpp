// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// orvane-bench HOME [--search QUERY]... [--sort COLUMN]...
//
// Drives the real program on a catalogue and prints what each step cost, one JSON object a
// line:
//   {"what":"startup","ms":...,"rss_mb":...,"peak_mb":...,"records":...}
//                                                   window made and shown, start-up to "Idle";
//                                                   "rss_mb" the resident size after a step,
//                                                   "peak_mb" the peak so far (on every timed
//                                                   line)
//   {"what":"search","query":"...","matches":...,"ms":...,"msg":"..."}
//                                                   "msg": the search message after it
//   {"what":"text_index","ms":...,"documents":...}   the full-text index complete (only before
//                                                   the first search with text)
//   {"what":"sort","column":...,"ms":...}           a header click on the last search's rows
//   {"what":"message","title":...,"text":...}       whatever a user would have been told
//   {"what":"memory","before_load_mb":...,"store_mb":...}
//                                                   resident size with the window made and
//                                                   nothing read (Qt's share), the store's bytes
//   {"what":"rss","peak_mb":...}                    last
//
// QUERY is key=value pairs joined by "&", keys code, sku, name, lang, format, subformat and
// text (what a user types into "Text in Document"); a key left out means an empty box or
// "<All>". Before the first search with text the program waits until the full-text index,
// built in the background after start-up, is complete. The values are typed into the real controls
// and the "Search Now" link is clicked; a sort clicks the centre of the column's header. COLUMN is
// a grid column number or its header text ("Product", "Product SKU", "Product Name", "Language").
// Arguments run in the order given.
//
// With ORVANE_BENCH_CPU set in the environment, the startup, search and sort lines also carry
// "cpu_ms", the process's CPU time over the same span (on a busy machine the wall time also
// counts the time other programs had the processor).
//
// The program runs on the offscreen platform (unless QT_QPA_PLATFORM says otherwise) with its
// own temporary settings folder whose HomeFolder names HOME; the user's settings are never
// touched.

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "catalogue/DocumentIndex.h"
#include "fulltext/TextIndexService.h"
#include "platform/Failure.h"
#include "platform/Process.h"
#include "search/ui/ResultsGrid.h"

using namespace orvane;
using namespace orvane::bench;

namespace {

struct Step {
    enum Kind { Search, Sort } kind;
    QString argument;
};

struct Query {
    QString code, sku, name, text;
    // Left out: the list shows "<All>".
    std::optional<QString> lang, format, subformat;
};

const QString kAll = QStringLiteral("<All>");

struct Timing {
    double wallMs;
    double cpuMs;
};

Timing timingOf(const Stopwatch& watch) {
    return {watch.wallMs(), watch.cpuMs()};
}

// The time fields of a line: "ms", and "cpu_ms" when asked for; then the resident size after
// the step and the peak so far.
std::vector<std::pair<const char*, QByteArray>> timeFields(const Timing& timing) {
    std::vector<std::pair<const char*, QByteArray>> fields{{"ms", jsonNumber(timing.wallMs)}};
    if (!qEnvironmentVariableIsEmpty("ORVANE_BENCH_CPU")) {
        fields.emplace_back("cpu_ms", jsonNumber(timing.cpuMs));
    }
    fields.emplace_back("rss_mb", jsonNumber(residentMb()));
    fields.emplace_back("peak_mb", jsonNumber(peakResidentMb()));
    return fields;
}

int usage(const char* problem = nullptr) {
    if (problem) {
        std::fprintf(stderr, "orvane-bench: %s\n", problem);
    }
    std::fprintf(stderr,
                 "usage: orvane-bench HOME [--search QUERY]... [--sort COLUMN]...\n"
                 "  QUERY   key=value pairs joined by '&'; keys code, sku, name, lang, format,\n"
                 "          subformat, text (a missing key is an empty box or \"<All>\")\n"
                 "  COLUMN  grid column number (1 to 7) or header text, such as \"Product\"\n");
    return 2;
}

std::optional<Query> parseQuery(const QString& text) {
    Query query;
    if (text.isEmpty()) {
        return query;
    }
    for (const QString& pair : text.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0) {
            return std::nullopt;
        }
        const QString key = pair.left(equals);
        const QString value = pair.mid(equals + 1);
        if (key == u"code") {
            query.code = value;
        } else if (key == u"sku") {
            query.sku = value;
        } else if (key == u"name") {
            query.name = value;
        } else if (key == u"lang") {
            query.lang = value;
        } else if (key == u"format") {
            query.format = value;
        } else if (key == u"subformat") {
            query.subformat = value;
        } else if (key == u"text") {
            query.text = value;
        } else {
            return std::nullopt;
        }
    }
    return query;
}

// Lets the window finish what the last step left queued (layout, repaint), so the figures
// include it.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The rows the search left in the grid: the data rows, without the empty placeholder row that
// stays when nothing matched (or above the rows of a search that failed part way).
int dataRows(const ResultsGrid& grid) {
    int rows = grid.Rows() - 1;
    if (rows >= 1 && grid.TextMatrix(1, 7).isEmpty() && grid.TextMatrix(1, 1).isEmpty() &&
        grid.TextMatrix(1, 4).isEmpty()) {
        --rows;
    }
    return rows;
}

// A control of the window, found by its name as the user-facing contract gives it.
template <typename T>
T* control(const MainWindow& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

ResultsGrid& gridOf(const MainWindow& w) {
    return *control<ResultsGrid>(w, "hgDocs");
}

QString messageOf(const MainWindow& w) {
    return control<QLabel>(w, "lblMsg")->text();
}

void setList(QComboBox* list, const std::optional<QString>& value) {
    list->setEditText(value ? *value : kAll);
}

Timing runSearch(MainWindow& w, const Query& query) {
    control<QLineEdit>(w, "txtProd")->setText(query.code);
    control<QLineEdit>(w, "txtProdSKU")->setText(query.sku);
    control<QLineEdit>(w, "txtProdName")->setText(query.name);
    setList(control<QComboBox>(w, "cboLang"), query.lang);
    setList(control<QComboBox>(w, "cboFormat"), query.format);
    setList(control<QComboBox>(w, "cboSubformat"), query.subformat);
    control<QLineEdit>(w, "txtText")->setText(query.text);
    settle();

    const Stopwatch watch;
    QTest::mouseClick(control<QLabel>(w, "lblRun"), Qt::LeftButton);
    settle();
    return timingOf(watch);
}

// A header text or a column number; -1 when it names no column.
int columnOf(const ResultsGrid& grid, const QString& text) {
    bool number = false;
    const int column = text.toInt(&number);
    if (number) {
        return column >= 0 && column < grid.Cols() ? column : -1;
    }
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.TextMatrix(0, c).compare(text, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

std::optional<Timing> runSort(MainWindow& w, int column) {
    ResultsGrid& grid = gridOf(w);
    QHeaderView* header = grid.horizontalHeader();
    if (header->isSectionHidden(column) || header->sectionSize(column) <= 0) {
        return std::nullopt;
    }
    // A user scrolls a column into view before clicking its header.
    const int viewportWidth = header->viewport()->width();
    if (header->sectionViewportPosition(column) < 0 ||
        header->sectionViewportPosition(column) + header->sectionSize(column) > viewportWidth) {
        grid.horizontalScrollBar()->setValue(header->sectionPosition(column));
        settle();
    }
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);

    const Stopwatch watch;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    settle();
    const Timing timing = timingOf(watch);
    if (!messageOf(w).startsWith(QStringLiteral("Sorted "))) {
        std::fprintf(stderr, "orvane-bench: the header click on column %d did not sort (%s)\n",
                     column, qPrintable(messageOf(w)));
    }
    return timing;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        return usage();
    }
    std::vector<Step> steps;
    for (int i = 2; i < argc; i += 2) {
        const QByteArray option = argv[i];
        if (i + 1 >= argc) {
            return usage("an option lacks its value");
        }
        if (option == "--search") {
            steps.push_back({Step::Search, QString::fromLocal8Bit(argv[i + 1])});
        } else if (option == "--sort") {
            steps.push_back({Step::Sort, QString::fromLocal8Bit(argv[i + 1])});
        } else {
            return usage("unknown option");
        }
    }
    std::vector<Query> queries;
    for (const Step& step : steps) {
        if (step.kind == Step::Search) {
            const auto query = parseQuery(step.argument);
            if (!query) {
                return usage("a query is not key=value pairs joined by '&' with known keys");
            }
            queries.push_back(*query);
        }
    }

    PrivateSettings settings;
    if (!settings.isValid()) {
        std::fprintf(stderr, "orvane-bench: cannot make a temporary settings folder\n");
        return 1;
    }
    prepareProcess();
    QApplication app(argc, argv);
    const QString home = QString::fromLocal8Bit(argv[1]);
    try {
        PrivateSettings::setHomeFolder(home);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "orvane-bench: cannot store the home folder: %d %s\n", failure.number,
                     qPrintable(failure.description));
        return 1;
    }
    AnsweringDesktop answering;
    setDesktop(&answering);

    const Stopwatch startup;
    auto program = std::make_unique<Program>();
    // Qt's own share: the process with its window made and nothing read yet.
    const double beforeLoadMb = residentMb();
    program->start();
    const Stopwatch patience;
    while (program->window().statusText() != u"Idle") {
        QCoreApplication::processEvents();
        if (patience.wallMs() > 600'000) {
            std::fprintf(stderr, "orvane-bench: start-up did not reach \"Idle\" in 10 minutes\n");
            return 1;
        }
    }
    settle();
    const Timing startupTiming = timingOf(startup);
    auto startupFields = timeFields(startupTiming);
    startupFields.emplace_back("records", jsonNumber(qint64(program->index().count())));
    printLine("startup", startupFields);
    printLine("memory",
              {{"before_load_mb", jsonNumber(beforeLoadMb)},
               {"store_mb", jsonNumber(double(program->index().memoryHeld()) / 1048576.0)}});

    MainWindow& w = program->window();
    size_t nextQuery = 0;
    bool indexWaited = false;
    for (const Step& step : steps) {
        if (step.kind == Step::Search) {
            const Query& query = queries[nextQuery++];
            if (!query.text.isEmpty() && !indexWaited) {
                indexWaited = true;
                const Stopwatch indexing;
                for (;;) {
                    QTest::qWait(50);  // events handled, the processor left to the index
                    const fulltext::TextIndexService* text = program->textIndex();
                    if (text && (text->isComplete() || !text->unavailableReason().isEmpty())) {
                        break;
                    }
                    if (!text && indexing.wallMs() > 10'000) {
                        break;  // no index is built for this catalogue
                    }
                }
                const fulltext::TextIndexService* text = program->textIndex();
                printLine("text_index",
                          {{"ms", jsonNumber(indexing.wallMs())},
                           {"documents", jsonNumber(text ? text->total() : qint64(0))}});
            }
            const Timing timing = runSearch(w, query);
            std::vector<std::pair<const char*, QByteArray>> fields{
                {"query", jsonString(step.argument)},
                {"matches", jsonNumber(qint64(dataRows(gridOf(w))))}};
            for (auto& field : timeFields(timing)) {
                fields.push_back(std::move(field));
            }
            fields.emplace_back("msg", jsonString(messageOf(w)));
            printLine("search", fields);
        } else {
            const int column = columnOf(gridOf(w), step.argument);
            const auto timing = column < 0 ? std::nullopt : runSort(w, column);
            if (!timing) {
                std::fprintf(stderr, "orvane-bench: no visible column \"%s\" to sort on\n",
                             qPrintable(step.argument));
                return 2;
            }
            std::vector<std::pair<const char*, QByteArray>> fields{
                {"column", jsonNumber(qint64(column))}};
            for (auto& field : timeFields(*timing)) {
                fields.push_back(std::move(field));
            }
            printLine("sort", fields);
        }
    }

    printLine("rss", {{"peak_mb", jsonNumber(peakResidentMb())}});
    // The web engine's view must go before the application object.
    program.reset();
    setDesktop(nullptr);
    return 0;
}
