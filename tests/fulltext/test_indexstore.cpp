// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// Keeping the index: what a later run reads again, and the bad cases (a folder that cannot be
// written, a damaged database, a second writer, a catalogue on read-only media with a
// prebuilt index).

#include <xapian.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtTest>

#include "IndexFixture.h"
#include "fulltext/IndexStore.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::fulltext;
using Doc = orvane::test::IndexedCatalogue::Doc;
using namespace Qt::StringLiterals;

namespace {

// Three sheets in three formats and two languages. Their words begin with distinct letters, so
// each search should name one code.
std::vector<Doc> threeSheets() {
    return {
        {"A", "SDS\\A-EN-SDS-GHS-01.txt", "EN", "TXT", "alpha acetone"},
        {"B", "SDS\\B-EN-SDS-GHS-01.htm", "EN", "HTML", "<p>bravo benzene</p>"},
        {"C", "SDS\\C-DE-SDS-CLP-01.rtf", "DE", "RTF", "{\\rtf1 charlie chlor}"},
    };
}

// Rewrites a document with new words and a later modification time.
void rewrite(test::IndexedCatalogue& catalogue, size_t n, const QByteArray& bytes) {
    // Rewrites the file, then moves its modification time a minute ahead. "alpha acetone" and
    // "alpha ammonia" are both 13 bytes, so only the time tells the change apart.
    Doc& doc = catalogue.docs()[n];
    doc.bytes = bytes;
    catalogue.writeDocument(doc);
    QString relative = QString::fromLatin1(doc.path);
    relative.replace(u'\\', u'/');
    QFile file(catalogue.home() + u"/1/" + relative);
    // The file is opened only so its modification time can be set. QVERIFY here leaves this
    // helper, not the calling test.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
}

// A fresh searcher on the given own and prebuilt folders, refreshed with the set of the last
// build, answering one query.
QStringList found(test::IndexedCatalogue& catalogue, const QString& indexFolder,
                  const QString& prebuilt, const QString& typed) {
    TextSearcher searcher(indexFolder, prebuilt);
    searcher.refresh(catalogue.documents());
    return catalogue.search(searcher, typed);
}

}  // namespace

class IndexStoreTest : public QObject {
    Q_OBJECT

private slots:
    void changedAddedRemoved() {
        test::IndexedCatalogue catalogue(threeSheets());
        // Default build: no prebuilt folder and two jobs.
        BuildResult first = catalogue.build();
        QCOMPARE(first.state, BuildState::Done);
        QCOMPARE(first.counts.read, 3);

        // Nothing changed, so all three are current and none is read.
        BuildResult again = catalogue.build();
        QCOMPARE(again.counts.read, 0);
        QCOMPARE(again.counts.current, 3);

        rewrite(catalogue, 0, "alpha ammonia");                // changed
        // B leaves docs(), but its file stays on disk. writeIndex below is what removes its record
        // from the next scan.
        catalogue.docs().erase(catalogue.docs().begin() + 1);  // B removed
        catalogue.docs().push_back(
            {"D", "SDS\\D-EN-SDS-GHS-01.txt", "EN", "TXT", "delta dioxane"});  // added
        catalogue.writeDocument(catalogue.docs().back());
        catalogue.writeIndex();

        // total 3 is A, C and D. read 2 is A and D. current 1 is C. dropped 1 is B's former entry.
        const BuildResult update = catalogue.build();
        QCOMPARE(update.state, BuildState::Done);
        QCOMPARE(update.counts.total, 3);
        QCOMPARE(update.counts.read, 2);
        QCOMPARE(update.counts.current, 1);
        QCOMPARE(update.counts.dropped, 1);

        const QString index = catalogue.indexFolder();
        QCOMPARE(found(catalogue, index, {}, u"ammonia"_s), QStringList{u"A"_s});
        // acetone was A's old word, so its old content must be gone from the index.
        QCOMPARE(found(catalogue, index, {}, u"acetone"_s), QStringList{});
        QCOMPARE(found(catalogue, index, {}, u"dioxane"_s), QStringList{u"D"_s});
        QCOMPARE(found(catalogue, index, {}, u"chlor"_s), QStringList{u"C"_s});
        // Opens the index folder as a Xapian database to count its documents directly.
        Xapian::Database db(index.toStdString());
        QCOMPARE(db.get_doccount(), 3u);  // B's document is gone
    }

