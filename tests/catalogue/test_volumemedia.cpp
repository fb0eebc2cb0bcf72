// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "catalogue/VolumeMedia.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// The plain finder: the joined path names a file.
QString fileAt(const QString& location, const QString& relativePath) {
    // Index paths use backslashes, so they become slashes before joining: location "/t/b" with
    // "SDS\x.rtf" gives "/t/b/SDS/x.rtf". The copy is needed because replace changes the string it
    // is called on.
    const QString path = location + u'/' + QString(relativePath).replace(u'\\', u'/');
    // An empty string means no file there; a folder at the joined path does not count.
    return QFileInfo(path).isFile() ? path : QString();
}

// Sets (or, for a null value, unsets) a variable of the environment for its lifetime.
class EnvironmentVariable {
public:
    // The old state is captured before anything changes, so the destructor can put it back.
    // wasSet_ is kept apart from was_ because a variable that is set but empty is not the same as
    // one that is unset.
    EnvironmentVariable(const char* name, const QString& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), was_(qgetenv(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toLocal8Bit());
        }
    }
    // Restores exactly what the constructor found: the old bytes, or no variable at all.
    ~EnvironmentVariable() {
        if (wasSet_) {
            qputenv(name_, was_);
        } else {
            qunsetenv(name_);
        }
    }
    // Copying is forbidden so that only one object restores each variable; two copies would each
    // restore it when destroyed.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char* name_;
    bool wasSet_;
    QByteArray was_;
};

}  // namespace

