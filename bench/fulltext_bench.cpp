// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// orvane-fulltext-bench DIR DOCUMENTS [--jobs N] [--search-only]
//
// The full-text index on a generated catalogue of realistic sheets: DOCUMENTS documents, a
// quarter each RTF, HTML, PDF and TXT, three pages or so of a safety data sheet's sixteen
// sections each, in English, German, French and Spanish. Written into DIR/home (kept for later
// runs of the same size). Prints one JSON object a line:
//   {"what":"extract","documents":...,"ms":...,"cpu_ms":...,"text_mb":...}
//                                              the readers alone, N threads
//   {"what":"index","documents":...,"ms":...,"cpu_ms":...,"db_mb":...}
//                                              a build from nothing, N jobs, each with its
//                                              text reader process (their time included)
//   {"what":"ratio","index_to_extract_cpu":...,"index_to_extract_wall":...,"db_to_text":...,
//    "loadavg":...}                          indexing beside the readers, by CPU and by clock
//   {"what":"update","ms":...}                                 a run with nothing changed
//   {"what":"open","ms":...}                                   the search opened and mapped
//   {"what":"tables","position_mb":...,"postlist_mb":...,...,"db_mb":...}
//                                              the database's tables
//   {"what":"text_search","kind":...,"query":...,"matches":...,"median_ms":...,"worst_ms":...,
//    "cpu_median_ms":...,"loadavg":...}       each kind of query (word, OR, NOT, group,
//                                              prefix, phrase, number), seven runs
//   {"what":"passages","query":...,"first_screen_ms":...,"row_median_ms":...,
//    "row_worst_ms":...,"pdf_row_median_ms":...,"pdf_row_worst_ms":...}
//                                              the passages of the best 30 matches (a screen
//                                              of the grid) and of up to 200 rows, each alone;
//                                              a PDF's from the index and from its file
// --search-only keeps an index built by an earlier run and times only the searches.
// The ratio of index time to extraction time and of database to text size are the figures to
// watch. Nothing here is a test.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "catalogue/DocumentIndex.h"
#include "formats/TextExtraction.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/IndexWriter.h"
#include "fulltext/Passage.h"
#include "fulltext/QueryParser.h"
#include "fulltext/TextSearcher.h"

using namespace orvane;
using namespace orvane::fulltext;
using namespace Qt::StringLiterals;

namespace {

class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}
    quint32 below(quint32 bound) {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return quint32(((z >> 32) * bound) >> 32);
    }

private:
    quint64 state_;
};

const char* const kWords[] = {"flammable",
                              "liquid",
                              "vapour",
                              "causes",
                              "serious",
                              "eye",
                              "irritation",
                              "keep",
                              "away",
                              "from",
                              "heat",
                              "sparks",
                              "open",
                              "flames",
                              "hot",
                              "surfaces",
                              "no",
                              "smoking",
                              "wear",
                              "protective",
                              "gloves",
                              "clothing",
                              "face",
                              "protection",
                              "store",
                              "in",
                              "a",
                              "well-ventilated",
                              "place",
                              "cool",
                              "container",
                              "tightly",
                              "closed",
                              "dispose",
                              "of",
                              "contents",
                              "mixture",
                              "substance",
                              "exposure",
                              "inhalation",
                              "skin",
                              "contact",
                              "rinse",
                              "cautiously",
                              "with",
                              "water",
                              "for",
                              "several",
                              "minutes",
                              "remove",
                              "contact",
                              "lenses",
                              "if",
                              "present",
                              "and",
                              "easy",
                              "to",
                              "do",
                              "continue",
                              "rinsing",
                              "toxic",
                              "aquatic",
                              "life",
                              "long",
                              "lasting",
                              "effects",
                              "Entzündbare",
                              "Flüssigkeiten",
                              "Ölabscheider",
                              "Schutzhandschuhe",
                              "tragen",
                              "inflammables",
                              "liquide",
                              "vapeurs",
                              "très",
                              "nocif",
                              "inhalación",
                              "líquido",
                              "vapores",
                              "inflamables",
                              "solvent",
                              "degreaser",
                              "acetone",
                              "ethanol",
                              "isopropanol",
                              "xylene",
                              "toluene",
                              "glycol",
                              "surfactant"};

QByteArray sentence(Random& random) {
    QByteArray out;
    const int n = 8 + int(random.below(10));
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            out += ' ';
        }
        out += kWords[random.below(sizeof kWords / sizeof *kWords)];
    }
    return out + '.';
}

