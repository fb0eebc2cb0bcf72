// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// Bad input end to end through the real window: whatever a catalogue, a CD, a document or the
// settings file hands the program, it shows its report or a clear message, stays usable (a search
// still runs afterwards) and keeps the other content of the settings file.

#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QToolBar>
#include <QWebEngineView>
#include <QWheelEvent>

#include <memory>

#include "PanelParts.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "catalogue/DocumentIndex.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "search/ui/ResultsGrid.h"
#include "support/Catalogue.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"
#include "support/WebView.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using namespace Qt::StringLiterals;
using Answer = Desktop::Answer;

namespace {

const QByteArray kParameters =
    "<LANGUAGE>\nEN|English\n</LANGUAGE>\n<FORMAT>\nSDS|Safety data sheet\n</FORMAT>\n"
    "<SUBFORMAT>\nGHS|Global\n</SUBFORMAT>\n";
const QByteArray kIndex =
    "AC1;::;Acid;::;a-SDS-GHS-1.pdf;::;EN;::;PDF;::;1;::;S1;::;\n"
    "BX2;::;Base;::;b-SDS-GHS-2.pdf;::;EN;::;PDF;::;1;::;S2;::;\n";

// What stands at a file's place instead of bytes.
const QByteArray kMissing = "<missing>";
const QByteArray kFolder = "<a folder>";
const QByteArray kUnreadable = "<unreadable>";
// Opens, and every read of it fails (the kernel's I/O error): the process's own memory, read
// from its unmapped first page.
const QByteArray kReadFails = "<reads fail>";

// The settings file as a person may have left it: a comment, other sections, another key of ours.
// Every line of it must survive whatever the program does.
const QStringList kOtherSettings = {
    u"; written by hand"_s,
    u"[Window]"_s,
    u"Geometry=@ByteArray(\\x1\\xd9)"_s,
    u""_s,
    u"[Settings]"_s,
    u"Other = kept"_s,
    u""_s,
    u"[Zeta]"_s,
    u"k=v"_s,
};

const QString kFound2 = u"Search found 2 documents"_s;
const QString kFound1 = u"Search found 1 documents"_s;
const QString kFoundNone = u"Search found no documents - please review the search criteria."_s;
const QString kNeverLoaded = u"9 in  LoadItems  Subscript out of range 220"_s;

QString indexMissing(const QString& folder) {
    return u"Index file (norvaviewer.txt) not found. Looking for it in "_s + folder +
           u". The Application is not properly installed."_s;
}
QString parametersMissing(const QString& folder) {
    return u"Parameter file (norvaparams.txt) not found. Looking for it in "_s + folder +
           u". The Application is not properly installed. Please locate the file now."_s;
}

// Bytes that are no text: no line end in them, so they make exactly one line.
QByteArray binaryBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = char(state & 0xFF);
        if (b == '\n' || b == '\r') {
            b = '\0';
        }
    }
    return bytes;
}

QByteArray utf16le(const QByteArray& latin) {
    QByteArray out("\xFF\xFE");
    for (const char c : latin) {
        out += c;
        out += '\0';
    }
    return out;
}

