// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// orvane-serve-bench prepare HOME [--every N]
// orvane-serve-bench inprocess HOME --target TARGET... [--runs N]
//
// What the web server's figures are set beside (bench/serve_bench.sh runs wrk against the real
// server on the same catalogues):
//   prepare    writes a small RTF safety data sheet for every Nth record (100 unless told) that
//              is an RTF document of volume 1, in the folder "Sheets" (the record's path is moved
//              there in the index file: the other records' files are not there, and a folder
//              of many sheets would make looking for each of them slow), and builds the
//              catalogue's own full-text index (HOME/fulltext) from them, as a publisher ships
//              it; kept for later runs. Prints
//                {"what":"sheets","documents":...,"written":...,"ms":...}
//                {"what":"sheet","id":"..."}             a record with a sheet, for /doc/<id>
//   inprocess  loads the catalogue as the server does, waits for the full-text index, and
//              answers each target through the site in this process, without HTTP: the work a
//              request costs. Prints per target, over the runs (20 unless told) after three
//              unmeasured ones:
//                {"what":"inprocess","target":"...","matches":...,"ms":...,"cpu_ms":...,
//                 "p99_ms":...,"bytes":...,"status":...}
//              ms is the median wall time, cpu_ms the median processor time of the whole
//              process (a large catalogue's search runs on two threads), then
//                {"what":"rss","peak_mb":...}
// Nothing here is a test.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/DocumentLocation.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/IndexStore.h"
#include "fulltext/IndexWriter.h"
#include "serve/Log.h"
#include "serve/ServedCatalogue.h"
#include "serve/Site.h"

using namespace orvane;
using namespace orvane::serve;

namespace {

const char* const kWords[] = {"flammable", "liquid",     "vapour",    "irritation",  "eyes",
                              "skin",      "protective", "gloves",    "ventilation", "acetone",
                              "ethanol",   "solvent",    "resin",     "corrosive",   "toxic",
                              "aquatic",   "storage",    "container", "ignition",    "disposal"};
QByteArray rtfEscaped(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// A sheet of about 4 KB: the sixteen sections, a few sentences each.
QByteArray sheet(const QString& code, const QString& name, quint32 seed) {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
        "{\\colortbl;\\red0\\green90\\blue160;}\\f0\\fs20\n"
        "\\pard\\qc\\b\\fs28 SAFETY DATA SHEET\\b0\\fs20\\par\n\\pard\\qc " +
        rtfEscaped(name) + " (" + rtfEscaped(code) + ")\\par\n";
    quint32 state = seed * 2654435761u + 1;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int s = 0; s < 16; ++s) {
        rtf += "\\pard\\sb240\\brdrb\\brdrs\\brdrw10 {\\b\\cf1 SECTION " +
               QByteArray::number(s + 1) + ": " + bench::kSheetSections[s] + "}\\par\n\\pard ";
        const int words = 20 + int(next() % 30);
        for (int w = 0; w < words; ++w) {
            rtf += kWords[next() % std::size(kWords)];
            rtf += w % 9 == 8 ? ". " : " ";
        }
        rtf += "\\par\n";
    }
    return rtf + "}\n";
}

// The records that get a sheet: every Nth, of those that are RTF documents of volume 1.
bool chosen(const DocumentIndex& index, qint32 record, int every) {
    return (record - 1) % every == 0 && index.volume(record) == 1 &&
           index.text(record, RecordField::DocumentType) == u"RTF" &&
           isSafeRelativePath(index.text(record, RecordField::DocumentPath));
}

// The index file with the chosen records' paths under the folder "Sheets\": the sheets lie in a
// folder of their own, so that looking for the files of all the other records (which have
// none) finds at once that their folder is not there.
void moveChosenPaths(const QString& home, int every) {
    DocumentIndex index;
    (void)fulltext::loadCatalogueIndex(home, index);
    QFile file(home + u"/norvaviewer.txt");
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray out;
    out.reserve(qsizetype(lines.size()) * 120);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (i + 1 <= index.count() && chosen(index, qint32(i + 1), every)) {
            const qsizetype first = line.indexOf(";::;");
            const qsizetype second = first < 0 ? -1 : line.indexOf(";::;", first + 4);
            if (second >= 0) {
                line.insert(second + 4, "Sheets\\");
            }
        }
        out += line;
        if (i + 1 < lines.size()) {
            out += '\n';
        }
    }
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(out);
    }
}

