// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The reading aids' settings beside the home folder: the zoom level read from its stored text,
// and the recent documents' list kept in the real settings file, in the form written now and
// in the one earlier versions wrote.
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "catalogue/ReadingSettings.h"
#include "platform/SettingsStore.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

QByteArray settingsFile() {
    QFile file(SettingsStore::defaultPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(ORVANE_TEST_DATA_DIR "/settings/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSettingsFile(const QByteArray& bytes) {
    QVERIFY(!bytes.isEmpty());
    const QFileInfo settings(SettingsStore::defaultPath());
    test::writeFile(settings.absolutePath(), settings.fileName(), bytes);
}

}  // namespace

class ReadingSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void zoomFromStoredText() {
        // Stored texts that are no level read as the nearest one, or as 100.
        QCOMPARE(parseZoom(u"133"_s), 125);
        QCOMPARE(parseZoom(u"99999999999999999999"_s), 100);
        QCOMPARE(parseZoom(u"-5"_s), 50);
        QCOMPARE(parseZoom(u"big"_s), 100);
        QCOMPARE(parseZoom(QString()), 100);
    }

    void recentDocumentsStoredAndFiltered() {
        const RecentDocument a{u"/cat/a"_s,
                               u"AC1001"_s,
                               u"10010-01L"_s,
                               u"Acriclean\u00ae \"Surface\""_s,
                               u"SDS\\AC1001-EN.rtf"_s,
                               u"EN"_s,
                               u"RTF"_s,
                               u"1"_s};
        RecentDocument b = a;
        b.path = u"SDS\\AC1001-FR.rtf"_s;
        b.productName = u"Tab\there\nand a line\\n"_s;
        RecentDocument other = a;
        other.folder = u"/cat/b"_s;
        QList<RecentDocument> list;
        list = withRecentDocument(list, a);
        list = withRecentDocument(list, other);
        list = withRecentDocument(list, b);
        list = withRecentDocument(list, a);  // again: comes first, once
        QCOMPARE(list, (QList<RecentDocument>{a, b, other}));
        QCOMPARE(recentDocumentsOf(list, u"/cat/a"_s), (QList<RecentDocument>{a, b}));
        QCOMPARE(recentDocumentsOf(list, u"/cat/b"_s), QList<RecentDocument>{other});

        for (int i = 0; i < 12; ++i) {
            RecentDocument d = a;
            d.path = u"SDS\\%1.rtf"_s.arg(i);
            list = withRecentDocument(list, d);
        }
        QCOMPARE(list.size(), kMaxRecentDocuments);
        QCOMPARE(list.first().path, u"SDS\\11.rtf"_s);

        // Kept in the settings file, beside the home folder, and read back the same.
        writeSettingsFile("[Settings]\nHomeFolder=/cat/a/\n");
        list = withRecentDocument(list, b);
        saveRecentDocumentsSetting(list);
        QCOMPARE(readRecentDocumentsSetting(), list);
        QCOMPARE(SettingsStore().read(u"Settings"_s, u"HomeFolder"_s).value_or(QString()),
                 u"/cat/a/"_s);
        QCOMPARE(parseRecentDocuments(formatRecentDocuments({b})), QList<RecentDocument>{b});
    }

    // The one text that earlier versions stored.
    void recentDocumentsFromBadText_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("junk") << u"not a list at all"_s << 0;
        QTest::newRow("too few fields") << u"a\tb\tc"_s << 0;
        QTest::newRow("too many fields") << u"a\tb\tc\td\te\tf\tg\th\ti"_s << 0;
        QTest::newRow("no path") << u"/c\tP\tS\tN\t\tEN\tRTF\t1"_s << 0;
        QTest::newRow("one good among junk")
            << u"junk\n/c\tP\tS\tN\tp.rtf\tEN\tRTF\t1\n\t\t"_s << 1;
        QTest::newRow("backslash at the end") << u"/c\tP\tS\tN\\\tp.rtf\tEN\tRTF\t1"_s << 1;
        QTest::newRow("more than ten")
            << QString(u"/c\tP\tS\tN\tp.rtf\tEN\tRTF\t1\n"_s).repeated(30) << 10;
    }

    void recentDocumentsFromBadText() {
        QFETCH(QString, stored);
        QFETCH(int, count);
        QCOMPARE(parseRecentDocuments(stored).size(), count);
    }

    // A settings file as the program wrote it while the list was one quoted text whose fields
    // carried escapes of their own (a backslash of a path stood there as four). It reads as the
    // same list, and the next save writes the table (each backslash as two), leaving every other
    // line as it was.
    void listSavedAsOneTextReadsTheSame() {
        writeSettingsFile(fixture(u"recent-documents-as-text.ini"_s));
        const QList<RecentDocument> list{
            {u"/srv/catalogue"_s, u"AC1001"_s, u"10010-01L"_s, u"Acriclean\u00ae \"Surface\" \\n"_s,
             u"SDS\\AC1001-EN.rtf"_s, u"EN"_s, u"RTF"_s, u"1"_s},
            {u" /srv/old\tcatalogue"_s, u"B\u00012"_s, QString(), u"Tab\there\nand a line\r\n"_s,
             u"\\\\server\\SDS\\B2-FR.rtf"_s, u"FR"_s, u"PDF"_s, u" 2 "_s},
        };
        QCOMPARE(readRecentDocumentsSetting(), list);

        saveRecentDocumentsSetting(list);
        QCOMPARE(settingsFile(), fixture(u"recent-documents-as-table.ini"_s));
        QCOMPARE(readRecentDocumentsSetting(), list);
        QCOMPARE(readZoomSetting(), 125);
    }

    // Settings files with a list that a hand or another program left half right.
    void recentDocumentsFromBadFiles_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("count");
        const QByteArray good = "/c\\tP\\tS\\tN\\tp.rtf\\tEN\\tRTF\\t1\\n";
        QTest::newRow("empty") << QByteArray("RecentDocuments=") << 0;
        QTest::newRow("junk") << QByteArray("RecentDocuments=not a list") << 0;
        QTest::newRow("too few fields") << QByteArray("RecentDocuments=a\\tb\\n") << 0;
        QTest::newRow("no path") << QByteArray(
                                        "RecentDocuments=/c\\tP\\tS\\tN\\t\\tEN\\tRTF\\t1\\n")
                                 << 0;
        QTest::newRow("one good among junk")
            << QByteArray("RecentDocuments=junk\\n" + good + "\\t\\t\\n") << 1;
        QTest::newRow("last row without its end")
            << QByteArray("RecentDocuments=" + good + "/c\\tP\\tS\\tN\\tq.rtf\\tEN\\tRTF\\t1") << 2;
        QTest::newRow("broken escapes")
            << QByteArray(
                   "RecentDocuments=/c\\tP\\x;\\xZZ;\\x110000;\\tS\\tN\\tp.rtf\\tEN\\tRTF"
                   "\\t1\\")
            << 1;
        QTest::newRow("quoted junk") << QByteArray("RecentDocuments=\"a\\tb\"") << 0;
        QTest::newRow("more than ten") << QByteArray("RecentDocuments=" + good.repeated(30)) << 10;
    }

    void recentDocumentsFromBadFiles() {
        QFETCH(QByteArray, line);
        QFETCH(int, count);
        writeSettingsFile("[Settings]\n" + line + "\n");
        QCOMPARE(readRecentDocumentsSetting().size(), count);
    }
};

ORVANE_TEST_MAIN(ReadingSettingsTest)
#include "test_readingsettings.moc"