QByteArray indexLine(const QString& path, const QString& type, const QString& volume) {
    return (u"DOC1;::;Sheet;::;"_s + path + u";::;EN;::;"_s + type + u";::;"_s + volume +
            u";::;S1;::;\n"_s)
        .toUtf8();
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// One run of the program on a catalogue of its own, with the program's folder in a temporary
// folder too, a settings file holding other content, and a desktop that answers as scripted.
class Scene {
public:
    Scene() {
        setProgramFolderForTesting(programDir_.path());
        writeSettings(catalogue_.home() + u'/');
    }
    ~Scene() {
        program_.reset();
        setProgramFolderForTesting(QString());
    }

    QString home() const { return catalogue_.home(); }
    QString programFolder() const { return programDir_.path(); }
    test::ScriptedDesktop& desktop() { return desktop_; }
    Program& program() { return *program_; }
    MainWindow& window() { return program_->window(); }

    QString expand(QString text) const {
        text.replace(u"{home}"_s, home());
        text.replace(u"{program}"_s, programFolder());
        return text;
    }
    QStringList expand(const QStringList& texts) const {
        QStringList out;
        for (const QString& t : texts) {
            out.append(expand(t));
        }
        return out;
    }

    // The settings file with the other content, then the HomeFolder value saved by the store.
    void writeSettings(const QString& homeFolder) {
        const QString path = SettingsStore::defaultPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kOtherSettings.join(u'\n').toUtf8() + '\n');
        file.close();
        test::TempCatalogue::setHomeFolder(homeFolder);
    }

    // Every other line of the settings file is still there, in its order.
    bool otherSettingsKept() const {
        QFile file(SettingsStore::defaultPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // The home folder may change, and so may the keys the reading aids keep beside it (the
        // recent documents, the zoom level).
        lines.removeIf([](const QString& line) {
            return line.startsWith(u"HomeFolder="_s, Qt::CaseInsensitive) ||
                   line.startsWith(u"RecentDocuments="_s, Qt::CaseInsensitive) ||
                   line.startsWith(u"Zoom="_s, Qt::CaseInsensitive);
        });
        if (!lines.isEmpty() && lines.back().isEmpty()) {
            lines.removeLast();  // after the last line end
        }
        if (lines != kOtherSettings) {
            qWarning() << "the settings file now reads" << lines;
            return false;
        }
        return true;
    }

    // The settings file's identity on disk: a save replaces the file, so this changes with it.
    static quint64 settingsFileId() {
        struct stat info {};
        return ::stat(QFile::encodeName(SettingsStore::defaultPath()).constData(), &info) == 0
                   ? quint64(info.st_ino)
                   : 0;
    }

    // A file below the home folder: bytes, or one of the markers.
    void place(const QString& relative, const QByteArray& content) {
        const QString path = home() + u'/' + relative;
        if (content == kMissing) {
            return;
        }
        if (content == kFolder) {
            QVERIFY(QDir().mkpath(path));
            return;
        }
        if (content == kReadFails) {
            QVERIFY(QFile::link(u"/proc/self/mem"_s, path));
            return;
        }
        if (content == kUnreadable) {
            catalogue_.write(relative, "secret");
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            return;
        }
        catalogue_.write(relative, content);
    }

    void start() {
        program_ = std::make_unique<Program>();
        program_->start();
        QTRY_COMPARE_WITH_TIMEOUT(window().statusText(), u"Idle"_s, 20000);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    // "Search Now" with the criteria as they stand; the messages it brought up.
    QStringList search() {
        desktop_.clear();
        window().picSearch->show();
        QTest::mouseClick(test::panel(window()).lblRun, Qt::LeftButton);
        return desktop_.messages();
    }

    // Enter in the grid on its first row: opens that row's document.
    QStringList openFirstRow() {
        desktop_.clear();
        test::panel(window()).hgDocs->setFocus();
        test::panel(window()).hgDocs->setCurrentIndex(
            test::panel(window()).hgDocs->model()->index(0, 1));
        QTest::keyClick(test::panel(window()).hgDocs, Qt::Key_Return);
        return desktop_.messages();
    }

private:
    test::TempCatalogue catalogue_;
    QTemporaryDir programDir_;
    test::ScriptedDesktop desktop_;
    std::unique_ptr<Program> program_;
};

}  // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void dataFiles_data();
    void dataFiles();
    void homeFolderForms_data();
    void homeFolderForms();
    void documents_data();
    void documents();
    void htmlWithRemoteResourcesAndScripts();
    void setHome_data();
    void setHome();
    void setHomeWithTheConfigFolderBlocked();
    void listInput_data();
    void listInput();
    void gridKeys_data();
    void gridKeys();
};