QByteArray casNumber(Random& random) {
    return QByteArray::number(50 + random.below(9000000)) + '-' +
           QByteArray::number(10 + random.below(89)) + '-' + QByteArray::number(random.below(10));
}

// The sheet as lines of text: sixteen sections of a few sentences, ingredients with their
// CAS and EC numbers, a UN number, hazard codes. About three printed pages.
std::vector<QByteArray> sheetLines(Random& random, int number) {
    std::vector<QByteArray> lines;
    lines.push_back("SAFETY DATA SHEET product P" + QByteArray::number(number));
    for (int s = 0; s < 16; ++s) {
        lines.push_back("SECTION " + QByteArray::number(s + 1) + ": " + bench::kSheetSections[s]);
        const int sentences = 3 + int(random.below(5));
        for (int k = 0; k < sentences; ++k) {
            lines.push_back(sentence(random));
        }
        if (s == 2) {
            for (int k = 0; k < 4; ++k) {
                lines.push_back("CAS " + casNumber(random) + " EC " +
                                QByteArray::number(200 + random.below(800)) + '-' +
                                QByteArray::number(100 + random.below(900)) + '-' +
                                QByteArray::number(random.below(10)) + " H" +
                                QByteArray::number(200 + random.below(200)));
            }
        }
        if (s == 13) {
            lines.push_back("UN " + QByteArray::number(1000 + random.below(2500)));
        }
    }
    return lines;
}

QByteArray rtfOf(const std::vector<QByteArray>& lines) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    for (const QByteArray& line : lines) {
        QByteArray escaped;
        for (const char c : QString::fromUtf8(line).toLatin1()) {
            const uchar u = uchar(c);
            if (u >= 0x80) {
                escaped += "\\'" + QByteArray::number(u, 16);
            } else {
                escaped += c;
            }
        }
        if (line.startsWith("SECTION")) {
            out += "\\pard\\b " + escaped + "\\b0\\par\n";
        } else {
            out += "\\pard " + escaped + "\\par\n";
        }
    }
    return out + "}";
}

QByteArray htmlOf(const std::vector<QByteArray>& lines) {
    QByteArray out =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>SDS</title>"
        "<style>body{font-family:Arial} h2{color:#333}</style>"
        "<script>window.dataLayer=[];</script></head><body>\n";
    for (const QByteArray& line : lines) {
        if (line.startsWith("SECTION")) {
            out += "<h2>" + line + "</h2>\n";
        } else {
            out += "<p>" + line + "</p>\n";
        }
    }
    return out + "</body></html>\n";
}

