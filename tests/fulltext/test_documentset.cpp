// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The set of files behind a catalogue's records, kept compact: each key found again among many
// that share their beginnings, each path given back as the locator found it (letters outside
// ASCII, a file name that differs from the key's), a missing file with no path.

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include "catalogue/DocumentIndex.h"
#include "catalogue/IndexLineReader.h"
#include "fulltext/DocumentSet.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::fulltext;
using namespace Qt::StringLiterals;

namespace {

// One index record. path is written as given, with backslashes or slashes, and volume becomes the
// line's volume field.
struct Record {
    qint16 volume;
    QString path;
    QString language;
    QString type;
};

// An index holding one line per record, as the catalogue's index file would.
DocumentIndex indexOf(const std::vector<Record>& records) {
    DocumentIndex index;
    for (const Record& record : records) {
        // Fields in order: code, name, path, language, type, volume, SKU. Every record shares code
        // "C", so only volume and path tell documents apart.
        AddIndexLine(index, u"C;::;Name;::;"_s + record.path + u";::;"_s + record.language +
                                u";::;"_s + record.type + u";::;"_s +
                                QString::number(record.volume) + u";::;SKU;::;"_s);
    }
    return index;
}

}  // namespace

class DocumentSetTest : public QObject {
    Q_OBJECT

private slots:
    void everyKeyIsFoundAmongKeysThatShareTheirBeginnings() {
        // 1/A1.rtf, 1/A10.rtf, 1/A100.rtf ...: enough keys for the table to grow several times.
        std::vector<Record> records;
        // Keys A1 to A3000 under volume 1, where many keys begin another: A1, A10, A100 and A1000
        // all share "A1".
        for (int i = 1; i <= 3000; ++i) {
            records.push_back({1, u"SDS\\A"_s + QString::number(i) + u".rtf"_s, u"EN"_s, u"RTF"_s});
        }
        // The same path on volume 2 gives a distinct key, "2/SDS/A1.rtf", and so a 3001st
        // document.
        records.push_back({2, u"SDS/A1.rtf"_s, u"EN"_s, u"RTF"_s});   // another volume
        // Written with a slash but still the key of record 16 (A17), so it joins that document.
        // This gives 3002 records but a count of 3001.
        records.push_back({1, u"SDS/A17.rtf"_s, u"EN"_s, u"RTF"_s});  // A17 again
        // Every record gets an empty path: the volume is reachable but no file is found, which is
        // enough to build keys.
        const DocumentSet set = scanDocuments(indexOf(records), [](qint16, const QString&) {
            return std::optional<QString>(QString());
        });

        QCOMPARE(set.count(), 3001);
        QCOMPARE(set.recordDocuments().size(), records.size());
        // Record 16 is A17 because i starts at 1, so the last record shares its document number.
        QCOMPARE(set.recordDocuments().back(), set.recordDocuments()[16]);
        // Record 3000 is the volume-2 one. Its key joins the volume and a slash path.
        QCOMPARE(set.key(set.recordDocuments()[3000]), u"2/SDS/A1.rtf"_s);
        for (qint32 n = 0; n < set.count(); ++n) {
            // Each document's UTF-8 key finds that same document's number.
            QCOMPARE(set.find(set.keyUtf8(n)), n);
        }
        // Prefixes of a key, a trailing blank, an unused volume and a backslash form must all
        // miss. find matches whole keys only.
        for (const char* absent : {"", "1", "1/SDS/A", "1/SDS/A1", "1/SDS/A1.rt", "1/SDS/A1.rtf ",
                                   "3/SDS/A1.rtf", "1/SDS\\A1.rtf"}) {
            QVERIFY2(set.find(QByteArrayView(absent)) < 0, absent);
        }
    }