// The index and the parameter file in every bad form. -1 records: the index was never loaded.
void TestBadInput::dataFiles_data() {
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QStringList>("startMessages");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("languages");  // entries of the language list
    QTest::addColumn<QStringList>("searchMessages");
    QTest::addColumn<QString>("searchResult");  // lblMsg after the search

    const QByteArray megaLine(1 << 20, 'x');
    const QByteArray farSeparators =
        "P1;::;" + QByteArray(40000, 'n') + ";::;p-SDS-GHS-1.pdf;::;EN;::;PDF;::;1;::;S1;::;\n";
    const QByteArray broken =
        "AC\xC3\x28\xE9;::;Caf\xE9 \xFF\xFE;::;a-SDS-GHS-1.pdf;::;EN;::;"
        "PDF;::;1;::;S\x80\x81;::;\n";

    QTest::newRow("index missing")
        << kParameters << kMissing << QStringList{indexMissing(u"{home}"_s)} << -1 << 2
        << QStringList{kNeverLoaded} << u"Searching..."_s;
    QTest::newRow("index is a folder")
        << kParameters << kFolder << QStringList{indexMissing(u"{home}"_s)} << -1 << 2
        << QStringList{kNeverLoaded} << u"Searching..."_s;
    QTest::newRow("index unreadable")
        << kParameters << kUnreadable << QStringList{u"70 in  LoadRecs  Permission denied 220"_s}
        << 0 << 2 << QStringList() << kFoundNone;
    QTest::newRow("index cannot be read")
        << kParameters << kReadFails << QStringList{u"57 in  LoadRecs  Device I/O error 250"_s} << 0
        << 2 << QStringList() << kFoundNone;
    QTest::newRow("index empty") << kParameters << QByteArray() << QStringList() << 0 << 2
                                 << QStringList() << kFoundNone;
    QTest::newRow("index binary") << kParameters << binaryBytes(4096) << QStringList() << 1 << 2
                                  << QStringList() << kFound1;
    QTest::newRow("index with NUL bytes")
        << kParameters << QByteArray(kIndex).replace("Acid", QByteArray("A\0c\0d", 5))
        << QStringList() << 2 << 2 << QStringList() << kFound2;
    QTest::newRow("index one 1 MB line")
        << kParameters << megaLine << QStringList() << 1 << 2 << QStringList() << kFound1;
    QTest::newRow("index separators past 32,767")
        << kParameters << kIndex + farSeparators + kIndex
        << QStringList{u"6 in  LoadRecs  Overflow 260"_s} << 3 << 2 << QStringList()
        << u"Search found 3 documents"_s;
    QTest::newRow("index invalid UTF-8") << kParameters << broken + kIndex << QStringList() << 3
                                         << 2 << QStringList() << u"Search found 3 documents"_s;
    QTest::newRow("index invalid UTF-8 after a byte-order mark")
        << kParameters << "\xEF\xBB\xBF" + broken << QStringList() << 1 << 2 << QStringList()
        << kFound1;
    // UTF-16 is no encoding of ours: its separators do not match, its lines still end at LF.
    QTest::newRow("index in UTF-16") << kParameters << utf16le(kIndex) << QStringList() << 3 << 2
                                     << QStringList() << u"Search found 3 documents"_s;
    QTest::newRow("index CR-only line ends")
        << kParameters << QByteArray(kIndex).replace('\n', '\r') << QStringList() << 2 << 2
        << QStringList() << kFound2;

    QTest::newRow("parameters missing")
        << kMissing << kIndex << QStringList{parametersMissing(u"{home}"_s)} << 2 << 0
        << QStringList() << kFound2;
    QTest::newRow("parameters is a folder")
        << kFolder << kIndex << QStringList{parametersMissing(u"{home}"_s)} << 2 << 0
        << QStringList() << kFound2;
    QTest::newRow("parameters unreadable")
        << kUnreadable << kIndex
        << QStringList{u"70 in  LoadParameterFile  Permission denied 136"_s} << 2 << 0
        << QStringList() << kFound2;
    QTest::newRow("parameters empty")
        << QByteArray() << kIndex << QStringList() << 2 << 1 << QStringList() << kFound2;
    QTest::newRow("parameters binary")
        << binaryBytes(4096) << kIndex << QStringList() << 2 << 1 << QStringList() << kFound2;
    QTest::newRow("parameters with NUL bytes")
        << QByteArray(kParameters).replace("English", QByteArray("Eng\0lish", 8)) << kIndex
        << QStringList() << 2 << 2 << QStringList() << kFound2;
    QTest::newRow("parameters one 1 MB row")
        << "<LANGUAGE>\nEN|English\n" + megaLine + "\n</LANGUAGE>\n"
        << kIndex << QStringList{u"9 in  LoadParameterFile  Subscript out of range 136"_s} << 2 << 2
        << QStringList() << kFound2;
    QTest::newRow("parameters invalid encodings")
        << QByteArray("<LANGUAGE>\nEN|Engl\xC3\x28is\xFF\nFR|Fran\xE7\x61is\n</LANGUAGE>\n")
        << kIndex << QStringList() << 2 << 3 << QStringList() << kFound2;
    QTest::newRow("parameters CR-only line ends")
        << QByteArray(kParameters).replace('\n', '\r') << kIndex << QStringList() << 2 << 2
        << QStringList() << kFound2;
}

