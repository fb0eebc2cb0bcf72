// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// Reading documents in text reader processes (orvane-extract, run for real): the text comes
// back as read in process, and a process that crashes, ends or hangs on a document costs that
// document alone. The faults come from the reader's test mode, on documents marked for it.

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include "formats/ExtractionWorker.h"
#include "formats/TextExtraction.h"
#include "support/Fixtures.h"
#include "support/Pdf.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::formats;
using namespace orvane::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(orvane::formats::DocumentFormat)

namespace {

WorkerSettings quickSettings() {
    WorkerSettings settings;
    settings.minimumSeconds = 1;  // a hang costs two seconds: it is tried twice
    return settings;
}

}  // namespace

class ExtractionWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_EXTRACT"), "run through ctest");
        qputenv("ORVANE_EXTRACT_TEST_FAULTS", "1");
        QVERIFY(dir_.isValid());
        writeMinimalPdf(dir_.filePath(QStringLiteral("sheet.pdf")),
                        {QByteArray("Flammable liquid and vapour")});
        writeFile(dir_.path(), QStringLiteral("sheet.html"),
                  QByteArray("<html><body><p>Gef\xC3\xA4hrlich &amp; toxic</p></body></html>"));
        writeFile(dir_.path(), QStringLiteral("sheet.rtf"),
                  QByteArray("{\\rtf1\\ansi\\ansicpg1252 Corrosive \\'e9t\\'e9\\par}"));
        writeFile(dir_.path(), QStringLiteral("sheet.txt"), QByteArray("Keep cool"));
    }

    // Every format comes back through the process as it reads in this one.
    void sameAsInProcess_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<DocumentFormat>("format");
        QTest::newRow("pdf") << u"sheet.pdf"_s << DocumentFormat::Pdf;
        QTest::newRow("html") << u"sheet.html"_s << DocumentFormat::Html;
        QTest::newRow("rtf") << u"sheet.rtf"_s << DocumentFormat::Rtf;
        QTest::newRow("text") << u"sheet.txt"_s << DocumentFormat::Text;
        QTest::newRow("missing") << u"none.pdf"_s << DocumentFormat::Pdf;
        QTest::newRow("not a pdf") << u"sheet.txt"_s << DocumentFormat::Pdf;
        QTest::newRow("other type") << u"sheet.txt"_s << DocumentFormat::Other;
    }
    void sameAsInProcess() {
        QFETCH(QString, name);
        QFETCH(DocumentFormat, format);
        const QString path = dir_.filePath(name);
        ExtractionWorker worker;
        worker.submit(path, format, QFileInfo(path).size());
        const Extraction got = worker.take();
        QVERIFY(!worker.processFailed());
        prepareExtraction();
        const Extraction want = extractFile(path, format);
        QCOMPARE(int(got.outcome), int(want.outcome));
        QCOMPARE(got.text, want.text);
        QCOMPARE(got.reason, want.reason);
    }

    // Many documents, a few at a time, from one process.
    void oneProcessForMany() {
        ExtractionWorker worker;
        const QString path = dir_.filePath(u"sheet.html"_s);
        int read = 0;
        for (int k = 0; k < 40; ++k) {
            while (worker.wantsMore() && read + worker.pending() < 40) {
                worker.submit(path, DocumentFormat::Html, 60);
            }
            QCOMPARE(worker.take().text.trimmed(), u"Gefährlich & toxic"_s);
            ++read;
        }
        QCOMPARE(worker.pending(), 0);
        QCOMPARE(worker.started(), 1);
    }

    // The broken document fails with the reason; the documents before and after it, handed
    // over in the same batch, are read (those after it by a new process).
    void brokenReader_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("processes");
        QTest::newRow("crash") << QByteArray("crash") << u"the text reader crashed"_s << 2;
        QTest::newRow("exit") << QByteArray("exit") << u"the text reader ended (exit status 3)"_s
                              << 2;
        // Tried a second time, alone, before it fails.
        QTest::newRow("hang") << QByteArray("hang") << u"the text reader took longer than 1 s"_s
                              << 3;
    }
    void brokenReader() {
        QFETCH(QByteArray, mark);
        QFETCH(QString, reason);
        QFETCH(int, processes);
        const QString broken = writeFile(
            dir_.path(), QString::fromLatin1("broken-" + mark + ".html"),
            "<html><!-- orvane-test-fault:" + mark + " --><body>Never read</body></html>");
        const QString good = dir_.filePath(u"sheet.html"_s);
        ExtractionWorker worker(quickSettings());
        worker.submit(good, DocumentFormat::Html, 60);
        worker.submit(broken, DocumentFormat::Html, 60);
        worker.submit(good, DocumentFormat::Html, 60);
        worker.submit(good, DocumentFormat::Html, 60);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(worker.take().text.trimmed(), u"Gefährlich & toxic"_s);
        const Extraction failed = worker.take();
        QCOMPARE(int(failed.outcome), int(Outcome::Failed));
        QVERIFY2(failed.reason.startsWith(reason), qPrintable(failed.reason));
        QVERIFY(worker.processFailed());
        QCOMPARE(worker.take().text.trimmed(), u"Gefährlich & toxic"_s);
        QCOMPARE(worker.take().text.trimmed(), u"Gefährlich & toxic"_s);
        QCOMPARE(worker.started(), processes);
        QVERIFY2(timer.elapsed() < 20000, "a hang is ended at its time limit");
    }

    // A stop asked for while the process hangs ends the wait at once, not at the time limit.
    void cancelEndsTheWait() {
        const QString hung =
            writeFile(dir_.path(), u"hung.html"_s,
                      "<html><!-- orvane-test-fault:hang --><body>x</body></html>");
        std::atomic<bool> cancel{false};
        WorkerSettings settings;
        settings.minimumSeconds = 60;
        settings.cancel = &cancel;
        ExtractionWorker worker(settings);
        worker.submit(hung, DocumentFormat::Html, 60);
        QTimer::singleShot(300, [&cancel] { cancel = true; });
        QElapsedTimer timer;
        timer.start();
        Extraction stopped;
        std::thread waiter([&] { stopped = worker.take(); });
        while (!cancel.load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        waiter.join();
        QCOMPARE(stopped.reason, u"stopped"_s);
        QVERIFY2(timer.elapsed() < 10000, "the wait ended with the stop");
    }

    // The time a document may take grows with its size, from a floor.
    void timeLimit() {
        const ExtractionWorker worker;
        QCOMPARE(worker.limitMs(0), 5000);
        QCOMPARE(worker.limitMs(1024 * 1024), 5000);
        QCOMPARE(worker.limitMs(10 * 1024 * 1024), 20000);
    }

    // The process's own limits, seen from inside it.
    void limits_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("answer");
        QTest::newRow("no network") << QByteArray("network") << u"network refused"_s;
        QTest::newRow("memory") << QByteArray("memory") << u"memory refused"_s;
    }
    void limits() {
        QFETCH(QByteArray, mark);
        QFETCH(QString, answer);
#if defined(__SANITIZE_ADDRESS__)
        if (mark == "memory") {
            QSKIP("a sanitizer build of the reader sets no address space limit");
        }
#endif
        const QString path =
            writeFile(dir_.path(), QString::fromLatin1(mark + ".txt"), "orvane-test-fault:" + mark);
        ExtractionWorker worker;
        worker.submit(path, DocumentFormat::Text, 30);
        QCOMPARE(worker.take().text, answer);
    }

    void programMissing() {
        WorkerSettings settings;
        settings.program = dir_.filePath(u"no-such-program"_s);
        ExtractionWorker worker(settings);
        worker.submit(dir_.filePath(u"sheet.txt"_s), DocumentFormat::Text, 9);
        worker.submit(dir_.filePath(u"sheet.txt"_s), DocumentFormat::Text, 9);
        for (int k = 0; k < 2; ++k) {
            const Extraction failed = worker.take();
            QCOMPARE(int(failed.outcome), int(Outcome::Failed));
            QVERIFY2(failed.reason.contains(u"cannot be started"), qPrintable(failed.reason));
        }
    }

private:
    QTemporaryDir dir_;
};

ORVANE_TEST_MAIN(ExtractionWorkerTest)
#include "test_extraction_worker.moc"