    void pathsComeBackAsTheLocatorFoundThem() {
        QTemporaryDir dir;
        const QString home = dir.path();
        // writeFile returns the written file's path, which is what the locator answers for that
        // record.
        const QString plain = test::writeFile(home, u"1/SDS/plain.rtf"_s, "12345");
        const QString accented = test::writeFile(home, u"1/Übersicht/Öl-ß.rtf"_s, "123");
        const QString otherCase = test::writeFile(home, u"2/SDS/UPPER.RTF"_s, "1");
        const QString afterIt = test::writeFile(home, u"2/SDS/after.rtf"_s, "12");
        // Each row pairs a record path with the locator's answer. An empty string means the volume
        // is reachable but the file is not there.
        const struct {
            QString recordPath;
            std::optional<QString> located;  // nothing: the volume cannot be reached
        } rows[] = {
            {u"SDS\\plain.rtf"_s, plain},
            {u"Übersicht\\öl-ß.rtf"_s, accented},  // found whatever the letter case
            {u"SDS\\upper.rtf"_s, otherCase},      // likewise
            {u"SDS\\missing.rtf"_s, QString()},
            {u"SDS\\after.rtf"_s, afterIt},
            {u"SDS\\away.rtf"_s, std::nullopt},
        };
        std::vector<Record> records;
        QHash<QString, std::optional<QString>> answers;
        for (const auto& row : rows) {
            // Answers that lie under "/2/" belong to volume 2. The missing and the unreachable
            // rows fall back to volume 1.
            const qint16 volume = row.located && row.located->contains(u"/2/"_s) ? 2 : 1;
            records.push_back({volume, row.recordPath, u"DE"_s, u"RTF"_s});
            answers.insert(row.recordPath, row.located);
        }
        const DocumentSet set = scanDocuments(
            indexOf(records), [&](qint16, const QString& path) { return answers.value(path); });

        // Six records but five documents: the unreachable record gets none, so its entry is -1.
        QCOMPARE(set.count(), 5);
        QCOMPARE(set.recordDocuments().back(), -1);
        // Skips the last, unreachable row. Each other record's document number equals its
        // position.
        for (size_t r = 0; r + 1 < records.size(); ++r) {
            const qint32 n = set.recordDocuments()[r];
            QCOMPARE(n, qint32(r));
            const QString path = *rows[r].located;
            QCOMPARE(set.path(n), path);
            QCOMPARE(set.document(n).path, path);
            // A document without a file has size -1. The others carry their byte counts: 5, 3, 1
            // and 2.
            QCOMPARE(set.size(n), path.isEmpty() ? -1 : QFileInfo(path).size());
            QCOMPARE(set.document(n).version(), QString::fromStdString(set.version(n)));
            // Every record is "DE", which gives the german stemmer.
            QCOMPARE(set.stemmer(n), std::string("german"));
        }
        // The key keeps the record's spelling, lower-case "öl-ß", while path() gives the file name
        // as found, "Öl-ß".
        QCOMPARE(set.key(1), u"1/Übersicht/öl-ß.rtf"_s);
        QCOMPARE(set.find(u"1/Übersicht/öl-ß.rtf"_s.toUtf8()), 1);
        // The missing document, number 3, has the version "-1:0".
        QCOMPARE(set.version(3), std::string("-1:0"));
    }

    void eachLanguageHasItsStemmerOnce() {
        // EN and en both give english, and XX gives no stemmer. The fifth record repeats a.txt
        // with another language.
        const std::vector<Record> records = {
            {1, u"a.txt"_s, u"EN"_s, u"TXT"_s}, {1, u"b.txt"_s, u"XX"_s, u"TXT"_s},
            {1, u"c.txt"_s, u"DE"_s, u"TXT"_s}, {1, u"d.txt"_s, u"en"_s, u"TXT"_s},
            {1, u"a.txt"_s, u"DE"_s, u"TXT"_s},  // the first record's language counts
        };
        const DocumentSet set = scanDocuments(indexOf(records), [](qint16, const QString&) {
            return std::optional<QString>(QString());
        });
        // stemmers() lists each stemmer once, leaving out the empty one for XX.
        QCOMPARE(set.stemmers(), (std::vector<std::string>{"english", "german"}));
        const std::vector<std::string> expected = {"english", "", "german", "english"};
        for (qint32 n = 0; n < set.count(); ++n) {
            QCOMPARE(set.stemmer(n), expected[size_t(n)]);
        }
        // The repeated a.txt joins document 0, which keeps the first record's english rather than
        // DE's german.
        QCOMPARE(set.recordDocuments()[4], 0);
    }
};

ORVANE_TEST_MAIN(DocumentSetTest)
#include "test_documentset.moc"
