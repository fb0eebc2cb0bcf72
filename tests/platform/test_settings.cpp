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
// Reads the whole file as raw bytes, or an empty array if it cannot be opened, so a missing file
// and an empty one look the same here.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // The path must start with XDG_CONFIG_HOME and end in the application name plus ".ini".
    void defaultPathIsPerUserAndNamedAfterTheProgram() {
        const QString path = SettingsStore::defaultPath();
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(path.endsWith(QCoreApplication::applicationName() + u".ini"_s));
    }

    void keysMatchWithoutRegardToCase() {
        QTemporaryDir dir;
        SettingsStore store(dir.path() + u"/s.ini"_s);
        // A key never written reads as no value at all, not as an empty string.
        QVERIFY(!store.read(u"Settings"_s, u"HomeFolder"_s).has_value());
        store.write(u"Settings"_s, u"HomeFolder"_s, u"/srv/cat/"_s);
        QCOMPARE(store.read(u"Settings"_s, u"Homefolder"_s).value(), u"/srv/cat/"_s);
        QCOMPARE(store.read(u"settings"_s, u"HOMEFOLDER"_s).value(), u"/srv/cat/"_s);
        // A write under another spelling replaces the value instead of adding a second key.
        store.write(u"Settings"_s, u"Homefolder"_s, u"/other/"_s);
        QCOMPARE(store.read(u"Settings"_s, u"HomeFolder"_s).value(), u"/other/"_s);
        // The match is case-sensitive, so it counts only lines written with the "Homefolder"
        // spelling used by the latest write.
        QCOMPARE(contents(store.filePath()).count("omefolder="), 1);
    }

    // Each value must come back unchanged from a second store opened on the same file: blanks at
    // the ends, line breaks, quotes, backslashes, '=', non-Latin and control characters.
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
        // A new SettingsStore on the same path reads the file anew, so the value cannot come from
        // the first store's memory.
        QCOMPARE(SettingsStore(store.filePath()).read(u"Settings"_s, u"HomeFolder"_s).value(),
                 value);
    }

    // A table is a list of rows of fields. The rows test empty fields, tabs and line breaks inside
    // fields, backslashes, text that looks like an escape, blanks and quotes at the ends, and
    // non-Latin characters.
    void tablesRoundTrip_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("none") << QList<QStringList>{};
        QTest::newRow("one empty field") << QList<QStringList>{{QString()}};
        QTest::newRow("empty fields") << QList<QStringList>{{QString(), QString()}, {u"x"_s}};
        QTest::newRow("plain") << QList<QStringList>{{u"/cat/a"_s, u"AC1001"_s, u"1"_s},
                                                     {u"/cat/b"_s, QString(), u"2"_s}};
        QTest::newRow("separators inside fields")
            << QList<QStringList>{{u"a\tb"_s, u"c\nd\r\n"_s}, {u"\\t\\n\\\\"_s}};
        QTest::newRow("backslashes") << QList<QStringList>{{u"SDS\\A.rtf"_s, u"\\\\server\\"_s}};
        QTest::newRow("escape-like text") << QList<QStringList>{{u"\\x41;"_s, u"\\x;"_s}};
        QTest::newRow("blanks and quotes at the ends")
            << QList<QStringList>{{u"  a"_s, u"b  "_s}, {u"\"q\""_s}};
        QTest::newRow("quote first") << QList<QStringList>{{u"\"quoted\""_s, u"x"_s}};
        QTest::newRow("other space first") << QList<QStringList>{{u"\u3000wide"_s}};
        QTest::newRow("control chars") << QList<QStringList>{{u"a\u0001b\u007f"_s}};
        QTest::newRow("non-latin") << QList<QStringList>{{u"/данные/カタログ/"_s, u"😀"_s}};
    }
    void tablesRoundTrip() {
        QFETCH(QList<QStringList>, rows);
        QTemporaryDir dir;
        SettingsStore store(dir.path() + u"/s.ini"_s);
        store.write(u"Settings"_s, u"HomeFolder"_s, u"/srv/cat/"_s);
        store.writeTable(u"Settings"_s, u"List"_s, rows);
        // A fresh store, read under the lowercase key "list": table keys also match without regard
        // to case.
        const SettingsStore again(store.filePath());
        QCOMPARE(again.readTable(u"Settings"_s, u"list"_s).value(), rows);
        // Writing the table must not disturb the text value written before it in the same section.
        QCOMPARE(again.read(u"Settings"_s, u"HomeFolder"_s).value(), u"/srv/cat/"_s);
        // One line, never in quotes.
        const QList<QByteArray> lines = contents(store.filePath()).split('\n');
        // The file is "[Settings]", the HomeFolder line, the List line and a final newline. Split
        // on '\n' that gives four pieces, the last one empty, so the table must sit on exactly one
        // line.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(2).startsWith("List="));
        QVERIFY(!lines.at(2).startsWith("List=\""));
    }

    // Each character of a field is escaped once, and only where it must be.
    void tableOnDisk() {
        // A store on a missing file writes it from scratch, so the file holds just the section
        // header and the one table line.
        QTemporaryDir dir;
        SettingsStore store(dir.path() + u"/s.ini"_s);
        store.writeTable(u"Settings"_s, u"List"_s,
                         {{u" C:\\Data\\"_s, u"tab\there"_s}, {u"\"Surface\""_s, QString()}});
        // The line reads: List=\x20;C:\\Data\\\ttab\x09;here\n"Surface"\t\n
        const QString line = u"\\x20;C:\\\\Data\\\\\\ttab\\x09;here\\n\"Surface\"\\t\\n"_s;
        QCOMPARE(contents(store.filePath()), "[Settings]\nList=" + line.toUtf8() + '\n');
        // A text in quotes is no table; a table's line read as a text is as written.
        store.write(u"Settings"_s, u"Text"_s, u"a\tb"_s);
        // A plain text value, and a key that does not exist, both read as no table rather than as
        // an empty one.
        QVERIFY(!store.readTable(u"Settings"_s, u"Text"_s).has_value());
        QVERIFY(!store.readTable(u"Settings"_s, u"Missing"_s).has_value());
        // Read as a text, the table's line comes back with its escapes as written and is not
        // decoded.
        QCOMPARE(store.read(u"Settings"_s, u"List"_s).value(), line);
        // A row without fields has no place of its own: it reads as one empty field.
        store.writeTable(u"Settings"_s, u"Rows"_s, {{}, {u"x"_s}});
        QCOMPARE(store.readTable(u"Settings"_s, u"Rows"_s).value(),
                 (QList<QStringList>{{QString()}, {u"x"_s}}));
    }

    // A write touches only the matching key in the named section. The comment, the blank line, the
    // other sections, a line without '=' and a same-named key under [Other] all stay byte for
    // byte. The old "homefolder" line is matched without regard to case and is replaced in place,
    // taking the new spelling and value.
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

    // A section the file lacks is added at the end, after a blank line, with the key under it.
    void missingSectionIsAppended() {
        QTemporaryDir dir;
        const QString path = test::writeFile(dir.path(), u"s.ini"_s, "[Window]\nWidth=1\n");
        SettingsStore(path).write(u"Settings"_s, u"HomeFolder"_s, u"/x/"_s);
        QCOMPARE(contents(path), QByteArray("[Window]\nWidth=1\n\n[Settings]\nHomeFolder=/x/\n"));
    }

    // Writing a value equal to the stored one, even under another spelling of the key, must leave
    // the file as it is. The check is that its modification time stays where the test set it.
    void unchangedValueIsNotWrittenAgain() {
        QTemporaryDir dir;
        SettingsStore store(dir.path() + u"/s.ini"_s);
        store.write(u"Settings"_s, u"HomeFolder"_s, u"/x/"_s);
        // Setting the time back 1000 seconds means any rewrite would show up clearly; the times
        // are compared in whole seconds.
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

    // When the settings folder cannot be created, the write raises failure 75, and the file in its
    // way keeps its bytes.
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
        // A folder standing where the settings file should be makes both read and write throw a
        // Failure; the number is not checked here.
        QVERIFY_THROWS_EXCEPTION(Failure, folder.read(u"Settings"_s, u"HomeFolder"_s));
        QVERIFY_THROWS_EXCEPTION(Failure, folder.write(u"Settings"_s, u"HomeFolder"_s, u"/x/"_s));
    }
};

ORVANE_TEST_MAIN(TestSettings)
#include "test_settings.moc"