void TestBadInput::dataFiles() {
    QFETCH(QByteArray, parameters);
    QFETCH(QByteArray, index);
    QFETCH(QStringList, startMessages);
    QFETCH(int, records);
    QFETCH(int, languages);
    QFETCH(QStringList, searchMessages);
    QFETCH(QString, searchResult);
    if ((parameters == kUnreadable || index == kUnreadable) && runningAsRoot()) {
        QSKIP("permissions do not stop root");
    }

    Scene scene;
    scene.place(u"norvaparams.txt"_s, parameters);
    scene.place(u"norvaviewer.txt"_s, index);
    scene.start();
    QCOMPARE(scene.desktop().messages(), scene.expand(startMessages));
    QCOMPARE(scene.program().index().isLoaded() ? scene.program().index().count() : -1, records);
    QCOMPARE(test::panel(scene.window()).cboLang->count(), languages);
    QVERIFY(scene.window().picSearch->isVisible());

    QCOMPARE(scene.search(), searchMessages);
    QCOMPARE(test::panel(scene.window()).lblMsg->text(), searchResult);
    QCOMPARE(scene.window().statusText(), u"Idle"_s);
    QVERIFY(scene.otherSettingsKept());
}

// HomeFolder values that name no catalogue; the last names one with a line break in its name.
void TestBadInput::homeFolderForms_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folderShown");  // the folder the two messages name
    QTest::addColumn<QString>("catalogueIn");  // where the catalogue's files are written

    const QString longFolder = u'/' + QString(5000, u'a') + u'/';
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("blank") << u"   "_s << u"   "_s << QString();
    QTest::newRow("relative") << u"catalogue/"_s << u"catalogue"_s << QString();
    QTest::newRow("nonexistent") << u"{home}/gone/"_s << u"{home}/gone"_s << QString();
    QTest::newRow("a file") << u"{home}/norvaviewer.txt/"_s << u"{home}/norvaviewer.txt"_s
                            << QString();
    QTest::newRow("very long") << longFolder << longFolder.chopped(1) << QString();
    QTest::newRow("holding a line break")
        << u"{home}/line\nbreak/"_s << QString() << u"line\nbreak"_s;
    QTest::newRow("holding CR LF and a tab") << u"{home}/a\r\n\tb/"_s << QString() << u"a\r\n\tb"_s;
}

