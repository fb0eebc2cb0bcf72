// The location rules: where a volume's documents lie, how a full path is joined and refused,
// and how a path from a Windows-made catalogue is found on a case-sensitive disk.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "catalogue/DocumentLocation.h"
#include "platform/TextFile.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

class TestLocation : public QObject {
    Q_OBJECT

private slots:
    void collapsesPairsInOnePass_data();
    void collapsesPairsInOnePass();
    void lowVolume_data();
    void lowVolume();
    void insertedVolumeKeepsPairs();
    void promptTexts();
    void joinAndMessage_data();
    void joinAndMessage();
    void safeForm_data();
    void safeForm();
    void resolvesWithoutCase_data();
    void resolvesWithoutCase();
    void refusedPathsAreNeverLookedUp();
};

// Separators are merged pair by pair in one left-to-right pass, "//" becoming "/". Three slashes
// thus give "/" plus a leftover "/", that is two, and four give two as well. A leading network
// pair collapses too, and backslashes are left alone.
void TestLocation::collapsesPairsInOnePass_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << u"/opt/orvane/1"_s << u"/opt/orvane/1"_s;
    QTest::newRow("root") << u"//1"_s << u"/1"_s;
    QTest::newRow("three become two") << u"a///b"_s << u"a//b"_s;
    QTest::newRow("four become two") << u"a////b"_s << u"a//b"_s;
    QTest::newRow("leading network pair") << u"//server/share/1"_s << u"/server/share/1"_s;
    QTest::newRow("backslashes stay") << u"a\\\\b"_s << u"a\\\\b"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestLocation::collapsesPairsInOnePass() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(collapseSeparatorPairs(path), expected);
}

// Columns are the home setting, the program folder, the volume text and the expected location. A
// home gets a '/' only when it lacks one and is otherwise used verbatim, spaces and doubled
// separators included. An empty or all-space home falls back to the program folder, whose pairs
// are collapsed: "//srv/o" gives "/srv/o/1". A tab counts as text, not blank.
void TestLocation::lowVolume_data() {
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("expected");
    QTest::newRow("home with separator")
        << u"/data/docs/"_s << u"/opt/o"_s << u"1"_s << u"/data/docs/1"_s;
    QTest::newRow("home written without its separator gets one")
        << u"/data/docs"_s << u"/opt/o"_s << u"1"_s << u"/data/docs/1"_s;
    QTest::newRow("home at the root") << u"/"_s << u"/opt/o"_s << u"2"_s << u"/2"_s;
    QTest::newRow("volume zero") << u"/data/docs/"_s << u"/opt/o"_s << u"0"_s << u"/data/docs/0"_s;
    QTest::newRow("negative volume")
        << u"/data/docs/"_s << u"/opt/o"_s << u"-3"_s << u"/data/docs/-3"_s;
    QTest::newRow("home keeps its spaces and pairs")
        << u" /data//docs/ "_s << u"/opt/o"_s << u"1"_s << u" /data//docs/ /1"_s;
    QTest::newRow("no home") << QString() << u"/opt/o"_s << u"1"_s << u"/opt/o/1"_s;
    QTest::newRow("home of spaces only") << u"   "_s << u"/opt/o"_s << u"1"_s << u"/opt/o/1"_s;
    QTest::newRow("a tab is not blank") << u"\t"_s << u"/opt/o"_s << u"1"_s << u"\t/1"_s;
    QTest::newRow("program at the root") << QString() << u"/"_s << u"1"_s << u"/1"_s;
    QTest::newRow("network program folder") << QString() << u"//srv/o"_s << u"1"_s << u"/srv/o/1"_s;
}

void TestLocation::lowVolume() {
    QFETCH(QString, home);
    QFETCH(QString, program);
    QFETCH(QString, volume);
    QFETCH(QString, expected);
    QCOMPARE(lowVolumeLocation(home, program, volume), expected);
}

