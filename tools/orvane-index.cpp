// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// orvane-index: builds or brings up to date the full-text index of a catalogue, the one the
// viewer searches when words are typed into "Text in Document". See --help.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>

#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "catalogue/DocumentIndex.h"
#include "catalogue/VolumeMedia.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/IndexStore.h"
#include "fulltext/IndexWriter.h"
#include "platform/ProgramFolder.h"

using namespace orvane;
using namespace orvane::fulltext;

namespace {

// Printed to standard error with status 2 for an unknown option, a bad or missing option value, a
// second HOME or none.
const char kUsage[] = "usage: orvane-index HOME [--out DIR] [--jobs N] [--list]\n";

const char kHelp[] = R"(usage: orvane-index HOME [--out DIR] [--jobs N] [--list]

Builds the full-text index of the catalogue in HOME (the folder of norvaviewer.txt and
the volume folders), or brings it up to date: only documents whose size or modification
time changed are read again, and documents no longer in the catalogue are dropped. The
documents of volume 1 are always read; those of a higher volume when its folder lies in
HOME or beside the program, or when a mounted disc holds them.

RTF, HTML, PDF and TXT documents are read; other types are left out.

Options:
  --out DIR   write the index to DIR. By default it goes where the viewer keeps it:
              $XDG_CACHE_HOME/orvane/ (else ~/.cache/orvane/). A catalogue may ship an
              index made with --out HOME/fulltext: the viewer then uses it as long as the
              documents match it.
  --jobs N    read N documents at a time (default: the number of processors).
  --list      name every document that failed, holds no text or was left out,
              with the reason.
  -h, --help  this text.

The text is read by orvane-extract, a process of its own; a document that crashes
it, makes it end or keeps it busy too long fails with that reason (and is read again
once its size or modification time changes), and a new process reads the rest.

Exit status: 0 when the index is complete (documents that failed included), 1 when
it could not be written or the run was stopped, 2 for a wrong command line.
)";

// File-scope so the captureless signal-handler lambdas can reach it; buildIndex gets its address
// through options.control, and the wait loop reads it.
fulltext::WorkControl control;

// Groups digits the English way whatever the user's locale: 12345 prints as 12,345.
QString number(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// Label of each outcome in --list lines; Text, and any value the switch does not match, gives
// "read".
const char* outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::NoText:
            return "no text";
        case Outcome::LeftOut:
            return "left out";
        case Outcome::Failed:
            return "failed";
        case Outcome::Text:
            break;
    }
    return "read";
}

}  // namespace