void TestBadInput::homeFolderForms() {
    QFETCH(QString, setting);
    QFETCH(QString, folderShown);
    QFETCH(QString, catalogueIn);

    Scene scene;
    const QString prefix = catalogueIn.isEmpty() ? QString() : catalogueIn + u'/';
    scene.place(prefix + u"norvaparams.txt"_s, kParameters);
    scene.place(prefix + u"norvaviewer.txt"_s, kIndex);
    scene.place(prefix + u"1/a-SDS-GHS-1.pdf"_s, "%PDF-1.4\n");
    scene.writeSettings(scene.expand(setting));
    scene.start();

    const bool found = !catalogueIn.isEmpty();
    const QString shown = scene.expand(folderShown);
    const QStringList missing{parametersMissing(shown), indexMissing(shown)};
    QCOMPARE(scene.desktop().messages(), found ? QStringList() : missing);
    QCOMPARE(scene.program().index().isLoaded(), found);

    QCOMPARE(scene.search(), found ? QStringList() : QStringList{kNeverLoaded});
    QCOMPARE(scene.window().statusText(), u"Idle"_s);
    if (found) {
        // The setting takes the documents to the same folder.
        QCOMPARE(test::panel(scene.window()).lblMsg->text(), kFound2);
        QCOMPARE(scene.openFirstRow(), QStringList());
        QCOMPARE(scene.desktop().opened,
                 QStringList{scene.expand(u"{home}/"_s) + prefix + u"1/a-SDS-GHS-1.pdf"_s});
    }
    QCOMPARE(SettingsStore().read(u"Settings"_s, u"HomeFolder"_s), scene.expand(setting));
    QVERIFY(scene.otherSettingsKept());
}

// Documents that are not there or not what they say, opened from the grid.
void TestBadInput::documents_data() {
    QTest::addColumn<QString>("path");  // as the index gives it
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("placedAt");  // below the home folder; empty: nowhere
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("shownText");  // the RTF viewer's text, when it is shown

    const QString missing = u"The file {home}/1/sheet.rtf cannot be located."_s;
    QTest::newRow("volume folder missing") << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << QString()
                                           << QByteArray() << QStringList{missing} << QString();
    QTest::newRow("higher volume folder missing")
        << u"sheet.pdf"_s << u"PDF"_s << u"3"_s << QString() << QByteArray()
        << QStringList{u"The file {program}/3/sheet.pdf cannot be located."_s} << QString();
    QTest::newRow("document unreadable") << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s
                                         << kUnreadable << QStringList{missing} << QString();
    QTest::newRow("document is a folder")
        << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s << kFolder
        << QStringList{missing} << QString();
    QTest::newRow("document empty") << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s
                                    << QByteArray() << QStringList{missing} << QString();
    QTest::newRow("document binary") << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s
                                     << binaryBytes(65536) << QStringList{missing} << QString();
    QTest::newRow("RTF truncated")
        << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Keep cool\\par Store dr")
        << QStringList() << u"Keep cool\nStore dr"_s;
    QTest::newRow("RTF nested 100,000 deep")
        << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s
        << "{\\rtf1 Top\\par " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') +
               "\\par End}"
        << QStringList() << u"Top\ndeep\nEnd"_s;
    QTest::newRow("RTF \\bin of 2^31")
        << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s
        << QByteArray("{\\rtf1 Before\\par {\\pict\\pngblip\\bin2147483648 \x89PNG} After}")
        << QStringList() << u"Before\n\uFFFC"_s;  // "After" lies inside the \bin data
    QTest::newRow("RTF with 50 MB of picture hex")
        << u"sheet.rtf"_s << u"RTF"_s << u"1"_s << u"1/sheet.rtf"_s
        << "{\\rtf1 Start\\par {\\pict\\pngblip\\picw10\\pich10 " +
               QByteArray(50 << 20, 'a').replace(0, 2, "ff") + "}\\par End}"
        << QStringList() << u"Start\n\uFFFC\nEnd"_s;
}

