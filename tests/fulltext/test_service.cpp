// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The viewer's index service: built on its own thread, searched on the window's, with its
// progress told as it goes, the reason told when it cannot be built, and the wait told while
// another process builds it.

#include <xapian.h>

#include <QSignalSpy>
#include <QtTest>

#include "IndexFixture.h"
#include "fulltext/TextIndexService.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::fulltext;
using namespace Qt::StringLiterals;

class ServiceTest : public QObject {
    Q_OBJECT

private slots:
    void buildsThenSearches() {
        test::IndexedCatalogue catalogue({
            {"A", "SDS\\A-EN-SDS-GHS-01.txt", "EN", "TXT", "acetone"},
            {"B", "SDS\\B-EN-SDS-GHS-01.txt", "EN", "TXT", "benzene"},
            {"C", "SDS\\C-EN-SDS-GHS-01.txt", "EN", "TXT", QByteArray()},  // no file
            {"A2", "SDS\\A-EN-SDS-GHS-01.txt", "EN", "TXT", "acetone"},
        });
        DocumentIndex index;
        QVERIFY(loadCatalogueIndex(catalogue.home(), index).isEmpty());
        TextIndexService service;
        QSignalSpy progress(&service, &TextIndexService::progressChanged);
        QSignalSpy finished(&service, &TextIndexService::finished);
        // Nothing is known before the scan: nothing matches, the window does not wait.
        QVERIFY(service.recordMatches(u"acetone"_s).empty());
        service.start({index, catalogueLocator(catalogue.home() + u'/', QString()),
                       catalogue.indexFolder(), QString(), 2});
        QVERIFY(finished.wait(20000));
        QVERIFY(service.isComplete());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(1).toLongLong(), 3);
        QCOMPARE(service.total(), 3);
        QCOMPARE(service.indexed(), 3);
        QCOMPARE(service.recordMatches(u"acetone"_s), (std::vector<char>{1, 0, 0, 1}));
        QCOMPARE(service.suggestion(u"benzine"_s), u"benzene"_s);
    }

    void aHoldPausesTheWorkUntilItEndsOrTheServiceGoes() {
        test::IndexedCatalogue catalogue({
            {"A", "SDS\\A-EN-SDS-GHS-01.txt", "EN", "TXT", "acetone"},
            {"B", "SDS\\B-EN-SDS-GHS-01.txt", "EN", "TXT", "benzene"},
        });
        DocumentIndex index;
        QVERIFY(loadCatalogueIndex(catalogue.home(), index).isEmpty());
        std::atomic<int> lookedUp{0};
        const DocumentLocator locate = catalogueLocator(catalogue.home() + u'/', QString());
        const auto counted = [&](qint16 volume, const QString& path) {
            ++lookedUp;
            return locate(volume, path);
        };
        {
            // Held from before the start: not one file is looked up while the hold lasts.
            TextIndexService service;
            QSignalSpy finished(&service, &TextIndexService::finished);
            service.holdFor(std::chrono::hours(1));
            QVERIFY(service.isHeld());
            service.start({index, counted, catalogue.indexFolder(), QString(), 2});
            QTest::qWait(300);
            QCOMPARE(lookedUp.load(), 0);
            QVERIFY(finished.isEmpty());
            // Let go, it goes on to the end.
            service.holdFor(std::chrono::milliseconds(0));
            QVERIFY(!service.isHeld());
            QVERIFY(finished.wait(20000));
            QCOMPARE(service.recordMatches(u"benzene"_s), (std::vector<char>{0, 1}));
        }
        {
            // A service that goes while held does not wait for the hold's end (this would
            // hang for an hour).
            TextIndexService service;
            service.holdFor(std::chrono::hours(1));
            service.start({index, counted, catalogue.indexFolder(), QString(), 2});
            QTest::qWait(50);
        }
    }

    void unavailableSaysWhy() {
        test::IndexedCatalogue catalogue({{"A", "SDS\\A-EN-SDS-GHS-01.txt", "EN", "TXT", "a"}});
        const QString blocker = test::writeFile(catalogue.home(), u"blocker"_s, "x");
        DocumentIndex index;
        QVERIFY(loadCatalogueIndex(catalogue.home(), index).isEmpty());
        TextIndexService service;
        QSignalSpy unavailable(&service, &TextIndexService::unavailable);
        service.start({index, catalogueLocator(catalogue.home() + u'/', QString()),
                       blocker + u"/index", QString(), 1});
        QVERIFY(unavailable.wait(20000));
        QVERIFY(!service.isComplete());
        QVERIFY(service.unavailableReason().contains(blocker));
    }

    // A second Orvane on the same catalogue: it says that it waits, searches what the first
    // has committed meanwhile, and builds once the first lets go.
    void anotherWriterIsWaitedForAndSaidSo() {
        test::IndexedCatalogue catalogue({
            {"A", "SDS\\A-EN-SDS-GHS-01.txt", "EN", "TXT", "acetone"},
            {"B", "SDS\\B-EN-SDS-GHS-01.txt", "EN", "TXT", "benzene"},
        });
        QCOMPARE(catalogue.build().state, BuildState::Done);
        catalogue.docs().push_back({"C", "SDS\\C-EN-SDS-GHS-01.txt", "EN", "TXT", "chlorine"});
        catalogue.writeDocument(catalogue.docs().back());
        catalogue.writeIndex();
        DocumentIndex index;
        QVERIFY(loadCatalogueIndex(catalogue.home(), index).isEmpty());
        auto other = std::make_unique<Xapian::WritableDatabase>(
            catalogue.indexFolder().toStdString());  // holds the write lock

        TextIndexService service;
        QSignalSpy waiting(&service, &TextIndexService::waiting);
        QSignalSpy finished(&service, &TextIndexService::finished);
        service.start({index, catalogueLocator(catalogue.home() + u'/', QString()),
                       catalogue.indexFolder(), QString(), 1});
        QVERIFY(waiting.wait(20000));
        QVERIFY(service.isWaiting());
        QVERIFY(!service.isComplete());
        QCOMPARE(waiting.first().at(0).toLongLong(), 2);
        QCOMPARE(waiting.first().at(1).toLongLong(), 3);
        QCOMPARE(service.recordMatches(u"benzene"_s), (std::vector<char>{0, 1, 0}));

        other.reset();
        QVERIFY(finished.wait(20000));
        QVERIFY(!service.isWaiting());
        QCOMPARE(service.recordMatches(u"chlorine"_s), (std::vector<char>{0, 0, 1}));
    }
};

ORVANE_TEST_MAIN(ServiceTest)
#include "test_service.moc"
