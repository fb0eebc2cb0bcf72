// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

#include "catalogue/HomeFolder.h"
#include "catalogue/ServerUrl.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "support/Fixtures.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Writes the settings file by hand, as another program (or the user) might have left it.
void writeSettingsFile(const QByteArray& content) {
    const QString path = SettingsStore::defaultPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY inside this void helper only returns from the helper on failure, so the calling test
    // records the failure and then goes on with its later checks.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Gives the raw bytes of the settings file, or an empty array when it cannot be opened, so a byte
// comparison against expected content fails instead of throwing.
QByteArray settingsFile() {
    QFile file(SettingsStore::defaultPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestHomeFolder : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with no settings file and a fixed program folder, which is why the fallback
    // rows below expect "/opt/orvane".
    void init() {
        QFile::remove(SettingsStore::defaultPath());
        setProgramFolderForTesting(QStringLiteral("/opt/orvane"));
    }
    // Undoes what the save-failure tests leave behind: a plain file standing where the settings
    // folder belongs, or a folder stripped of write permission. Owner read, write and execute are
    // restored so the next init can remove the settings file.
    void cleanup() {
        setProgramFolderForTesting(QString());
        const QFileInfo folder(QFileInfo(SettingsStore::defaultPath()).absolutePath());
        if (folder.isFile()) {
            QFile::remove(folder.filePath());
        }
        QFile(folder.filePath())
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }

    // Each row gives the raw file, the expected GetHomeFolder result and the expected raw setting.
    // Exactly one trailing '/' is dropped, so "/srv/cat//" gives "/srv/cat/" and "/" gives empty.
    // Backslashes and quoted blanks are kept, and section and key match in any case. Without the
    // key in Settings, the home falls back to the program folder and the setting is empty.
    void storedForms_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("setting");

        QTest::newRow("trailing separator")
            << QByteArray("[Settings]\nHomeFolder=/srv/cat/\n") << u"/srv/cat"_s << u"/srv/cat/"_s;
        QTest::newRow("no trailing separator")
            << QByteArray("[Settings]\nHomeFolder=/srv/cat\n") << u"/srv/cat"_s << u"/srv/cat"_s;
        QTest::newRow("two trailing separators, one removed")
            << QByteArray("[Settings]\nHomeFolder=/srv/cat//\n") << u"/srv/cat/"_s
            << u"/srv/cat//"_s;
        QTest::newRow("root gives empty home")
            << QByteArray("[Settings]\nHomeFolder=/\n") << QString() << u"/"_s;
        QTest::newRow("backslash is no separator here")
            << QByteArray("[Settings]\nHomeFolder=D:\\Catalogue\\\n") << u"D:\\Catalogue\\"_s
            << u"D:\\Catalogue\\"_s;
        QTest::newRow("blanks kept") << QByteArray("[Settings]\nHomeFolder=\" /srv/cat / \"\n")
                                     << u" /srv/cat / "_s << u" /srv/cat / "_s;
        QTest::newRow("key spelled Homefolder")
            << QByteArray("[Settings]\nHomefolder=/a/\n") << u"/a"_s << u"/a/"_s;
        QTest::newRow("key and section in other case")
            << QByteArray("[SETTINGS]\nHOMEFOLDER=/a/\n") << u"/a"_s << u"/a/"_s;
        QTest::newRow("no setting: program folder")
            << QByteArray("[Settings]\nOther=/x/\n") << u"/opt/orvane"_s << QString();
        QTest::newRow("key in another section only")
            << QByteArray("[Other]\nHomeFolder=/x/\n") << u"/opt/orvane"_s << QString();
        QTest::newRow("no settings file") << QByteArray() << u"/opt/orvane"_s << QString();
    }
    void storedForms() {
        QFETCH(QByteArray, file);
        QFETCH(QString, home);
        QFETCH(QString, setting);
        // An empty row means no file at all; init has already removed it, so nothing is written.
        if (!file.isEmpty()) {
            writeSettingsFile(file);
        }
        QCOMPARE(GetHomeFolder(), home);
        QCOMPARE(GetHomeFolderSetting(), setting);
    }

    // With no settings file and the program folder at root, the fallback loses its only separator
    // and becomes empty, just as a stored "/" does.
    void programAtRoot() {
        setProgramFolderForTesting(QStringLiteral("/"));
        QCOMPARE(GetHomeFolder(), QString());
        QCOMPARE(GetHomeFolderSetting(), QString());
    }

    void savedValueReadsBackUnderEitherSpelling() {
        SaveHomeFolder(QStringLiteral("/data/catalogue/"));
        QCOMPARE(GetHomeFolderSetting(), u"/data/catalogue/"_s);
        QCOMPARE(GetHomeFolder(), u"/data/catalogue"_s);
        // Reading with an all-lower-case section and key straight from SettingsStore shows that
        // the saved value is found whatever spelling is used to look it up.
        QCOMPARE(SettingsStore().read(u"settings"_s, u"homefolder"_s).value_or(QString()),
                 u"/data/catalogue/"_s);
    }

    // A picked folder comes back with exactly one trailing '/'. Root stays "/", and a cancelled
    // pick (empty) stays empty instead of becoming "/".
    void browseForFolder_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("result");
        QTest::newRow("folder gets one separator") << u"/data/cat"_s << u"/data/cat/"_s;
        QTest::newRow("separator already there") << u"/data/cat/"_s << u"/data/cat/"_s;
        QTest::newRow("root stays") << u"/"_s << u"/"_s;
        QTest::newRow("cancelled") << QString() << QString();
    }
    void browseForFolder() {
        QFETCH(QString, picked);
        QFETCH(QString, result);
        test::ScriptedDesktop desk;
        // The desk is given one folder to answer the picker with. The checks then confirm that
        // exactly one folder dialog was shown, with the requested title.
        desk.folders.push_back(picked);
        QCOMPARE(BrowseForFolder(u"Pick one"_s), result);
        QCOMPARE(desk.shown.size(), 1);
        QCOMPARE(desk.shown[0].kind, u"folder"_s);
        QCOMPARE(desk.shown[0].title, u"Pick one"_s);
    }

    void chooseHomeFolderSavesPick() {
        // The file holds a comment line, another section with the same key and a second key in
        // Settings. The byte comparison therefore proves that only the Settings HomeFolder value
        // changes, and that the pick gains its trailing separator.
        writeSettingsFile(
            "; kept\n[Other]\nHomeFolder=/elsewhere/\n\n[Settings]\nHomeFolder=/old/\nZoom=2\n");
        test::ScriptedDesktop desk;
        desk.folders.push_back(u"/data/new"_s);
        ChooseHomeFolder();
        QCOMPARE(desk.shown.size(), 1);
        QCOMPARE(desk.shown[0].title, u"Select Document folder"_s);
        QVERIFY(desk.messages().isEmpty());
        QCOMPARE(GetHomeFolderSetting(), u"/data/new/"_s);
        // Everything else in the file stays as it was.
        QCOMPARE(settingsFile(),
                 QByteArray("; kept\n[Other]\nHomeFolder=/elsewhere/\n\n[Settings]\nHomeFolder=/"
                            "data/new/\nZoom=2\n"));
    }

    void chooseHomeFolderCancelledKeepsOld() {
        writeSettingsFile("[Settings]\nHomeFolder=/old/\n");
        // Nothing stored may change and no message may appear when the picker returns nothing.
        test::ScriptedDesktop desk;  // no scripted folder: the picker is cancelled
        ChooseHomeFolder();
        QCOMPARE(GetHomeFolderSetting(), u"/old/"_s);
        QVERIFY(desk.messages().isEmpty());
    }

    void saveFailureRaises() {
        // The settings folder's place is taken by a file, so nothing can be written there.
        const QString folder = QFileInfo(SettingsStore::defaultPath()).absolutePath();
        // The folder is removed and a file of the same name is written in its parent, so the
        // settings file cannot be created. cleanup removes this file afterwards.
        QDir(folder).removeRecursively();
        test::writeFile(QFileInfo(folder).absolutePath(), QFileInfo(folder).fileName(), "x");
        test::ScriptedDesktop desk;
        desk.folders.push_back(u"/data/new"_s);
        // ChooseHomeFolder must let the Failure escape rather than report it, and QFAIL is reached
        // only when nothing is thrown.
        try {
            ChooseHomeFolder();
            QFAIL("a save that cannot be written must raise");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number, failures::PathFileAccessError);
        }
        // Reading back through the blocked path finds no file, so the setting reads as empty.
        QCOMPARE(GetHomeFolderSetting(), QString());
    }

    void saveFailureKeepsOldValue() {
        if (geteuid() == 0) {
            QSKIP("permissions do not bind the superuser");
        }
        writeSettingsFile("[Settings]\nHomeFolder=/old/\n");
        const QString folder = QFileInfo(SettingsStore::defaultPath()).absolutePath();
        // The read-only folder still lets the old file be read but blocks writing, so the save
        // throws and the earlier value must survive. The superuser ignores these bits, hence the
        // skip above.
        QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY_THROWS_EXCEPTION(Failure, SaveHomeFolder(u"/new/"_s));
        QCOMPARE(GetHomeFolderSetting(), u"/old/"_s);
    }

    // The server's address sits beside HomeFolder, read as the store reads it.
    void serverUrl_data() {
        // Unlike HomeFolder, the address is trimmed of surrounding blanks, and a value of blanks
        // only counts as none. Only the Settings section is read, matched in any case.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("url");
        QTest::newRow("no file") << QByteArray() << QString();
        QTest::newRow("beside the home folder")
            << QByteArray("[Settings]\nHomeFolder=/srv/cat/\nServerUrl=http://sds.plant:8090/\n")
            << u"http://sds.plant:8090/"_s;
        QTest::newRow("key and section in other case")
            << QByteArray("[settings]\nserverurl=https://sds/x\n") << u"https://sds/x"_s;
        QTest::newRow("blanks around trimmed")
            << QByteArray("[Settings]\nServerUrl=\"  http://sds  \"\n") << u"http://sds"_s;
        QTest::newRow("blank is none")
            << QByteArray("[Settings]\nServerUrl=\"   \"\n") << QString();
        QTest::newRow("other section is none")
            << QByteArray("[Other]\nServerUrl=http://sds\n") << QString();
    }
    void serverUrl() {
        QFETCH(QByteArray, file);
        QFETCH(QString, url);
        if (!file.isEmpty()) {
            writeSettingsFile(file);
        }
        QCOMPARE(GetServerUrl(), url);
    }

    void serverUrlSavedBesideHomeFolder() {
        // Saving the address must add its own key while leaving the HomeFolder already in the
        // section readable and unchanged.
        writeSettingsFile("[Settings]\nHomeFolder=/srv/cat/\n");
        SaveServerUrl(u"https://sds.plant.example/sds"_s);
        QCOMPARE(GetServerUrl(), u"https://sds.plant.example/sds"_s);
        QCOMPARE(GetHomeFolderSetting(), u"/srv/cat/"_s);
        QVERIFY(settingsFile().contains("ServerUrl=https://sds.plant.example/sds"));
    }
};

ORVANE_TEST_MAIN(TestHomeFolder)
#include "test_homefolder.moc"