void TestBadInput::documents() {
    QFETCH(QString, path);
    QFETCH(QString, type);
    QFETCH(QString, volume);
    QFETCH(QString, placedAt);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);
    QFETCH(QString, shownText);
    if (content == kUnreadable && runningAsRoot()) {
        QSKIP("permissions do not stop root");
    }

    Scene scene;
    scene.place(u"norvaparams.txt"_s, kParameters);
    scene.place(u"norvaviewer.txt"_s, indexLine(path, type, volume) + kIndex);
    if (!placedAt.isEmpty()) {
        scene.place(placedAt, content);
    }
    scene.desktop().answers = {Answer::Yes};
    scene.start();
    QCOMPARE(scene.search(), QStringList());
    QCOMPARE(test::panel(scene.window()).hgDocs->TextMatrix(1, 1), u"DOC1"_s);

    QCOMPARE(scene.openFirstRow(), scene.expand(messages));
    QCOMPARE(scene.window().statusText(), u"Idle"_s);
    // A document that could not be shown leaves the search in front.
    QCOMPARE(scene.window().picSearch->isVisible(), !messages.isEmpty());
    // The viewer shows whatever file it was given, even one that reads as nothing.
    const bool viewed = type == u"RTF" && !placedAt.isEmpty() && content != kFolder;
    QCOMPARE(scene.window().rtfDoc->isVisible(), viewed);
    if (viewed) {
        QCOMPARE(scene.window().rtfDoc->toPlainText().trimmed(), shownText);
    }

    // Still usable: the panel comes back and searches again.
    QCOMPARE(scene.search(), QStringList());
    QCOMPARE(test::panel(scene.window()).lblMsg->text(), u"Search found 3 documents"_s);
    QVERIFY(scene.otherSettingsKept());
}

// A catalogue page that asks for remote pictures and scripts, and runs scripts that try to reach
// the network: it shows, and nothing reaches a server.
void TestBadInput::htmlWithRemoteResourcesAndScripts() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    Scene scene;
    scene.place(u"norvaparams.txt"_s, kParameters);
    scene.place(u"norvaviewer.txt"_s, indexLine(u"page.htm"_s, u"HTML"_s, u"1"_s) + kIndex);
    QFile page(QStringLiteral(ORVANE_TEST_DATA_DIR) +
               u"/badinput/remote-resources-and-scripts.htm"_s);
    QVERIFY(page.open(QIODevice::ReadOnly));
    scene.place(u"1/page.htm"_s, page.readAll().replace("{remote}", remote));
    scene.start();
    QCOMPARE(scene.search(), QStringList());
    QSignalSpy loaded(scene.window().wbDoc, &WebViewer::loadFinished);
    QCOMPARE(scene.openFirstRow(), QStringList());
    QVERIFY(loaded.wait(60000));
    QVERIFY(scene.window().wbDoc->isVisible());
    QTest::qWait(1500);  // past the page's timers, its refresh and its redirect
    QCOMPARE(test::webView(*scene.window().wbDoc)->url(),
             QUrl::fromLocalFile(scene.home() + u"/1/page.htm"_s));
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(!server.waitForNewConnection(200));

    QCOMPARE(scene.search(), QStringList());
    QCOMPARE(test::panel(scene.window()).lblMsg->text(), u"Search found 3 documents"_s);
    QVERIFY(scene.otherSettingsKept());
}

// The "sethome" command with picked folders of every form: what is picked is what is kept, and
// the rest of the settings file stays.
void TestBadInput::setHome_data() {
    QTest::addColumn<QString>("picked");  // what the folder picker hands back
    QTest::addColumn<QString>("stored");  // the setting afterwards

    QTest::newRow("cancelled") << QString() << u"{home}/"_s;
    QTest::newRow("the same folder again") << u"{home}"_s << u"{home}/"_s;
    QTest::newRow("plain") << u"/srv/catalogue"_s << u"/srv/catalogue/"_s;
    QTest::newRow("root") << u"/"_s << u"/"_s;
    QTest::newRow("blank name") << u"   "_s << u"   /"_s;
    QTest::newRow("line break") << u"/srv/a\nb"_s << u"/srv/a\nb/"_s;
    QTest::newRow("quotes and backslashes") << u"\"C:\\Cat\\\" x"_s << u"\"C:\\Cat\\\" x/"_s;
    QTest::newRow("very long") << u'/' + QString(5000, u'z') << u'/' + QString(5000, u'z') + u'/';
}

