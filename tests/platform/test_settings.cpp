// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QtTest>

#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultPathIsPerUserAndNamedAfterTheProgram() {
        const QString path = SettingsStore::defaultPath();
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(path.endsWith(QCoreApplication::applicationName() + u".ini"_s));
    }

    void keysMatchWithoutRegardToCase() {
        QTemporaryDir dir;
        SettingsStore store(dir.path() + u"/s.ini"_s);
        QVERIFY(!store.read(u"Settings"_s, u"HomeFolder"_s).has_value());
        store.write(u"Settings"_s, u"HomeFolder"_s, u"/srv/cat/"_s);
        QCOMPARE(store.read(u"Settings"_s, u"Homefolder"_s).value(), u"/srv/cat/"_s);
        QCOMPARE(store.read(u"settings"_s, u"HOMEFOLDER"_s).value(), u"/srv/cat/"_s);
        // A write under another spelling replaces the value instead of adding a second key.
        store.write(u"Settings"_s, u"Homefolder"_s, u"/other/"_s);
        QCOMPARE(store.read(u"Settings"_s, u"HomeFolder"_s).value(), u"/other/"_s);
        QCOMPARE(contents(store.filePath()).count("omefolder="), 1);
    }

    void valuesRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"/srv/catalogue/"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks around") << u"  /a b/  "_s;
        QTest::newRow("line breaks") << u"/a\nb\r\n/"_s;
        QTest::newRow("quotes and backslashes") << u"\"C:\\Data\\\""_s;
        QTest::newRow("equals sign") << u"/a=b/"_s;
        QTest::newRow("non-latin") << u"/данные/カタログ/"_s;
        QTest::newRow("control char") << u"/a\u0001b/"_s;
    }
    void valuesRoundTrip() {
        QFETCH(QString, value);
        QTemporaryDir dir;
        SettingsStore store(dir.path() + u"/s.ini"_s);
        store.write(u"Settings"_s, u"HomeFolder"_s, value);
        QCOMPARE(SettingsStore(store.filePath()).read(u"Settings"_s, u"HomeFolder"_s).value(),
                 value);
    }

    void otherContentSurvivesAWrite() {
        QTemporaryDir dir;
        const QByteArray before =
            "; kept comment\n[Window]\nWidth=800\n\n[Settings]\nLanguage=EN\n"
            "homefolder=/old/\nnot an assignment\n[Other]\nHomeFolder=/untouched/\n";
        const QString path = test::writeFile(dir.path(), u"s.ini"_s, before);
        SettingsStore(path).write(u"Settings"_s, u"HomeFolder"_s, u"/new/"_s);
        QCOMPARE(contents(path),
                 QByteArray("; kept comment\n[Window]\nWidth=800\n\n[Settings]\nLanguage=EN\n"
                            "HomeFolder=/new/\nnot an assignment\n[Other]\n"
                            "HomeFolder=/untouched/\n"));
    }

    void missingSectionIsAppended() {
        QTemporaryDir dir;
        const QString path = test::writeFile(dir.path(), u"s.ini"_s, "[Window]\nWidth=1\n");
        SettingsStore(path).write(u"Settings"_s, u"HomeFolder"_s, u"/x/"_s);
        QCOMPARE(contents(path), QByteArray("[Window]\nWidth=1\n\n[Settings]\nHomeFolder=/x/\n"));
    }

    void unchangedValueIsNotWrittenAgain() {
        QTemporaryDir dir;
        SettingsStore store(dir.path() + u"/s.ini"_s);
        store.write(u"Settings"_s, u"HomeFolder"_s, u"/x/"_s);
        const QDateTime past = QDateTime::currentDateTime().addSecs(-1000);
        {
            QFile file(store.filePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        store.write(u"Settings"_s, u"Homefolder"_s, u"/x/"_s);
        QCOMPARE(QFileInfo(store.filePath()).lastModified().toSecsSinceEpoch(),
                 past.toSecsSinceEpoch());
    }

    void failedWriteIsAFailureAndKeepsTheFile() {
        QTemporaryDir dir;
        // The settings folder cannot be made: a file stands where it should be.
        test::writeFile(dir.path(), u"blocked"_s, "not a folder");
        SettingsStore blocked(dir.path() + u"/blocked/s.ini"_s);
        try {
            blocked.write(u"Settings"_s, u"HomeFolder"_s, u"/x/"_s);
            QFAIL("the write should fail");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number, 75);
        }
        QCOMPARE(contents(dir.path() + u"/blocked"_s), QByteArray("not a folder"));

        // A settings "file" that is a folder cannot be read or replaced.
        QDir(dir.path()).mkdir(u"folder.ini"_s);
        SettingsStore folder(dir.path() + u"/folder.ini"_s);
        QVERIFY_THROWS_EXCEPTION(Failure, folder.read(u"Settings"_s, u"HomeFolder"_s));
        QVERIFY_THROWS_EXCEPTION(Failure, folder.write(u"Settings"_s, u"HomeFolder"_s, u"/x/"_s));
    }
};

ORVANE_TEST_MAIN(TestSettings)
#include "test_settings.moc"