class TestVolumeMedia : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a mount table in the /proc/mounts layout (device, mount point, type, options,
    // two numbers) and the removable mount points expected from it, in table order.
    void mountPointsOfRemovableFileSystems_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("points");
        QTest::newRow("disc, stick and DVD")
            << u"/dev/sr0 /media/ann/CAT2 iso9660 ro 0 0\n"
               "/dev/sdb1 /media/ann/STICK vfat rw 0 0\n"
               "/dev/sr1 /run/media/ann/DVD udf ro 0 0\n"_s
            << QStringList{u"/media/ann/CAT2"_s, u"/media/ann/STICK"_s, u"/run/media/ann/DVD"_s};
        QTest::newRow("fixed file systems left out")
            << u"/dev/sda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n"_s
            << QStringList();
        // The table writes a blank, a tab and a backslash in a mount point as a backslash and
        // three octal digits: \040, \011 and \134.
        QTest::newRow("escaped blank, tab and backslash")
            << u"/dev/sr0 /media/ann/MY\\040DISC\\011A\\134B iso9660 ro 0 0\n"_s
            << QStringList{u"/media/ann/MY DISC\tA\\B"_s};
        QTest::newRow("firmware partition left out")
            << u"/dev/sda1 /boot/efi vfat rw 0 0\n/dev/sda2 /efi vfat rw 0 0\n"_s << QStringList();
        // Lines with fewer than four fields and a mount point that is not absolute are dropped.
        // The four-field line still counts, and its incomplete escape \04 is kept as written.
        QTest::newRow("short, empty and broken lines")
            << u"\n/dev/sr0\n/dev/sr0 /media/x\n \n/dev/sr0 relative iso9660 ro 0 0\n"
               "/dev/sr0 /media/a\\04 iso9660 ro\n"_s
            << QStringList{u"/media/a\\04"_s};
        // The type must match exactly: a different case or a fuse. prefix is not accepted.
        QTest::newRow("types compared exactly")
            << u"/dev/sr0 /media/a ISO9660 ro 0 0\n/dev/sr0 /media/b fuse.iso9660 ro 0 0\n"_s
            << QStringList();
    }
    void mountPointsOfRemovableFileSystems() {
        QFETCH(QString, table);
        QFETCH(QStringList, points);
        QCOMPARE(removableMountPoints(table), points);
    }

    // Folders directly under each parent come first, sorted by name even though b is written
    // before a. A plain file, a missing parent and a null parent add nothing. Mount points follow;
    // "media/a/" with its trailing slash is not repeated, while the mount point that holds nothing
    // is still listed.
    void mediaAreTheFoldersUnderTheParentsThenTheMountPoints() {
        QTemporaryDir dir;
        const QString media = dir.path() + u"/media"_s;
        test::writeFile(media, u"b/x"_s, "");
        test::writeFile(media, u"a/x"_s, "");
        test::writeFile(media, u"file"_s, "not a medium");
        const QString mounted = dir.path() + u"/mnt/cd"_s;
        QCOMPARE(mediaFolders({media, dir.path() + u"/missing"_s, QString()},
                              {mounted, media + u"/a/"_s}),
                 (QStringList{media + u"/a"_s, media + u"/b"_s, mounted}));
    }

    // Media are tried in the order given, and the first that holds the document wins. It may hold
    // it under a folder named by the volume (the result is that folder) or at its root (the result
    // is the medium itself).
    void theFirstMediumHoldingTheDocumentGivesTheLocation() {
        QTemporaryDir dir;
        const QString a = dir.path() + u"/a"_s;  // another volume's disc
        const QString b = dir.path() + u"/b"_s;  // the volume at the medium's root
        const QString c = dir.path() + u"/c"_s;  // the volume's folder on the medium
        test::writeFile(a, u"3/SDS/x.rtf"_s, "x");
        test::writeFile(b, u"SDS/x.rtf"_s, "x");
        test::writeFile(c, u"2/SDS/x.rtf"_s, "x");
        const QString path = u"SDS\\x.rtf"_s;
        // a has only 3/SDS/x.rtf, so for volume 2 it is passed over and c gives c/2.
        QCOMPARE(findVolumeOnMedia(u"2"_s, path, {a, c, b}, fileAt), c + u"/2"_s);
        QCOMPARE(findVolumeOnMedia(u"2"_s, path, {a, b, c}, fileAt), b);
        // b is first and holds the document at its root, so it wins over a's folder 3.
        QCOMPARE(findVolumeOnMedia(u"3"_s, path, {b, a}, fileAt), b);
        QCOMPARE(findVolumeOnMedia(u"3"_s, path, {a, b}, fileAt), a + u"/3"_s);
        QCOMPARE(findVolumeOnMedia(u"2"_s, u"SDS\\y.rtf"_s, {a, b, c}, fileAt), QString());
        QCOMPARE(findVolumeOnMedia(u"2"_s, path, {}, fileAt), QString());
        // A volume text that is a path names no folder of a medium.
        QCOMPARE(findVolumeOnMedia(u"../c/2"_s, path, {a}, fileAt), QString());
        // The same refusal holds when ".." is the whole volume and the document path carries the
        // rest.
        QCOMPARE(findVolumeOnMedia(u".."_s, u"c/2/SDS/x.rtf"_s, {a}, fileAt), QString());
    }

    // The parents are the account's, whatever the environment names: none at all (a service, a
    // kiosk's autostart) or someone else.
    void mediaParentsAreTheAccounts_data() {
        // A null string in a row means the variable is unset; an empty string sets it to empty.
        QTest::addColumn<QString>("user");  // null: unset
        QTest::addColumn<QString>("logname");
        QTest::newRow("no USER or LOGNAME") << QString() << QString();
        QTest::newRow("empty USER and LOGNAME") << u""_s << u""_s;
        QTest::newRow("only LOGNAME, another name") << QString() << u"someone-else"_s;
        QTest::newRow("USER another name") << u"someone-else"_s << u"someone-else"_s;
    }
    void mediaParentsAreTheAccounts() {
        QFETCH(QString, user);
        QFETCH(QString, logname);
        // The account name comes from id -un, so it does not depend on USER or LOGNAME.
        QProcess id;
        id.start(u"id"_s, {u"-un"_s});
        // Without id, or when it fails within ten seconds, there is no name to compare against.
        if (!id.waitForFinished(10000) || id.exitCode() != 0) {
            QSKIP("the account has no name here");
        }
        const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
        QStringList parents;
        {
            const EnvironmentVariable userSet("USER", user);
            const EnvironmentVariable lognameSet("LOGNAME", logname);
            parents = mediaParents();
        }
        // The expected parents are always these three, in this order, whatever the environment
        // names.
        QCOMPARE(parents,
                 (QStringList{u"/media/"_s + account, u"/run/media/"_s + account, u"/media"_s}));
    }

    // setMediaPlaces takes the parents and a mount table text in place of the machine's.
    // mountedMedia then lists the folders under the parent and then the table's removable mount
    // points. The cd folder is listed even though it does not exist.
    void placesSetByATestReplaceTheMachines() {
        QTemporaryDir dir;
        test::writeFile(dir.path(), u"media/DISC/2/a.rtf"_s, "x");
        setMediaPlaces({dir.path() + u"/media"_s},
                       u"/dev/sr0 "_s + dir.path() + u"/cd iso9660 ro 0 0\n"_s);
        QCOMPARE(mountedMedia(),
                 (QStringList{dir.path() + u"/media/DISC"_s, dir.path() + u"/cd"_s}));
        // Going back to the machine's places keeps these folders out of later tests; the check
        // below proves the table text is no longer read.
        resetMediaPlaces();
        QVERIFY(!mountedMedia().contains(dir.path() + u"/cd"_s));
    }
};

ORVANE_TEST_MAIN(TestVolumeMedia)
#include "test_volumemedia.moc"