void TestBadInput::setHome() {
    QFETCH(QString, picked);
    QFETCH(QString, stored);

    Scene scene;
    scene.place(u"norvaparams.txt"_s, kParameters);
    scene.place(u"norvaviewer.txt"_s, kIndex);
    scene.start();
    const quint64 before = Scene::settingsFileId();
    scene.desktop().folders = {scene.expand(picked)};
    QToolBar* bar = scene.window().tbar;
    QTest::mouseClick(bar->widgetForAction(scene.window().button(u"sethome"_s)), Qt::LeftButton);
    QCOMPARE(scene.desktop().messages(), QStringList());
    QCOMPARE(SettingsStore().read(u"Settings"_s, u"HomeFolder"_s), scene.expand(stored));
    // Written only when the value changes.
    QCOMPARE(Scene::settingsFileId() == before, scene.expand(stored) == scene.home() + u'/');
    QVERIFY(scene.otherSettingsKept());
    QCOMPARE(scene.search(), QStringList());
    QCOMPARE(test::panel(scene.window()).lblMsg->text(), kFound2);
}

// The settings folder cannot be written (a file stands where it should be, which stops root as
// well): "sethome" reports it, the program goes on, and the settings file is untouched.
void TestBadInput::setHomeWithTheConfigFolderBlocked() {
    Scene scene;
    scene.place(u"norvaparams.txt"_s, kParameters);
    scene.place(u"norvaviewer.txt"_s, kIndex);
    scene.start();

    const QString settings = SettingsStore::defaultPath();
    const QString folder = QFileInfo(settings).absolutePath();
    const QString aside = folder + u".aside"_s;
    QVERIFY(QDir().rename(folder, aside));
    {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }

    scene.desktop().folders = {u"/srv/new"_s};
    QToolBar* bar = scene.window().tbar;
    QTest::mouseClick(bar->widgetForAction(scene.window().button(u"sethome"_s)), Qt::LeftButton);
    QCOMPARE(scene.desktop().messages(),
             QStringList{u"75 in  tbar_ButtonClick  Path/File access error 174"_s});
    QCOMPARE(scene.search(), QStringList());
    QCOMPARE(test::panel(scene.window()).lblMsg->text(), kFound2);

    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
    blocker.close();
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(aside, folder));
    QCOMPARE(SettingsStore().read(u"Settings"_s, u"HomeFolder"_s), scene.expand(u"{home}/"_s));
    QVERIFY(scene.otherSettingsKept());
}

// What a person does to a list, and what the search then finds. A typed text stays as typed,
// whatever entries it resembles: one that equals no entry (nor a format's code) restricts
// nothing. The wheel changes only a list that has the focus.
void TestBadInput::listInput_data() {
    QTest::addColumn<QString>("list");
    // "type": the text is typed into the list, which Tab then leaves; "wheel": the wheel is
    // turned one notch down over the list while the focus is elsewhere; "focus and wheel": the
    // same while the list has the focus.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listText");  // the list's text afterwards
    QTest::addColumn<QString>("found");     // lblMsg after the search

    const QString all = u"Search found 3 documents"_s;
    const QString type = u"type"_s;
    QTest::newRow("language in lower case") << u"cboLang"_s << type << u"fr"_s << u"fr"_s << all;
    QTest::newRow("language in other case")
        << u"cboLang"_s << type << u"english"_s << u"english"_s << all;
    QTest::newRow("start of a language") << u"cboLang"_s << type << u"Eng"_s << u"Eng"_s << all;
    QTest::newRow("a whole language")
        << u"cboLang"_s << type << u"French"_s << u"French"_s << kFound1;
    QTest::newRow("format code in lower case")
        << u"cboFormat"_s << type << u"lbl"_s << u"lbl"_s << all;
    QTest::newRow("a format's code") << u"cboFormat"_s << type << u"LBL"_s << u"LBL"_s << kFound1;
    QTest::newRow("start of a subformat") << u"cboSubformat"_s << type << u"S"_s << u"S"_s << all;
    QTest::newRow("wheel over a list without the focus")
        << u"cboFormat"_s << u"wheel"_s << QString() << u"<All>"_s << all;
    QTest::newRow("wheel over the focused list")
        << u"cboFormat"_s << u"focus and wheel"_s << QString() << u"Safety data sheet"_s << kFound2;
}