    // What an index holds changed with the program: one written by an older one is read
    // again in full, not searched with the new rules.
    void indexOfAnOlderFormatIsBuiltAnew() {
        test::IndexedCatalogue catalogue(threeSheets());
        QCOMPARE(catalogue.build().state, BuildState::Done);
        {
            // Replaces the format value a build stores, so the index looks as if an older program
            // wrote it.
            Xapian::WritableDatabase db(catalogue.indexFolder().toStdString());
            db.set_metadata("orvane.format", "1");
            db.commit();
        }
        const BuildResult result = catalogue.build();
        QCOMPARE(result.state, BuildState::Done);
        // All three are read again and none is kept as current.
        QCOMPARE(result.counts.read, 3);
        QCOMPARE(result.counts.current, 0);
        // "alphas" finds A's "alpha" through its stem, in the index as rebuilt.
        QCOMPARE(found(catalogue, catalogue.indexFolder(), {}, u"alphas"_s), QStringList{u"A"_s});
    }

    void searchOpenBeforeACompactingBuildSeesItsResult() {
        test::IndexedCatalogue catalogue(threeSheets());
        QCOMPARE(catalogue.build().state, BuildState::Done);
        // Opened before the next build, which puts a new folder in place of the one this searcher
        // opened.
        TextSearcher searcher(catalogue.indexFolder(), QString());
        searcher.refresh(catalogue.documents());
        QCOMPARE(catalogue.search(searcher, u"benzene"_s), QStringList{u"B"_s});

        // Most sheets change: the build compacts and puts a new folder in the old one's place.
        rewrite(catalogue, 0, "alpha ammonia");
        // A and B are rewritten, two of the three sheets, so the build compacts.
        rewrite(catalogue, 1, "<p>bravo butane</p>");
        QCOMPARE(catalogue.build().counts.read, 2);
        // refresh must pick up the replaced folder. Both a new word (butane) and a kept one
        // (chlor) are then found.
        searcher.refresh(catalogue.documents());
        QCOMPARE(searcher.indexedCount(), 3);
        QCOMPARE(catalogue.search(searcher, u"butane"_s), QStringList{u"B"_s});
        QCOMPARE(catalogue.search(searcher, u"chlor"_s), QStringList{u"C"_s});
    }

    void documentsThatCannotBeReadAreCountedOnce() {
        // One sheet per outcome: A has text, M has no file, W is a DOC, S is an RTF without words,
        // and H is HTML made of binary bytes.
        test::IndexedCatalogue catalogue({
            {"A", "SDS\\A-EN-SDS-GHS-01.txt", "EN", "TXT", "alpha"},
            {"M", "SDS\\M-EN-SDS-GHS-01.txt", "EN", "TXT", QByteArray()},  // no file
            {"W", "SDS\\W-EN-SDS-GHS-01.doc", "EN", "DOC", "word processor"},
            {"S", "SDS\\S-EN-SDS-GHS-01.rtf", "EN", "RTF", "{\\rtf1 }"},
            {"H", "SDS\\H-EN-SDS-GHS-01.htm", "EN", "HTML", QByteArray("\0\1\2binary", 9)},
        });
        const BuildResult first = catalogue.build();
        QCOMPARE(first.state, BuildState::Done);
        // One with text (A). The DOC is left out, the wordless RTF has no text, and two fail.
        QCOMPARE(first.counts.withText, 1);
        QCOMPARE(first.counts.failed, 2);
        QCOMPARE(first.counts.leftOut, 1);
        QCOMPARE(first.counts.noText, 1);
        // Not read again while they stay as they are.
        QCOMPARE(catalogue.build().counts.read, 0);
    }

    void stoppedRunKeepsWhatItRead() {
        std::vector<Doc> docs;
        for (int i = 0; i < 40; ++i) {
            const QByteArray n = QByteArray::number(i);
            docs.push_back(
                {"P" + n, "SDS\\P" + n + "-EN-SDS-GHS-01.txt", "EN", "TXT", "paper number" + n});
        }
        // Replaces P10 with a DOC, so the eleventh document in order is the left-out one.
        docs[10] = {"X", "SDS\\X-EN-SDS-GHS-01.doc", "EN", "DOC", "left out"};
        test::IndexedCatalogue catalogue(docs);
        const std::shared_ptr<const DocumentSet> set = catalogue.scan();
        WorkControl control;
        BuildOptions options;
        options.indexFolder = catalogue.indexFolder();
        options.jobs = 1;
        options.control = &control;
        // Every report, made while the build runs, asks the shared control to stop.
        options.report = [&](const SourceDocument&, const Extraction&) { control.requestStop(); };
        const BuildResult first = buildIndex(*set, options);
        // One worker reads in order and the writer stops right after the left-out sheet.
        QCOMPARE(first.state, BuildState::Stopped);
        // read 11 means documents 0 to 10, up to and including X.
        QCOMPARE(first.counts.read, 11);

        const BuildResult rest = catalogue.build();
        QCOMPARE(rest.state, BuildState::Done);
        // The next build keeps those 11 as current and reads the other 29.
        QCOMPARE(rest.counts.current, first.counts.read);
        QCOMPARE(rest.counts.read, 40 - first.counts.read);
    }