int main(int argc, char* argv[]) {
    QString home;
    QString out;
    int jobs = QThread::idealThreadCount();
    bool list = false;
    // Help is checked first, so -h ends the run with 0 even after other options.
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // --out or --jobs given last without a value falls through to the final branch and is a
        // usage error.
        if (std::strcmp(arg, "--out") == 0 && k + 1 < argc) {
            out = QString::fromLocal8Bit(argv[++k]);
        } else if (std::strcmp(arg, "--jobs") == 0 && k + 1 < argc) {
            bool ok = false;
            // toInt fails on trailing characters, so "--jobs 4x" and "--jobs 0" both exit 2.
            jobs = QByteArray(argv[++k]).toInt(&ok);
            if (!ok || jobs < 1) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (std::strcmp(arg, "--list") == 0) {
            list = true;
        } else if (arg[0] != '-' && home.isEmpty()) {
            home = QString::fromLocal8Bit(arg);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (home.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    // Drops trailing slashes but keeps a lone "/": "/cat//" becomes "/cat", so home + u'/' below
    // gives a single separator.
    while (home.size() > 1 && home.endsWith(u'/')) {
        home.chop(1);
    }

    DocumentIndex index;
    // A non-empty failure with records loaded goes on with those records; with none loaded it ends
    // with status 1.
    const QString loadFailure = loadCatalogueIndex(home, index);
    if (!loadFailure.isEmpty()) {
        if (index.count() == 0) {
            std::fprintf(stderr, "orvane-index: %s/norvaviewer.txt: %s\n", qPrintable(home),
                         qPrintable(loadFailure));
            return 1;
        }
        std::fprintf(stderr,
                     "orvane-index: norvaviewer.txt: the viewer stops at line %d (%s); "
                     "indexing the %s records before it\n",
                     index.count(), qPrintable(loadFailure), qPrintable(number(index.count() - 1)));
    }
    // The locator decides, from HOME, the program's folder and the mounted media, which volumes'
    // documents are reachable.
    const DocumentSet documents =
        scanDocuments(index, catalogueLocator(home + u'/', ProgramFolder(), mountedMedia()));

    // Signals only request a stop; a stopped build, or a wait cut short, ends with status 1.
    std::signal(SIGINT, [](int) { control.requestStop(); });
    std::signal(SIGTERM, [](int) { control.requestStop(); });
    // Progress rewrites one line with \r on a terminal; otherwise it prints full lines, at most
    // one per 5 seconds plus the final one.
    const bool terminal = isatty(fileno(stderr)) != 0;
    BuildOptions options;
    // With --out no prebuilt folder is given, so an index shipped under HOME is considered only
    // for the default location.
    options.indexFolder = out.isEmpty() ? defaultIndexFolder(home) : out;
    options.prebuiltFolder = out.isEmpty() ? prebuiltIndexFolder(home) : QString();
    options.jobs = jobs;
    options.control = &control;
    QElapsedTimer sinceLine;
    sinceLine.start();
    // Captures by reference; terminal and sinceLine are locals of main and outlive every
    // buildIndex call.
    options.progress = [&](qint64 done, qint64 total) {
        if (terminal) {
            std::fprintf(stderr, "\rIndexing documents %s of %s", qPrintable(number(done)),
                         qPrintable(number(total)));
        } else if (done == total || sinceLine.elapsed() >= 5000) {
            std::fprintf(stderr, "Indexing documents %s of %s\n", qPrintable(number(done)),
                         qPrintable(number(total)));
            sinceLine.restart();
        }
    };
    if (list) {
        options.report = [&](const SourceDocument& source, const Extraction& extraction) {
            // "\r\033[K" returns to the line start and erases the progress text before the report
            // line.
            std::fprintf(stderr, "%s%s: %s: %s\n", terminal ? "\r\033[K" : "",
                         qPrintable(source.key), outcomeName(extraction.outcome),
                         qPrintable(extraction.reason));
        };
    }

    // Flushed before the build so the folder shows ahead of the progress on stderr even when
    // stdout is a pipe.
    std::printf("Index: %s\n", qPrintable(options.indexFolder));
    std::fflush(stdout);
    BuildResult result = buildIndex(documents, options);
    bool saidWaiting = false;
    // A Busy result is retried each second with the same documents and options, with the waiting
    // note printed once, until another answer comes or a stop is requested.
    while (result.state == BuildState::Busy && !control.stopRequested()) {
        if (!saidWaiting) {
            std::fprintf(stderr, "orvane-index: %s; waiting for it to finish\n",
                         qPrintable(result.message));
            saidWaiting = true;
        }
        QThread::sleep(1);
        result = buildIndex(documents, options);
    }
    if (terminal) {
        std::fputs("\n", stderr);
    }
    const BuildCounts& c = result.counts;
    if (c.rebuilt) {
        std::printf("The index was damaged (a run cut off?) and was built anew.\n");
    }
    // The seconds count from before loading, so they cover loading, scanning, waiting and
    // building.
    std::printf(
        "%s documents: %s read now (%s with text, %s without text, %s failed, %s left out), "
        "%s unchanged, %s dropped; %.1f s\n",
        qPrintable(number(c.total)), qPrintable(number(c.read)), qPrintable(number(c.withText)),
        qPrintable(number(c.noText)), qPrintable(number(c.failed)), qPrintable(number(c.leftOut)),
        qPrintable(number(c.current)), qPrintable(number(c.dropped)),
        double(timer.elapsed()) / 1000.0);
    // The hint appears only without --list, which already named the failures; c.failed == 1 picks
    // the singular words.
    if (c.failed > 0 && !list) {
        std::printf("%s failed; orvane-index --list names %s with the %s.\n",
                    c.failed == 1 ? "1 document" : qPrintable(number(c.failed) + u" documents"),
                    c.failed == 1 ? "it" : "them", c.failed == 1 ? "reason" : "reasons");
    }
    // Only Done gives 0; Busy after a stop during the wait, and Unavailable, print the build's
    // message and exit 1.
    switch (result.state) {
        case BuildState::Done:
            return 0;
        case BuildState::Stopped:
            std::fprintf(stderr, "orvane-index: stopped; a later run goes on from here\n");
            return 1;
        case BuildState::Busy:
        case BuildState::Unavailable:
            break;
    }
    std::fprintf(stderr, "orvane-index: %s\n", qPrintable(result.message));
    return 1;
}