QByteArray pdfOf(const std::vector<QByteArray>& lines) {
    // Pages of up to 50 lines, Helvetica, one line a Tj.
    std::vector<QByteArray> objects;
    std::vector<QByteArray> contents;
    QByteArray page;
    int inPage = 0;
    for (const QByteArray& line : lines) {
        if (inPage == 0) {
            page = "BT /F1 9 Tf 11 TL 50 760 Td\n";
        }
        QByteArray text;
        for (const char c : QString::fromUtf8(line).toLatin1()) {
            if (c == '(' || c == ')' || c == '\\') {
                text += '\\';
            }
            text += c;
        }
        page += "(" + text + ") Tj T*\n";
        if (++inPage == 50) {
            contents.push_back(page + "ET");
            inPage = 0;
        }
    }
    if (inPage > 0) {
        contents.push_back(page + "ET");
    }
    const int n = int(contents.size());
    QByteArray kids;
    for (int i = 0; i < n; ++i) {
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    }
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) +
                      " >>");
    objects.push_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < n; ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
            "/Font << /F1 3 0 R >> >> /Contents " +
            QByteArray::number(5 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + QByteArray::number(contents[size_t(i)].size()) +
                          " >>\nstream\n" + contents[size_t(i)] + "\nendstream");
    }
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(qint64(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qint64(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        out += QByteArray::number(qint64(offset)).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + QByteArray::number(qint64(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(qint64(xref)) + "\n%%EOF\n";
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void generate(const QString& home, int documents) {
    const char* const languages[] = {"EN", "DE", "FR", "ES"};
    const char* const types[] = {"RTF", "HTML", "PDF", "TXT"};
    const char* const extensions[] = {"rtf", "htm", "pdf", "txt"};
    QDir().mkpath(home + u"/1/SDS");
    QByteArray index;
    Random random(1);
    for (int i = 0; i < documents; ++i) {
        const int kind = i % 4;
        const QByteArray code = "P" + QByteArray::number(i).rightJustified(6, '0');
        const QByteArray language = languages[(i / 4) % 4];
        const QByteArray name =
            code + "-" + language + "-SDS-GHS-01." + QByteArray(extensions[kind]);
        const std::vector<QByteArray> lines = sheetLines(random, i);
        QByteArray bytes;
        switch (kind) {
            case 0:
                bytes = rtfOf(lines);
                break;
            case 1:
                bytes = htmlOf(lines);
                break;
            case 2:
                bytes = pdfOf(lines);
                break;
            default:
                for (const QByteArray& line : lines) {
                    bytes += line + "\r\n";
                }
        }
        writeFile(home + u"/1/SDS/" + QString::fromLatin1(name), bytes);
        index += code + ";::;Product " + code + ";::;SDS\\" + name + ";::;" + language + ";::;" +
                 types[kind] + ";::;1;::;" + code + "-1L;::;\r\n";
    }
    writeFile(home + u"/norvaviewer.txt", index);
    writeFile(home + u"/norvaparams.txt",
              "<LANGUAGE>\r\nEN|English\r\nDE|Deutsch\r\nFR|Fran\xE7"
              "ais\r\nES|Espa\xF1ol\r\n"
              "</LANGUAGE>\r\n<FORMAT>\r\nSDS|Safety Data Sheet\r\n</FORMAT>\r\n"
              "<SUBFORMAT>\r\nGHS|GHS\r\n</SUBFORMAT>\r\n");
}

qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void line(const char* what, const QByteArray& fields) {
    std::printf("{\"what\":\"%s\",%s}\n", what, fields.constData());
    std::fflush(stdout);
}

QByteArray ms(qint64 nanoseconds) {
    return QByteArray::number(double(nanoseconds) / 1e6, 'f', 1);
}

// The process's CPU time (all threads) since the last call, in milliseconds: on a busy machine
// the wall time also counts what other programs had the processors.
// This thread's CPU time in nanoseconds: a search on a busy machine waits for a processor too.
qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The processor time since the last call, this process's and that of its text reader
// processes once they have ended (a build ends its own).
double cpuMs() {
    static double last = 0;
    double now = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        now += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    }
    const double spent = now - last;
    last = now;
    return spent;
}

qint64 median(std::vector<qint64> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + qsizetype(values.size() / 2), values.end());
    return values[values.size() / 2];
}

QByteArray fixed(double value, int decimals = 1) {
    return QByteArray::number(value, 'f', decimals);
}

// The first three fields of /proc/loadavg: how busy the machine was while this ran.
QByteArray loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    const QList<QByteArray> fields = file.readLine().split(' ');
    return fields.size() >= 3 ? fields[0] + ' ' + fields[1] + ' ' + fields[2] : QByteArray();
}

// The size of each of the database's tables, in megabytes: the positions, the postings, the
// documents' term lists, their data.
QByteArray tableSizes(const QString& folder) {
    QByteArray out;
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList({u"*.glass"_s}, QDir::Files)) {
        if (!out.isEmpty()) {
            out += ',';
        }
        out += "\"" + file.baseName().toUtf8() + "_mb\":" + fixed(double(file.size()) / 1048576.0);
        total += file.size();
    }
    return out + ",\"db_mb\":" + fixed(double(total) / 1048576.0);
}

// The readers alone, on as many threads as the index gets; a build of the index from nothing;
// an update with nothing changed.
void buildAll(const DocumentSet& set, int count, int jobs, const QString& indexFolder) {
    const DocumentSet* documents = &set;
    QElapsedTimer timer;
    timer.start();
    (void)cpuMs();
    std::atomic<size_t> next{0};
    std::atomic<qint64> textBytes{0};
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) {
        threads.emplace_back([&] {
            for (size_t n; (n = next.fetch_add(1)) < size_t(documents->count());) {
                const qint32 document = qint32(n);
                textBytes += extractFile(documents->path(document), documents->format(document))
                                 .text.toUtf8()
                                 .size();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const qint64 extractNs = timer.nsecsElapsed();
    const double extractCpuMs = cpuMs();
    const double textMb = double(textBytes) / 1048576.0;
    line("extract", "\"documents\":" + QByteArray::number(count) + ",\"ms\":" + ms(extractNs) +
                        ",\"cpu_ms\":" + fixed(extractCpuMs) + ",\"text_mb\":" + fixed(textMb));

    QDir(indexFolder).removeRecursively();
    BuildOptions options;
    options.indexFolder = indexFolder;
    options.jobs = jobs;
    options.readers.program = QStringLiteral(ORVANE_EXTRACT_PROGRAM);
    timer.restart();
    (void)cpuMs();
    const BuildResult result = buildIndex(*documents, options);
    const qint64 indexNs = timer.nsecsElapsed();
    const double indexCpuMs = cpuMs();
    const double dbMb = double(folderBytes(indexFolder)) / 1048576.0;
    line("index", "\"documents\":" + QByteArray::number(result.counts.read) +
                      ",\"ms\":" + ms(indexNs) + ",\"cpu_ms\":" + fixed(indexCpuMs) +
                      ",\"db_mb\":" + fixed(dbMb));
    // Indexing beside the readers alone: by processor time (what the work costs, whatever
    // else runs) and by the clock (what a person waits, on an idle machine only).
    line("ratio", "\"index_to_extract_cpu\":" + fixed(indexCpuMs / std::max(extractCpuMs, 0.1), 2) +
                      ",\"index_to_extract_wall\":" +
                      fixed(double(indexNs) / double(std::max<qint64>(extractNs, 1)), 2) +
                      ",\"db_to_text\":" + fixed(dbMb / std::max(textMb, 0.001), 2) +
                      ",\"loadavg\":\"" + loadAverage() + "\"");
    timer.restart();
    (void)buildIndex(*documents, options);
    line("update", "\"ms\":" + ms(timer.nsecsElapsed()));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: orvane-fulltext-bench DIR DOCUMENTS [--jobs N] [--search-only]\n",
                   stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    int jobs = 2;
    bool searchOnly = false;
    for (int a = 3; a < argc; ++a) {
        if (QByteArray(argv[a]) == "--jobs" && a + 1 < argc) {
            jobs = QByteArray(argv[++a]).toInt();
        } else if (QByteArray(argv[a]) == "--search-only") {
            searchOnly = true;
        }
    }
    const QString home = dir + u"/home";
    const QString marker = home + u"/generated-" + QString::number(count);
    if (!QFile::exists(marker)) {
        QDir(home).removeRecursively();
        generate(home, count);
        writeFile(marker, "");
    }
    prepareExtraction();
    DocumentIndex index;
    (void)loadCatalogueIndex(home, index);
    // The heap the set of documents holds once the scan is over (its working copies freed).
    const size_t heapBefore = mallinfo2().uordblks;
    const auto documents = std::make_shared<const DocumentSet>(
        scanDocuments(index, catalogueLocator(home + u'/', QString())));
    const double heldBytes = double(mallinfo2().uordblks) - double(heapBefore);
    line("document_set", "\"documents\":" + QByteArray::number(count) + ",\"bytes\":" +
                             QByteArray::number(qint64(heldBytes)) + ",\"bytes_per_document\":" +
                             QByteArray::number(heldBytes / std::max(count, 1), 'f', 1) +
                             ",\"counted_bytes\":" + QByteArray::number(documents->memoryBytes()));

    const QString indexFolder = dir + u"/index";
    QElapsedTimer timer;
    timer.start();
    if (!searchOnly || !QFile::exists(indexFolder + u"/iamglass")) {
        buildAll(*documents, count, jobs, indexFolder);
    }

    line("tables", tableSizes(indexFolder));

    timer.restart();
    TextSearcher searcher(indexFolder, QString());
    searcher.refresh(documents);
    line("open", "\"ms\":" + ms(timer.nsecsElapsed()));
    // Each kind of query: median and worst of seven runs, wall and this thread's CPU time.
    const struct {
        const char* kind;
        const char* query;
    } queries[] = {
        {"word", "flammable"},
        {"word", "Ölabscheider"},
        {"words", "flammable toxic"},
        {"selective", "P123"},
        {"or", "toluene OR xylene"},
        {"not", "flammable -toxic"},
        {"group", "(toluene OR xylene) -glycol"},
        {"prefix", "flamm*"},
        {"prefix", "entz*"},
        {"phrase", "\"keep away from heat\""},
        {"phrase", "\"eye irritation\""},
        {"phrase", "\"wear protective gloves\""},
        {"number", "UN1219"},
        {"number", "UN 1219"},
        {"number", "2006617"},
    };
    for (const auto& [kind, query] : queries) {
        std::vector<qint64> walls;
        std::vector<qint64> cpus;
        qint64 matches = 0;
        for (int run = 0; run < 7; ++run) {
            const qint64 cpuBefore = threadCpuNs();
            timer.restart();
            const std::vector<float> weights = searcher.weights(QString::fromUtf8(query));
            matches = 0;
            for (const qint32 doc : documents->recordDocuments()) {
                matches += doc >= 0 && weights[size_t(doc)] >= 0;
            }
            walls.push_back(timer.nsecsElapsed());
            cpus.push_back(threadCpuNs() - cpuBefore);
        }
        line("text_search", "\"kind\":\"" + QByteArray(kind) + "\",\"query\":\"" +
                                QByteArray(query).replace('"', "\\\"") +
                                "\",\"matches\":" + QByteArray::number(matches) +
                                ",\"median_ms\":" + ms(median(walls)) + ",\"worst_ms\":" +
                                ms(*std::max_element(walls.begin(), walls.end())) +
                                ",\"cpu_median_ms\":" + ms(median(cpus)) + ",\"loadavg\":\"" +
                                loadAverage() + "\"");
    }

    // The passages of the first screen of rows (the best matches), as the grid asks for them
    // (a PDF's from the text the index keeps, the others' read again from their files); and
    // every row's alone, a PDF's also as read again from its file.
    for (const char* query : {"flammable toxic", "toluene OR xylene", "\"eye irritation\"",
                              "flamm* -glycol", "UN 1219"}) {
        const QString typed = QString::fromUtf8(query);
        const std::vector<float> weights = searcher.weights(typed);
        std::vector<qint32> order;
        for (qint32 doc = 0; doc < documents->count(); ++doc) {
            if (weights[size_t(doc)] >= 0) {
                order.push_back(doc);
            }
        }
        std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
            return weights[size_t(a)] > weights[size_t(b)];
        });
        const ParsedQuery parsed = parseTextQuery(typed);
        constexpr size_t kScreen = 30;
        std::vector<qint64> rows;
        std::vector<qint64> rowCpus;  // this thread's processor time: the wall time less waits
        std::vector<qint64> pdfRows;
        std::vector<qint64> pdfFileRows;  // the same PDFs read again from their files
        qint64 screen = 0;
        qint64 withPassage = 0;
        // The first screen, then more rows for the figures per row.
        for (size_t k = 0; k < order.size() && k < 200; ++k) {
            const qint64 cpuBefore = threadCpuNs();
            timer.restart();
            const std::vector<PassageSpan> passage = searcher.passage(order[k], parsed.root);
            const qint64 elapsed = timer.nsecsElapsed();
            rowCpus.push_back(threadCpuNs() - cpuBefore);
            withPassage += !passage.empty();
            rows.push_back(elapsed);
            if (documents->format(order[k]) == DocumentFormat::Pdf) {
                pdfRows.push_back(elapsed);
                timer.restart();
                (void)documentPassage(*documents, order[k], parsed.root);
                pdfFileRows.push_back(timer.nsecsElapsed());
            }
            if (k < kScreen) {
                screen += elapsed;
            }
        }
        if (rows.empty()) {
            continue;
        }
        line("passages",
             "\"query\":\"" + QByteArray(query).replace('"', "\\\"") + "\",\"first_screen_rows\":" +
                 QByteArray::number(qint64(std::min(kScreen, rows.size()))) +
                 ",\"first_screen_ms\":" + ms(screen) +
                 ",\"rows\":" + QByteArray::number(qint64(rows.size())) + ",\"with_passage\":" +
                 QByteArray::number(withPassage) + ",\"row_median_ms\":" + ms(median(rows)) +
                 ",\"row_worst_ms\":" + ms(*std::max_element(rows.begin(), rows.end())) +
                 ",\"row_worst_cpu_ms\":" + ms(*std::max_element(rowCpus.begin(), rowCpus.end())) +
                 ",\"pdf_row_median_ms\":" + ms(median(pdfRows)) + ",\"pdf_row_worst_ms\":" +
                 ms(pdfRows.empty() ? 0 : *std::max_element(pdfRows.begin(), pdfRows.end())) +
                 ",\"pdf_file_row_median_ms\":" + ms(median(pdfFileRows)) +
                 ",\"pdf_file_row_worst_ms\":" +
                 ms(pdfFileRows.empty()
                        ? 0
                        : *std::max_element(pdfFileRows.begin(), pdfFileRows.end())) +
                 ",\"loadavg\":\"" + loadAverage() + "\"");
    }
    return 0;
}