    void unwritableIndexFolder() {
        test::IndexedCatalogue catalogue(threeSheets());
        // A file where the folder should be: no one, not even root, can make the folder.
        const QString blocker = test::writeFile(catalogue.home(), u"blocker"_s, "x");
        const std::shared_ptr<const DocumentSet> set = catalogue.scan();
        BuildOptions options;
        // A path below a plain file cannot be made. The build returns Unavailable with that path
        // in its message.
        options.indexFolder = blocker + u"/orvane/index";
        const BuildResult result = buildIndex(*set, options);
        QCOMPARE(result.state, BuildState::Unavailable);
        QVERIFY2(result.message.contains(options.indexFolder), qPrintable(result.message));

        // A searcher on that folder stays closed. match still returns one flag per document, three
        // zeros.
        TextSearcher searcher(options.indexFolder, QString());
        searcher.refresh(set);
        QVERIFY(!searcher.isOpen());
        QCOMPARE(searcher.indexedCount(), 0);
        QCOMPARE(searcher.match(u"alpha"_s), std::vector<char>(3, 0));
    }

    void damagedDatabaseIsBuiltAnew_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("keep");  // bytes kept, the rest garbage; -1 for none kept
        // keep 0 overwrites the file from its first byte.
        QTest::newRow("postings overwritten") << u"postlist.glass"_s << 0;
        // keep 100 leaves the first 100 bytes and overwrites the rest.
        QTest::newRow("term lists cut short") << u"termlist.glass"_s << 100;
        // -1 truncates the file to nothing.
        QTest::newRow("version file emptied") << u"iamglass"_s << -1;
    }

    void damagedDatabaseIsBuiltAnew() {
        QFETCH(QString, file);
        QFETCH(int, keep);
        test::IndexedCatalogue catalogue(threeSheets());
        QCOMPARE(catalogue.build().state, BuildState::Done);
        {
            // As after a power cut in the middle of a write.
            Xapian::WritableDatabase db(catalogue.indexFolder().toStdString());
            // Marks the index as mid-write. Only with the damage below does this lead to a
            // rebuild; runCutOffWithoutDamageGoesOn shows the mark alone does not.
            db.set_metadata("orvane.writing", "1");
            db.commit();
        }
        QFile damaged(catalogue.indexFolder() + u'/' + file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        const qint64 size = damaged.size();
        if (keep < 0) {
            QVERIFY(damaged.resize(0));
        } else {
            QVERIFY(damaged.seek(keep));
            // Writes from offset keep to the end, and at least 64 bytes. For example, keep 0 on a
            // 40-byte file writes 64 bytes.
            damaged.write(QByteArray(int(qMax<qint64>(size - keep, 64)), '\x5A'));
        }
        damaged.close();

        const BuildResult result = catalogue.build();
        QCOMPARE(result.state, BuildState::Done);
        // Rebuilt, so all three are read again and B's word is found.
        QVERIFY(result.counts.rebuilt);
        QCOMPARE(result.counts.read, 3);
        QCOMPARE(found(catalogue, catalogue.indexFolder(), {}, u"benzene"_s), QStringList{u"B"_s});
    }

    void runCutOffWithoutDamageGoesOn() {
        test::IndexedCatalogue catalogue(threeSheets());
        QCOMPARE(catalogue.build().state, BuildState::Done);
        {
            // The mid-write mark alone, with the files left intact.
            Xapian::WritableDatabase db(catalogue.indexFolder().toStdString());
            db.set_metadata("orvane.writing", "1");
            db.commit();
        }
        const BuildResult result = catalogue.build();
        QCOMPARE(result.state, BuildState::Done);
        // Not rebuilt and nothing read: the marked but sound index is used as it stands.
        QVERIFY(!result.counts.rebuilt);
        QCOMPARE(result.counts.read, 0);
    }

    void secondWriterWaitsWhileSearchesGoOn() {
        test::IndexedCatalogue catalogue(threeSheets());
        QCOMPARE(catalogue.build().state, BuildState::Done);
        rewrite(catalogue, 2, "{\\rtf1 charlie chlorine}");
        {
            // Another process holds the write lock.
            Xapian::WritableDatabase other(catalogue.indexFolder().toStdString());
            // While `other` holds the write lock in this block, the build returns Busy with a
            // message.
            const BuildResult busy = catalogue.build();
            QCOMPARE(busy.state, BuildState::Busy);
            QVERIFY(!busy.message.isEmpty());
            // What the other has committed can still be searched.
            QCOMPARE(found(catalogue, catalogue.indexFolder(), {}, u"benzene"_s),
                     QStringList{u"B"_s});
        }
        // `other` was destroyed at the block's end, releasing the lock. The build reads only C,
        // rewritten before.
        const BuildResult after = catalogue.build();
        QCOMPARE(after.state, BuildState::Done);
        QCOMPARE(after.counts.read, 1);
    }

    void prebuiltIndexOnReadOnlyMedia() {
        test::IndexedCatalogue catalogue(threeSheets());
        // The prebuilt folder lies inside the catalogue's home, so it becomes read-only along with
        // it.
        const QString prebuilt = prebuiltIndexFolder(catalogue.home());
        {
            const std::shared_ptr<const DocumentSet> set = catalogue.scan();
            BuildOptions options;
            options.indexFolder = prebuilt;
            // A build with indexFolder set to the prebuilt folder writes it directly, while home
            // is still writable.
            QCOMPARE(buildIndex(*set, options).state, BuildState::Done);
        }
        // Removes write bits from home and everything below it. The own index under cache/index is
        // outside home and stays writable.
        setWritable(catalogue.home(), false);
        const BuildResult own = catalogue.build(prebuilt);
        QCOMPARE(own.state, BuildState::Done);
        // All three are taken as current from the prebuilt index, and none is read into the own
        // one.
        QCOMPARE(own.counts.current, 3);
        QCOMPARE(own.counts.read, 0);
        QCOMPARE(found(catalogue, catalogue.indexFolder(), prebuilt, u"chlor"_s),
                 QStringList{u"C"_s});
        {
            TextSearcher searcher(catalogue.indexFolder(), prebuilt);
            searcher.refresh(catalogue.documents());
            // indexedCount covers the own and prebuilt folders together.
            QCOMPARE(searcher.indexedCount(), 3);
        }

        // One sheet differs from the shipped index: only it is read into the own index, and
        // the shipped version of it no longer matches.
        setWritable(catalogue.home(), true);
        rewrite(catalogue, 0, "alpha ammonia");
        // Home was writable only for the rewrite; it is read-only again before the build.
        setWritable(catalogue.home(), false);
        const BuildResult update = catalogue.build(prebuilt);
        QCOMPARE(update.counts.read, 1);
        // read 1 is A. current 2 is B and C, still served from the prebuilt index.
        QCOMPARE(update.counts.current, 2);
        QCOMPARE(found(catalogue, catalogue.indexFolder(), prebuilt, u"ammonia"_s),
                 QStringList{u"A"_s});
        // acetone is still in the prebuilt index under A, but it no longer matches because A now
        // comes from the own index.
        QCOMPARE(found(catalogue, catalogue.indexFolder(), prebuilt, u"acetone"_s), QStringList{});
        // Gives write permission back so the temporary folder can be removed at the end.
        setWritable(catalogue.home(), true);
    }

private:
    // Adds or removes the owner and user write bits on the folder and on every entry beneath it,
    // hidden ones included. The folder itself is first in the list.
    static void setWritable(const QString& folder, bool writable) {
        const QFileDevice::Permissions add = QFileDevice::WriteOwner | QFileDevice::WriteUser;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QStringList all{folder};
        while (it.hasNext()) {
            all << it.next();
        }
        for (const QString& path : all) {
            const QFileDevice::Permissions now = QFile::permissions(path);
            QFile::setPermissions(path, writable ? now | add : now & ~add);
        }
    }
};

ORVANE_TEST_MAIN(IndexStoreTest)
#include "test_indexstore.moc"