void TestBadInput::listInput() {
    QFETCH(QString, list);
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, listText);
    QFETCH(QString, found);

    Scene scene;
    scene.place(u"norvaparams.txt"_s,
                "<LANGUAGE>\nEN|English\nFR|French\n</LANGUAGE>\n"
                "<FORMAT>\nSDS|Safety data sheet\nLBL|\n</FORMAT>\n"
                "<SUBFORMAT>\nGHS|Global\nSTD|Standard\n</SUBFORMAT>\n");
    scene.place(u"norvaviewer.txt"_s,
                "AC1;::;Acid;::;a-SDS-GHS-1.pdf;::;EN;::;PDF;::;1;::;S1;::;\n"
                "BX2;::;Base;::;b-SDS-STD-2.pdf;::;FR;::;PDF;::;1;::;S2;::;\n"
                "CX3;::;Caustic;::;c-LBL-GHS-3.pdf;::;EN;::;PDF;::;1;::;S3;::;\n");
    scene.start();
    auto* combo = scene.window().findChild<QComboBox*>(list);
    QVERIFY(combo);
    if (action == u"type") {
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!combo->hasFocus());
    } else {
        QWidget* elsewhere = test::panel(scene.window()).txtProd;
        QWidget* focused = action == u"wheel" ? elsewhere : combo;
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        // As the window system delivers it: to the control under the pointer, the list's own
        // text box.
        const QPoint centre = combo->rect().center();
        QWidget* under = combo->childAt(centre);
        QVERIFY(under);
        QWheelEvent wheel(QPointF(under->mapFrom(combo, centre)),
                          QPointF(combo->mapToGlobal(centre)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);  // as QTest delivers its spontaneous events
        QCOMPARE(combo->hasFocus(), focused == combo);
    }
    QCOMPARE(combo->currentText(), listText);

    QCOMPARE(scene.search(), QStringList());
    QCOMPARE(test::panel(scene.window()).lblMsg->text(), found);
    QCOMPARE(combo->currentText(), listText);
}

// Keys pressed in the grid on its first row, then Enter: only the keys that move through rows
// move the current row; whatever is typed leaves it, and Enter opens the row the person chose.
void TestBadInput::gridKeys_data() {
    QTest::addColumn<QString>("typed");  // typed as text, or
    QTest::addColumn<int>("key");        // a key without text
    QTest::addColumn<int>("row");        // the current row afterwards
    QTest::newRow("letter starting another row") << u"b"_s << 0 << 1;
    QTest::newRow("capital letter") << u"B"_s << 0 << 1;
    QTest::newRow("two letters") << u"bx"_s << 0 << 1;
    QTest::newRow("arrow down") << QString() << int(Qt::Key_Down) << 2;
}

void TestBadInput::gridKeys() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, row);

    Scene scene;
    scene.place(u"norvaparams.txt"_s, kParameters);
    scene.place(u"norvaviewer.txt"_s, kIndex);
    scene.place(u"1/a-SDS-GHS-1.pdf"_s, "%PDF-1.4\n");
    scene.place(u"1/b-SDS-GHS-2.pdf"_s, "%PDF-1.4\n");
    scene.start();
    QCOMPARE(scene.search(), QStringList());
    ResultsGrid* grid = test::panel(scene.window()).hgDocs;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    if (typed.isEmpty()) {
        QTest::keyClick(grid, Qt::Key(key));
    } else {
        QTest::keyClicks(grid, typed);
    }
    QCOMPARE(grid->Row(), row);
    QTest::keyClick(grid, Qt::Key_Return);
    const QString opened = row == 1 ? u"/1/a-SDS-GHS-1.pdf"_s : u"/1/b-SDS-GHS-2.pdf"_s;
    QCOMPARE(scene.desktop().opened, QStringList{scene.home() + opened});
}

ORVANE_TEST_MAIN(TestBadInput)
#include "test_badinput.moc"