int prepare(const QString& home, int every) {
    QElapsedTimer timer;
    timer.start();
    const QString marker = home + u"/.sheets-" + QString::number(every);
    if (!QFileInfo::exists(marker)) {
        moveChosenPaths(home, every);
    }
    DocumentIndex index;
    (void)fulltext::loadCatalogueIndex(home, index);
    qint64 documents = 0;
    qint64 written = 0;
    qint32 first = 0;
    for (qint32 r = 1; r <= index.count(); r += every) {
        if (!chosen(index, r, every)) {
            continue;
        }
        const QString file = joinFullPath(home + u"/1", index.text(r, RecordField::DocumentPath));
        ++documents;
        if (first == 0) {
            first = r;
        }
        if (QFileInfo::exists(file)) {
            continue;
        }
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(sheet(index.text(r, RecordField::ProductCode),
                            index.text(r, RecordField::ProductName), quint32(r)));
            ++written;
        }
    }
    QFile(marker).open(QIODevice::WriteOnly);
    const fulltext::DocumentSet set = fulltext::scanDocuments(
        index, fulltext::catalogueLocator(home + u'/', QDir::tempPath() + u"/no-program"));
    fulltext::BuildOptions options;
    options.indexFolder = fulltext::prebuiltIndexFolder(home);
    options.jobs = qMax(1, QThread::idealThreadCount());
    options.readers.program = QStringLiteral(ORVANE_EXTRACT_PROGRAM);
    const fulltext::BuildResult result = fulltext::buildIndex(set, options);
    if (result.state != fulltext::BuildState::Done) {
        std::fprintf(stderr, "the index was not built: %s\n", qPrintable(result.message));
        return 1;
    }
    bench::printLine("sheets", {{"documents", bench::jsonNumber(documents)},
                                {"written", bench::jsonNumber(written)},
                                {"ms", bench::jsonNumber(qint64(timer.elapsed()))}});
    if (first > 0) {
        bench::printLine("sheet", {{"id", jsonString(documentId(index, first))}});
    }
    return 0;
}

int inprocess(const QString& home, const QStringList& targets, int runs) {
    setLogQuiet(true);
    CatalogueSetup setup;
    setup.home = home;
    setup.programFolder = QDir::tempPath() + u"/no-program";
    setup.indexJobs = 2;
    ServedCatalogue catalogue(setup);
    catalogue.load();
    // The full-text index is the catalogue's own: the service finds it current.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const auto state = catalogue.current()->text->progress().state;
        if (state == CatalogueText::Progress::State::Complete ||
            state == CatalogueText::Progress::State::Unavailable || waited.elapsed() > 600000) {
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(20);
    }
    Site site(catalogue, {});
    for (const QString& target : targets) {
        HttpRequest request;
        request.target = target.toStdString();
        const qsizetype mark = target.indexOf(u'?');
        request.path = target.first(mark < 0 ? target.size() : mark);
        if (mark >= 0) {
            for (const QString& field : target.mid(mark + 1).split(u'&', Qt::SkipEmptyParts)) {
                const QString name = field.section(u'=', 0, 0);
                QString value = field.section(u'=', 1);
                value.replace(u'+', u' ');
                request.query.append(
                    {name, QString::fromUtf8(QByteArray::fromPercentEncoding(value.toUtf8()))});
            }
        }
        std::vector<double> wall;
        std::vector<double> cpu;
        HttpResponse answer;
        for (int k = 0; k < runs + 3; ++k) {
            bench::Stopwatch watch;
            answer = site.handle(request);
            if (k >= 3) {
                wall.push_back(watch.wallMs());
                cpu.push_back(watch.cpuMs());
            }
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        const auto at = [](const std::vector<double>& v, double share) {
            return v[std::min(v.size() - 1, size_t(share * double(v.size())))];
        };
        const auto ms = [](double value) { return QByteArray::number(value, 'f', 3); };
        // A search's matches, as the JSON search tells them.
        qint64 matches = -1;
        if (request.path == u"/search") {
            HttpRequest counting = request;
            counting.path = QStringLiteral("/api/search");
            counting.query.append({QStringLiteral("limit"), QStringLiteral("0")});
            const std::string json = site.handle(counting).body;
            const size_t at = json.find("\"matches\": ");
            if (at != std::string::npos) {
                matches = std::atoll(json.c_str() + at + 11);
            }
        }
        bench::printLine("inprocess", {{"target", jsonString(target)},
                                       {"matches", bench::jsonNumber(matches)},
                                       {"ms", ms(at(wall, 0.5))},
                                       {"cpu_ms", ms(at(cpu, 0.5))},
                                       {"p99_ms", ms(at(wall, 0.99))},
                                       {"bytes", bench::jsonNumber(qint64(answer.body.size()))},
                                       {"status", bench::jsonNumber(qint64(answer.status))}});
    }
    bench::printLine("rss", {{"peak_mb", bench::jsonNumber(bench::statusMb("VmHWM:"))}});
    return 0;
}

int usage() {
    std::fputs(
        "usage: orvane-serve-bench prepare HOME [--every N]\n"
        "       orvane-serve-bench inprocess HOME --target TARGET... [--runs N]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return usage();
    }
    bench::PrivateSettings settings;
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString home = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    int every = 100;
    int runs = 20;
    QStringList targets;
    for (int k = 3; k < argc; ++k) {
        if (std::strcmp(argv[k], "--every") == 0 && k + 1 < argc) {
            every = qMax(1, QByteArray(argv[++k]).toInt());
        } else if (std::strcmp(argv[k], "--runs") == 0 && k + 1 < argc) {
            runs = qMax(1, QByteArray(argv[++k]).toInt());
        } else if (std::strcmp(argv[k], "--target") == 0 && k + 1 < argc) {
            targets << QString::fromLocal8Bit(argv[++k]);
        } else {
            return usage();
        }
    }
    if (mode == u"prepare") {
        return prepare(home, every);
    }
    if (mode == u"inprocess" && !targets.isEmpty()) {
        return inprocess(home, targets, runs);
    }
    return usage();
}