void TestLocation::insertedVolumeKeepsPairs() {
    // Here separator pairs are not collapsed, unlike lowVolumeLocation, so a root program folder
    // gives "//3".
    QCOMPARE(insertedVolumeLocation(u"/opt/o"_s, u"3"_s), u"/opt/o/3"_s);
    QCOMPARE(insertedVolumeLocation(u"/"_s, u"3"_s), u"//3"_s);
}

void TestLocation::promptTexts() {
    // The exact strings, doubled spaces included, are compared so the prompt wording stays as the
    // user has always seen it.
    QCOMPARE(volumePromptTitle(), u"Action required"_s);
    QCOMPARE(volumePromptText(u"2"_s),
             u"Please insert CD Volume # 2 then Press 'Yes' to view this file before continuing. "
             u" If the file is at another location, answer 'No' to this dialog and  select the "
             u"location from of CD Volume # 2 from the screen that follows this message."_s);
    QCOMPARE(volumePickerTitle(u"12"_s),
             u"Select location of ZadUza documents on CD Volume # 12"_s);
}

// Backslashes in the relative path become '/', and the join always inserts one '/'. A location
// already ending in '/' therefore doubles it: "/media/cd2/" with "a\\b.pdf" gives
// "/media/cd2//a/b.pdf". The missing-file message embeds that same joined path.
void TestLocation::joinAndMessage_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("full");
    QTest::newRow("backslashes become separators")
        << u"/data/docs/1"_s << u"a\\b.pdf"_s << u"/data/docs/1/a/b.pdf"_s;
    QTest::newRow("picked folder doubles the join")
        << u"/media/cd2/"_s << u"a\\b.pdf"_s << u"/media/cd2//a/b.pdf"_s;
    QTest::newRow("empty relative path") << u"/data/docs/1"_s << QString() << u"/data/docs/1/"_s;
    QTest::newRow("forward slashes kept") << u"/d/1"_s << u"x/y.rtf"_s << u"/d/1/x/y.rtf"_s;
}

void TestLocation::joinAndMessage() {
    QFETCH(QString, location);
    QFETCH(QString, relative);
    QFETCH(QString, full);
    QCOMPARE(joinFullPath(location, relative), full);
    QCOMPARE(missingFileMessage(location, relative), u"The file " + full + u" cannot be located.");
}

// A path passes only if it is not rooted and never climbs above its start, with '\\' and '/' both
// treated as separators. "." parts and names merely containing dots are plain. "a\\..\\..\\2" is
// refused because the second ".." leaves the location before descending again. Drive letters,
// drive-relative forms and shares are refused.
void TestLocation::safeForm_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << u"EN\\MSDS\\a.pdf"_s << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("dot parts") << u".\\a\\.\\b.pdf"_s << true;
    QTest::newRow("climbs and returns") << u"a\\..\\b.pdf"_s << true;
    QTest::newRow("dots inside a name") << u"a..b\\...\\c.pdf"_s << true;
    QTest::newRow("climbs out") << u"..\\secret.txt"_s << false;
    QTest::newRow("climbs out later") << u"a\\..\\..\\2\\b.pdf"_s << false;
    QTest::newRow("climbs out with slashes") << u"a/../../etc/passwd"_s << false;
    QTest::newRow("absolute") << u"/etc/passwd"_s << false;
    QTest::newRow("absolute with backslash") << u"\\etc\\passwd"_s << false;
    QTest::newRow("network share") << u"\\\\server\\share\\a.pdf"_s << false;
    QTest::newRow("drive letter") << u"C:\\Windows\\win.ini"_s << false;
    QTest::newRow("drive-relative") << u"d:a.pdf"_s << false;
}

void TestLocation::safeForm() {
    QFETCH(QString, relative);
    QFETCH(bool, safe);
    QCOMPARE(isSafeRelativePath(relative), safe);
}

