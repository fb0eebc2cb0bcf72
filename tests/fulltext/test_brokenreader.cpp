// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// A document that breaks its text reader process (crashes it, makes it end, or keeps it busy
// past its time) fails in the index with the reason, is not read again until it changes, and
// costs no other document: real reader processes in their test mode, on marked documents.

#include <QtTest>

#include <map>

#include "IndexFixture.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::fulltext;
using Doc = orvane::test::IndexedCatalogue::Doc;
using namespace Qt::StringLiterals;

namespace {

// The comment carries the fault mark for a reader in test mode. The body words must never reach
// the index, which the search for "unreachable" checks.
QByteArray marked(const QByteArray& mark) {
    return "<html><!-- orvane-test-fault:" + mark + " --><body>Unreachable words</body></html>";
}

// Five records, of which only BAD carries the fault. The others go through the text, HTML and RTF
// paths, so the test shows the broken reader costs them nothing.
std::vector<Doc> sheets(const QByteArray& mark) {
    return {
        {"ACE", "SDS\\ACE.txt", "EN", "TXT", "Acetone is a highly flammable liquid."},
        {"BAD", "SDS\\BAD.htm", "EN", "HTML", marked(mark)},
        {"MET", "SDS\\MET.htm", "EN", "HTML", "<p>Methanol: toxic if swallowed.</p>"},
        {"OEL", "SDS\\OEL.rtf", "EN", "RTF", "{\\rtf1\\ansi Separator oil\\par}"},
        {"IPA", "SDS\\IPA.txt", "EN", "TXT", "Isopropanol vapour."},
    };
}

// failed maps a document's key, such as "1/SDS/BAD.htm", to the reason reported for its failed
// extraction.
struct Run {
    BuildResult result;
    std::map<QString, QString> failed;  // key: reason
};

}  // namespace

class BrokenReaderTest : public QObject {
    Q_OBJECT

private slots:
    // Set before any build runs, so that reader processes started from this test see the variable
    // that enables fault marks.
    void initTestCase() { qputenv("ORVANE_EXTRACT_TEST_FAULTS", "1"); }

    void brokenDocument_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QString>("reason");
        // Each row gives the fault mark, the number of jobs, and the start of the reason expected
        // for BAD.
        QTest::newRow("crash") << QByteArray("crash") << 1 << u"the text reader crashed"_s;
        QTest::newRow("exit") << QByteArray("exit") << 1
                              << u"the text reader ended (exit status 3)"_s;
        // The reason names 1 s because build() sets readers.minimumSeconds to 1.
        QTest::newRow("hang") << QByteArray("hang") << 1
                              << u"the text reader took longer than 1 s"_s;
        // The same crash with two jobs, so one failing reader must not affect the other reader's
        // documents.
        QTest::newRow("crash, two readers")
            << QByteArray("crash") << 2 << u"the text reader crashed"_s;
    }
    void brokenDocument() {
        QFETCH(QByteArray, mark);
        QFETCH(int, jobs);
        QFETCH(QString, reason);
        test::IndexedCatalogue catalogue(sheets(mark));

        // First build: all five are read, four give text, and one fails. Only the start of the
        // reason is compared, so the program may add detail after it.
        Run first = build(catalogue, jobs);
        QCOMPARE(first.result.state, BuildState::Done);
        QCOMPARE(first.result.counts.read, 5);
        QCOMPARE(first.result.counts.withText, 4);
        QCOMPARE(first.result.counts.failed, 1);
        QCOMPARE(first.failed.size(), size_t(1));
        QVERIFY2(first.failed[u"1/SDS/BAD.htm"_s].startsWith(reason),
                 qPrintable(first.failed[u"1/SDS/BAD.htm"_s]));
        TextSearcher searcher(catalogue.indexFolder(), QString());
        searcher.refresh(catalogue.documents());
        QCOMPARE(catalogue.search(searcher, u"flammable"_s), QStringList{u"ACE"_s});
        QCOMPARE(catalogue.search(searcher, u"swallowed"_s), QStringList{u"MET"_s});
        QCOMPARE(catalogue.search(searcher, u"separator"_s), QStringList{u"OEL"_s});
        QCOMPARE(catalogue.search(searcher, u"vapour"_s), QStringList{u"IPA"_s});
        QCOMPARE(catalogue.search(searcher, u"unreachable"_s), QStringList{});

        // Unchanged, it is not tried again.
        Run second = build(catalogue, jobs);
        // Nothing changed, so none is read and all five count as current, BAD included, although
        // it failed.
        QCOMPARE(second.result.counts.read, 0);
        QCOMPARE(second.result.counts.current, 5);

        // Changed (another size), it is: still broken, it fails again.
        catalogue.docs()[1].bytes = marked(mark) + "<!-- longer -->";
        // The appended comment changes the file's size, so the build sees BAD as changed. The
        // fault mark is still inside.
        catalogue.writeDocument(catalogue.docs()[1]);
        Run third = build(catalogue, jobs);
        QCOMPARE(third.result.counts.read, 1);
        QCOMPARE(third.result.counts.failed, 1);

        // Mended, its words are found.
        catalogue.docs()[1].bytes = "<p>Benzene, a carcinogen.</p>";
        // Plain HTML with no mark. The fourth build reads only BAD, and this time it yields text.
        catalogue.writeDocument(catalogue.docs()[1]);
        Run fourth = build(catalogue, jobs);
        QCOMPARE(fourth.result.counts.read, 1);
        QCOMPARE(fourth.result.counts.withText, 1);
        // Refreshes with the set from the fourth build, because each build replaces what
        // documents() returns.
        searcher.refresh(catalogue.documents());
        QCOMPARE(catalogue.search(searcher, u"carcinogen"_s), QStringList{u"BAD"_s});
    }

private:
    static Run build(test::IndexedCatalogue& catalogue, int jobs) {
        Run run;
        run.result = catalogue.build(QString(), jobs, [&run](BuildOptions& options) {
            // One second keeps the hang case short, and it is also the time named in the hang
            // row's expected reason.
            options.readers.minimumSeconds = 1;
            // The report callback sees each extraction. Only failures are kept, keyed by source
            // key, so a document failing twice keeps its last reason.
            options.report = [&run](const SourceDocument& source, const Extraction& extraction) {
                if (extraction.outcome == Outcome::Failed) {
                    run.failed[source.key] = extraction.reason;
                }
            };
        });
        return run;
    }
};

ORVANE_TEST_MAIN(BrokenReaderTest)
#include "test_brokenreader.moc"