// Each part is matched without case, the location's own last part included, and the match must end
// on a file, not a folder. A ".." is followed only after a folder that exists: "fr\\..\\en" fails
// while "en\\..\\EN" succeeds and keeps its ".." in the result.
void TestLocation::resolvesWithoutCase_data() {
    QTest::addColumn<QString>("onDisk");    // below the temporary folder
    QTest::addColumn<QString>("location");  // below the temporary folder
    QTest::addColumn<QString>("relative");  // as the index gives it
    QTest::addColumn<QString>("expected");  // below the temporary folder; empty: missing
    QTest::newRow("exact") << u"1/EN/a.pdf"_s << u"1"_s << u"EN\\a.pdf"_s << u"1/EN/a.pdf"_s;
    QTest::newRow("upper-case copy of a CD")
        << u"1/EN/MSDS/A100.PDF"_s << u"1"_s << u"en\\msds\\a100.pdf"_s << u"1/EN/MSDS/A100.PDF"_s;
    QTest::newRow("mixed case") << u"1/En/Sds/Ab.Rtf"_s << u"1"_s << u"eN\\sDS\\aB.rTF"_s
                                << u"1/En/Sds/Ab.Rtf"_s;
    QTest::newRow("location too") << u"CD2/x.htm"_s << u"cd2"_s << u"x.htm"_s << u"CD2/x.htm"_s;
    QTest::newRow("picked folder with its doubled join")
        << u"cd/X/y.pdf"_s << u"cd/"_s << u"x\\Y.PDF"_s << u"cd/X/y.pdf"_s;
    QTest::newRow("no such file") << u"1/EN/a.pdf"_s << u"1"_s << u"EN\\b.pdf"_s << QString();
    QTest::newRow("a folder is no file") << u"1/EN/a.pdf"_s << u"1"_s << u"en"_s << QString();
    QTest::newRow("a file is no folder")
        << u"1/en/a.pdf"_s << u"1"_s << u"EN\\A.PDF\\b"_s << QString();
    QTest::newRow("climbing back inside")
        << u"1/EN/a.pdf"_s << u"1"_s << u"fr\\..\\en\\A.pdf"_s << QString();
    QTest::newRow("climbing back inside an existing folder")
        << u"1/EN/a.pdf"_s << u"1"_s << u"en\\..\\EN\\A.PDF"_s << u"1/EN/../EN/a.pdf"_s;
}

void TestLocation::resolvesWithoutCase() {
    QFETCH(QString, onDisk);
    QFETCH(QString, location);
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    test::writeFile(dir.path(), onDisk, "document");
    // The location is built under the fresh temporary folder, so each row's lookup sees only the
    // single file written for it.
    const QString found = locateDocumentFile(dir.path() + u'/' + location, relative);
    if (expected.isEmpty()) {
        QCOMPARE(found, QString());
    } else {
        // Canonical paths are compared so a doubled separator or a ".." kept in the found path
        // does not matter.
        QCOMPARE(QFileInfo(found).canonicalFilePath(),
                 QFileInfo(dir.path() + u'/' + expected).canonicalFilePath());
        QVERIFY(FileExists(found));
    }
}

void TestLocation::refusedPathsAreNeverLookedUp() {
    // The file outside the location exists, and still nothing is found.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    test::writeFile(dir.path(), u"secret.txt"_s, "secret");
    test::writeFile(dir.path(), u"1/a.pdf"_s, "document");
    const QString location = dir.path() + u"/1"_s;
    // A climb out in either letter case, and an absolute path given as the relative part, are all
    // refused even though the target exists. A plain name below the location is still found and
    // joined with one '/'.
    QCOMPARE(locateDocumentFile(location, u"..\\secret.txt"_s), QString());
    QCOMPARE(locateDocumentFile(location, u"..\\SECRET.TXT"_s), QString());
    QCOMPARE(locateDocumentFile(location, dir.path() + u"/secret.txt"), QString());
    QCOMPARE(locateDocumentFile(location, u"a.pdf"_s), location + u"/a.pdf");
}

ORVANE_TEST_MAIN(TestLocation)
#include "test_location.moc"
