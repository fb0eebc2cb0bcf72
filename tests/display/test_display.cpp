// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// Opening, showing, printing and help, through real widgets: a main window with a toolbar, a
// status bar, the search panel with the results grid, and both viewers. Only the desktop (the
// person answering dialogs, the OS opening files) is scripted.
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

#include "catalogue/HomeFolder.h"
#include "display/DocumentDisplay.h"
#include "display/DocumentViewer.h"
#include "display/DocumentViewers.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/Reports.h"
#include "platform/ui/ReportWindow.h"
#include "search/ui/ResultsGrid.h"
#include "support/Fixtures.h"
#include "support/Pdf.h"
#include "support/PrintingDesktop.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"
#include "support/WebView.h"

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::test::pdfText;
using Answer = Desktop::Answer;

namespace {

const QByteArray kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Hello RTF world\\par}";

QByteArray htmlPage(const QByteArray& body) {
    return "<html><head><title>Sheet</title></head><body>" + body + "</body></html>";
}

// The window the procedures work on, built like the program's own: the viewers are children of
// the area between the toolbar and the status bar and fill it. A resize of that area lays the
// shown viewers out again, as the program wires it.
class DisplayWindow : public QObject {
public:
    DisplayWindow() {
        tbar = window.addToolBar(u"tbar"_s);
        printButton = tbar->addAction(u"print"_s);
        printButton->setEnabled(false);
        sbar = window.statusBar();
        sbar->showMessage(u"x"_s);
        clientArea = new QWidget(&window);
        window.setCentralWidget(clientArea);
        picSearch = new QFrame(clientArea);
        picSearch->setGeometry(10, 10, 600, 300);
        hgDocs = new ResultsGrid(picSearch);
        hgDocs->setObjectName(u"hgDocs"_s);
        hgDocs->setGeometry(0, 0, 600, 300);
        rtfDoc = new RtfViewer(clientArea);
        rtfDoc->setGeometry(5, 400, 20, 20);
        rtfDoc->hide();
        wbDoc = new WebViewer(clientArea);
        wbDoc->setGeometry(30, 400, 20, 20);
        wbDoc->hide();
        PdfDoc = new QFrame(clientArea);
        PdfDoc->hide();
        viewers = std::make_unique<DocumentViewers>(rtfDoc, wbDoc);
        clientArea->installEventFilter(this);

        controls.window = &window;
        controls.currentDocument = [this] { return hgDocs->currentDocument(); };
        controls.viewers = viewers.get();
        controls.PdfDoc = PdfDoc;
        controls.picSearch = picSearch;
        controls.printButton = printButton;
        controls.setStatus = [this](const QString& text) { status = text; };
        controls.viewerArea = [this] { return clientArea->rect(); };

        setReportWindow(&window);
        window.resize(900, 700);
        window.show();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == clientArea && event->type() == QEvent::Resize) {
            LayOutShownViewers(controls);
        }
        return false;
    }

    // Puts one row in the grid and makes the cell of the column current, with a real click.
    void setRow(const QString& path, const QString& type, const QString& volume,
                const QString& sku = u"SKU-1"_s) {
        hgDocs->AddItem(u"\tP100\t"_s + sku + u"\tProduct\t"_s + path + u"\tEN\t"_s + type + u'\t' +
                        volume);
        clickCell(hgDocs->Rows() - 1, 1);
    }

    void clickCell(int row, int column) {
        const QRect cell = hgDocs->visualRect(hgDocs->model()->index(row - 1, column));
        QTest::mouseClick(hgDocs->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(hgDocs->Row(), row);
        QCOMPARE(hgDocs->Col(), column);
    }

    QMainWindow window;
    QToolBar* tbar = nullptr;
    QAction* printButton = nullptr;
    QStatusBar* sbar = nullptr;
    QWidget* clientArea = nullptr;
    QFrame* picSearch = nullptr;
    ResultsGrid* hgDocs = nullptr;
    RtfViewer* rtfDoc = nullptr;
    WebViewer* wbDoc = nullptr;
    QFrame* PdfDoc = nullptr;
    std::unique_ptr<DocumentViewers> viewers;
    QString status = u"before"_s;
    DisplayControls controls;
};

QString pageText(QWebEngineView* view) {
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) {
        return {};
    }
    return text;
}

// A desktop whose hand-offs fail: the prompt, the folder picker or the OS hand-off raise, as a
// desktop that cannot be reached would. Messages are recorded.
class FailingDesktop final : public Desktop {
public:
    enum class Fails { Prompt, Picker, HandOff };
    explicit FailingDesktop(Fails fails) : fails_(fails) {}

    void showMessage(QWidget*, const QString& text) override { messages.append(text); }
    Answer askYesNoCancel(QWidget*, const QString&, const QString&) override {
        if (fails_ == Fails::Prompt) {
            raise(failures::InvalidArgument);
        }
        return Answer::No;
    }
    QString pickFolder(QWidget*, const QString&, const QString&) override {
        raise(failures::PathNotFound);
    }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void openWithDesktop(const QString&) override { raise(failures::FileNotFound); }

    QStringList messages;

private:
    Fails fails_;
};

}  // namespace

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void desktopTypes_data();
    void desktopTypes();
    void missingFile_data();
    void missingFile();
    void homeFolderForms_data();
    void homeFolderForms();
    void caseInsensitiveResolution();
    void higherVolume_data();
    void higherVolume();
    void failureIsReportedAndDrawingResumes();
    void desktopFailures_data();
    void desktopFailures();
    void emptyCurrentCellDoesNothing();
    void outcome_data();
    void outcome();
    void doubleClickTellsTheRowsDocument();
    void frontViewer();

    void rtfShownAndPlaced();
    void emptyRtf_data();
    void emptyRtf();
    void htmlLoadsOnlyWhenAsked();
    void htmlWithoutTheEngineModule();
    void htmlStaysLocal();
    void resizeLaysOutWithoutPrompt();

    void printRtfToPdf();
    void printHtmlToPdf();
    void printWithNoViewerDoesNothing();

    void helpPath_data();
    void helpPath();

private:
    void openCurrentRow() { hgDocs_DblClick(w->controls); }

    std::unique_ptr<test::ScriptedDesktop> desktop;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<DisplayWindow> w;
    QString home;     // the catalogue's root folder, without a trailing "/"
    QString program;  // the program's folder
};

void TestDisplay::init() {
    desktop = std::make_unique<test::PrintingDesktop>();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    home = root->path() + u"/catalogue"_s;
    program = root->path() + u"/program"_s;
    QDir().mkpath(home);
    QDir().mkpath(program);
    SaveHomeFolder(home + u'/');
    setProgramFolderForTesting(program);
    w = std::make_unique<DisplayWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(&w->window));
}

void TestDisplay::cleanup() {
    w.reset();
    setProgramFolderForTesting(QString());
    root.reset();
    desktop.reset();
}

// PDF and every type that is not exactly "RTF" or "HTML" goes to the desktop's application.
void TestDisplay::desktopTypes_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");
    QTest::newRow("PDF") << u"PDF"_s << u"EN\\MSDS\\a.pdf"_s;
    QTest::newRow("DOC") << u"DOC"_s << u"EN\\a.doc"_s;
    QTest::newRow("small pdf") << u"pdf"_s << u"a.pdf"_s;
    QTest::newRow("small rtf") << u"rtf"_s << u"a.rtf"_s;
    QTest::newRow("mixed Html") << u"Html"_s << u"a.htm"_s;
    QTest::newRow("empty type") << QString() << u"a.txt"_s;
}

void TestDisplay::desktopTypes() {
    QFETCH(QString, type);
    QFETCH(QString, file);
    QString onDisk = file;
    onDisk.replace(u'\\', u'/');
    test::writeFile(home, u"1/"_s + onDisk, kRtf);
    w->setRow(file, type, u"1"_s);
    openCurrentRow();
    QCOMPARE(desktop->opened, QStringList{home + u"/1/"_s + onDisk});
    QCOMPARE(desktop->shown.size(), 0);
    QVERIFY(w->rtfDoc->isHidden());
    QVERIFY(w->wbDoc->isHidden());
    QVERIFY(!w->wbDoc->view());  // no web engine for a document it does not show
    QVERIFY(w->picSearch->isHidden());
    QCOMPARE(w->status, u"Idle"_s);
    QVERIFY(w->printButton->isEnabled());
    QVERIFY(w->window.updatesEnabled());
}

// A missing file, a relative path that leaves the location, and a file that exists only outside
// the location all give the one message, with the full path as joined; nothing is opened.
void TestDisplay::missingFile_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("shownPath");  // after the home folder
    QTest::newRow("pdf") << u"PDF"_s << u"EN\\none.pdf"_s << u"/1/EN/none.pdf"_s;
    QTest::newRow("other") << u"TXT"_s << u"EN\\none.txt"_s << u"/1/EN/none.txt"_s;
    QTest::newRow("rtf") << u"RTF"_s << u"EN\\none.rtf"_s << u"/1/EN/none.rtf"_s;
    QTest::newRow("html") << u"HTML"_s << u"EN\\none.htm"_s << u"/1/EN/none.htm"_s;
    QTest::newRow("empty path") << u"PDF"_s << QString() << u"/1/"_s;
    QTest::newRow("climbs out") << u"PDF"_s << u"..\\secret.pdf"_s << u"/1/../secret.pdf"_s;
    QTest::newRow("climbs out, rtf") << u"RTF"_s << u"..\\secret.rtf"_s << u"/1/../secret.rtf"_s;
    QTest::newRow("absolute") << u"PDF"_s << u"/CAT/secret.pdf"_s << u"/1//CAT/secret.pdf"_s;
}

void TestDisplay::missingFile() {
    QFETCH(QString, type);
    QFETCH(QString, relative);
    QFETCH(QString, shownPath);
    // The files a refused path would reach do exist.
    test::writeFile(home, u"secret.pdf"_s, "secret");
    test::writeFile(home, u"secret.rtf"_s, kRtf);
    QString absolute = relative;
    if (absolute.startsWith(u"/CAT/"_s)) {
        absolute = home + u"/secret.pdf"_s;
        shownPath = u"/1/"_s + absolute;
    }
    bool lockedDuringMessage = false;
    desktop->onMessage = [&](const QString&) { lockedDuringMessage = !w->window.updatesEnabled(); };
    w->setRow(absolute, type, u"1"_s);
    openCurrentRow();
    QCOMPARE(desktop->messages(),
             QStringList{u"The file "_s + home + shownPath + u" cannot be located."_s});
    QVERIFY(lockedDuringMessage);
    QVERIFY(desktop->opened.isEmpty());
    QVERIFY(w->rtfDoc->isHidden());
    QVERIFY(w->wbDoc->isHidden());
    QCOMPARE(w->rtfDoc->geometry(), QRect(5, 400, 20, 20));  // untouched
    QVERIFY(w->printButton->isEnabled());
    QVERIFY(w->window.updatesEnabled());
    QVERIFY(!w->picSearch->isHidden());  // nothing to look at: the search stays
    QCOMPARE(w->status, u"Idle"_s);
}

// The home folder is used as stored, joined to the volume with one "/" when written without its
// trailing "/"; a blank one gives way to the program's folder.
void TestDisplay::homeFolderForms_data() {
    QTest::addColumn<QString>("stored");  // "<home>" stands for the catalogue folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("with separator") << u"<home>/"_s << u"<home>/1/a.pdf"_s;
    QTest::newRow("without separator") << u"<home>"_s << u"<home>/1/a.pdf"_s;
    QTest::newRow("blank") << u"   "_s << u"<program>/1/a.pdf"_s;
    QTest::newRow("empty") << QString() << u"<program>/1/a.pdf"_s;
}

void TestDisplay::homeFolderForms() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    stored.replace(u"<home>"_s, home);
    expected.replace(u"<home>"_s, home).replace(u"<program>"_s, program);
    SaveHomeFolder(stored);
    test::writeFile(QFileInfo(expected).path(), u"a.pdf"_s, "pdf");
    w->setRow(u"a.pdf"_s, u"PDF"_s, u"1"_s);
    openCurrentRow();
    QCOMPARE(desktop->messages(), QStringList());
    QCOMPARE(desktop->opened, QStringList{expected});
}

void TestDisplay::caseInsensitiveResolution() {
    // A CD copied onto a Linux disk: the index says en\msds\a1.pdf, the disk has upper case.
    const QString onDisk = test::writeFile(home, u"1/EN/MSDS/A1.PDF"_s, "pdf");
    w->setRow(u"en\\msds\\a1.pdf"_s, u"PDF"_s, u"1"_s);
    openCurrentRow();
    QCOMPARE(desktop->messages(), QStringList());
    QCOMPARE(desktop->opened, QStringList{onDisk});
}

// Volume 2: the prompt, then the program's folder (Yes), a picked folder (No), nothing (No and a
// cancelled picker), or an end at once (Cancel).
void TestDisplay::higherVolume_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("picked");  // "" cancels the picker
    QTest::addColumn<QString>("opened");  // "" when nothing is opened
    QTest::addColumn<bool>("printEnabled");
    QTest::newRow("yes") << int(Answer::Yes) << QString() << u"<program>/2/EN/b.pdf"_s << true;
    QTest::newRow("no and a folder")
        << int(Answer::No) << u"<root>/cd/"_s << u"<root>/cd//EN/b.pdf"_s << true;
    QTest::newRow("no and cancel") << int(Answer::No) << QString() << QString() << true;
    QTest::newRow("cancel") << int(Answer::Cancel) << QString() << QString() << false;
}

void TestDisplay::higherVolume() {
    QFETCH(int, answer);
    QFETCH(QString, picked);
    QFETCH(QString, opened);
    QFETCH(bool, printEnabled);
    const auto expand = [&](QString text) {
        return text.replace(u"<program>"_s, program).replace(u"<root>"_s, root->path());
    };
    test::writeFile(program, u"2/EN/b.pdf"_s, "pdf");
    test::writeFile(root->path(), u"cd/EN/b.pdf"_s, "pdf");
    test::writeFile(home, u"2/EN/b.pdf"_s, "pdf");  // never looked at for a higher volume
    desktop->answers = {Answer(answer)};
    if (!picked.isEmpty()) {
        desktop->folders = {expand(picked)};
    }
    w->setRow(u"EN\\b.pdf"_s, u"PDF"_s, u"2"_s);
    openCurrentRow();

    QVERIFY(!desktop->shown.isEmpty());
    const test::ScriptedDesktop::Shown prompt = desktop->shown.first();
    QCOMPARE(prompt.kind, u"prompt"_s);
    QCOMPARE(prompt.title, u"Action required"_s);
    QCOMPARE(prompt.text,
             u"Please insert CD Volume # 2 then Press 'Yes' to view this file before continuing. "
             u" If the file is at another location, answer 'No' to this dialog and  select the "
             u"location from of CD Volume # 2 from the screen that follows this message."_s);
    if (Answer(answer) == Answer::No) {
        QCOMPARE(desktop->shown.size(), 2);
        QCOMPARE(desktop->shown[1].kind, u"folder"_s);
        QCOMPARE(desktop->shown[1].title,
                 u"Select location of ZadUza documents on CD Volume # 2"_s);
    } else {
        QCOMPARE(desktop->shown.size(), 1);
    }
    QCOMPARE(desktop->messages(), QStringList());
    QCOMPARE(desktop->opened, opened.isEmpty() ? QStringList() : QStringList{expand(opened)});
    QCOMPARE(w->printButton->isEnabled(), printEnabled);
    QVERIFY(w->window.updatesEnabled());
    QCOMPARE(w->picSearch->isHidden(), !opened.isEmpty());
    QCOMPARE(w->status, u"Idle"_s);
}

void TestDisplay::failureIsReportedAndDrawingResumes() {
    w->setRow(u"a.pdf"_s, u"PDF"_s, u"two"_s);
    openCurrentRow();
    QCOMPARE(desktop->messages(), QStringList{u"Type mismatch in  ShowFile Line: 114"_s});
    QVERIFY(desktop->opened.isEmpty());
    QVERIFY(!w->printButton->isEnabled());  // the steps after the failure are skipped
    QVERIFY(w->window.updatesEnabled());
    // ShowFile reported its own failure and showed nothing: the search stays.
    QVERIFY(!w->picSearch->isHidden());
    QCOMPARE(w->status, u"Idle"_s);
}

// Failures of the desktop are reported by ShowFile with the number of the failing step, and
// by LoadHelp in its own words; either way the drawing resumes and the opening ends as usual.
void TestDisplay::desktopFailures_data() {
    QTest::addColumn<int>("fails");
    QTest::addColumn<QString>("type");  // "help" runs LoadHelp
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("message");
    using F = FailingDesktop::Fails;
    QTest::newRow("prompt") << int(F::Prompt) << u"PDF"_s << u"2"_s
                            << u"Invalid procedure call or argument in  ShowFile Line: 116"_s;
    QTest::newRow("picker") << int(F::Picker) << u"PDF"_s << u"2"_s
                            << u"Path not found in  ShowFile Line: 134"_s;
    QTest::newRow("pdf hand-off") << int(F::HandOff) << u"PDF"_s << u"1"_s
                                  << u"File not found in  ShowFile Line: 154"_s;
    QTest::newRow("other hand-off")
        << int(F::HandOff) << u"DOC"_s << u"1"_s << u"File not found in  ShowFile Line: 186"_s;
    QTest::newRow("help") << int(F::HandOff) << u"help"_s << QString()
                          << u"Impossible to find the help file.\r\n<program>/help.htm"_s;
}

void TestDisplay::desktopFailures() {
    QFETCH(int, fails);
    QFETCH(QString, type);
    QFETCH(QString, volume);
    QFETCH(QString, message);
    test::writeFile(home, u"1/a.pdf"_s, "pdf");
    test::writeFile(home, u"1/a.doc"_s, "doc");
    FailingDesktop failing{FailingDesktop::Fails(fails)};
    setDesktop(&failing);
    const auto restore = qScopeGuard([this] { setDesktop(desktop.get()); });
    if (type == u"help"_s) {
        LoadHelp(w->controls);
    } else {
        w->setRow(type == u"PDF"_s ? u"a.pdf"_s : u"a.doc"_s, type, volume);
        openCurrentRow();
        QVERIFY(!w->printButton->isEnabled());
        QVERIFY(!w->picSearch->isHidden());
        QCOMPARE(w->status, u"Idle"_s);
    }
    QCOMPARE(failing.messages, QStringList{message.replace(u"<program>"_s, program)});
    QVERIFY(w->window.updatesEnabled());
}

void TestDisplay::emptyCurrentCellDoesNothing() {
    test::writeFile(home, u"1/a.pdf"_s, "pdf");
    w->setRow(u"a.pdf"_s, u"PDF"_s, u"1"_s, QString());
    w->clickCell(1, 2);  // the empty SKU cell
    openCurrentRow();
    QVERIFY(desktop->opened.isEmpty());
    QVERIFY(desktop->shown.isEmpty());
    QVERIFY(!w->picSearch->isHidden());
    QCOMPARE(w->status, u"before"_s);
    QVERIFY(!w->printButton->isEnabled());
}

// Opening by value, with no grid at all, tells what it came to.
void TestDisplay::outcome_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");  // "" for a file that is not there
    QTest::addColumn<QString>("volume");
    QTest::addColumn<int>("answer");  // to the insert-volume prompt
    QTest::addColumn<bool>("handOffFails");
    QTest::addColumn<OpenOutcome>("outcome");
    QTest::addColumn<bool>("searchHidden");
    const int none = int(Answer::Yes);
    QTest::newRow("rtf") << u"RTF"_s << u"a.rtf"_s << u"1"_s << none << false
                         << OpenOutcome::ShownInRtfViewer << true;
    QTest::newRow("html") << u"HTML"_s << u"a.htm"_s << u"1"_s << none << false
                          << OpenOutcome::ShownInWebViewer << true;
    QTest::newRow("pdf") << u"PDF"_s << u"a.pdf"_s << u"1"_s << none << false
                         << OpenOutcome::HandedToDesktop << true;
    QTest::newRow("other type") << u"Rtf"_s << u"a.rtf"_s << u"1"_s << none << false
                                << OpenOutcome::HandedToDesktop << true;
    QTest::newRow("volume 2, yes") << u"PDF"_s << u"a.pdf"_s << u"2"_s << none << false
                                   << OpenOutcome::HandedToDesktop << true;
    QTest::newRow("volume 2, cancel") << u"RTF"_s << u"a.rtf"_s << u"2"_s << int(Answer::Cancel)
                                      << false << OpenOutcome::Cancelled << false;
    QTest::newRow("volume 2, no folder picked")
        << u"RTF"_s << u"a.rtf"_s << u"2"_s << int(Answer::No) << false << OpenOutcome::Cancelled
        << false;
    QTest::newRow("missing rtf") << u"RTF"_s << QString() << u"1"_s << none << false
                                 << OpenOutcome::NotFound << false;
    QTest::newRow("missing pdf") << u"PDF"_s << QString() << u"1"_s << none << false
                                 << OpenOutcome::NotFound << false;
    QTest::newRow("rtf with no text")
        << u"RTF"_s << u"blank.rtf"_s << u"1"_s << none << false << OpenOutcome::NotFound << false;
    QTest::newRow("volume no number")
        << u"PDF"_s << u"a.pdf"_s << u"two"_s << none << false << OpenOutcome::Failed << false;
    QTest::newRow("hand-off fails")
        << u"PDF"_s << u"a.pdf"_s << u"1"_s << none << true << OpenOutcome::Failed << false;
}

void TestDisplay::outcome() {
    QFETCH(QString, type);
    QFETCH(QString, file);
    QFETCH(QString, volume);
    QFETCH(int, answer);
    QFETCH(bool, handOffFails);
    QFETCH(OpenOutcome, outcome);
    QFETCH(bool, searchHidden);
    for (const QString& folder : QStringList{home + u"/1"_s, program + u"/2"_s}) {
        test::writeFile(folder, u"a.rtf"_s, kRtf);
        test::writeFile(folder, u"a.htm"_s, htmlPage("<p>Page</p>"));
        test::writeFile(folder, u"a.pdf"_s, "pdf");
        test::writeFile(folder, u"blank.rtf"_s, "{\\rtf1\\ansi   }");
    }
    desktop->answers = {Answer(answer)};
    desktop->folders = {QString()};
    FailingDesktop failing{FailingDesktop::Fails::HandOff};
    if (handOffFails) {
        setDesktop(&failing);
    }
    const auto restore = qScopeGuard([this] { setDesktop(desktop.get()); });
    w->controls.currentDocument = nullptr;  // no grid is asked
    const DocumentRef document{
        u"P100"_s, u"SKU-1"_s, u"Product"_s, file.isEmpty() ? u"none"_s : file,
        u"EN"_s,   type,       volume};
    QCOMPARE(openDocument(w->controls, document), outcome);
    QCOMPARE(w->picSearch->isHidden(), searchHidden);
    QCOMPARE(wasOpened(outcome), searchHidden);
    DocumentViewer* const showing = viewerShowing(*w->viewers, outcome);
    QCOMPARE(showing == w->viewers->front() && showing != nullptr,
             outcome == OpenOutcome::ShownInRtfViewer || outcome == OpenOutcome::ShownInWebViewer);
    QCOMPARE(w->status, u"Idle"_s);
    QVERIFY(w->window.updatesEnabled());
}

// The grid's double-click opens the document of the current row and tells which it was.
void TestDisplay::doubleClickTellsTheRowsDocument() {
    test::writeFile(home, u"1/a.pdf"_s, "pdf");
    w->setRow(u"a.pdf"_s, u"PDF"_s, u"1"_s);
    const std::optional<OpenedDocument> opened = hgDocs_DblClick(w->controls);
    QVERIFY(opened);
    QCOMPARE(opened->document, (DocumentRef{u"P100"_s, u"SKU-1"_s, u"Product"_s, u"a.pdf"_s,
                                            u"EN"_s, u"PDF"_s, u"1"_s}));
    QCOMPARE(opened->outcome, OpenOutcome::HandedToDesktop);
    QCOMPARE(desktop->opened, QStringList{home + u"/1/a.pdf"_s});
    w->picSearch->show();
    w->setRow(u"a.pdf"_s, u"PDF"_s, u"1"_s, QString());
    w->clickCell(3, 2);  // the empty SKU cell of the row just added
    QVERIFY(!hgDocs_DblClick(w->controls));
}

// Both viewers may show at once; the one shown last is in front until it is hidden.
void TestDisplay::frontViewer() {
    DocumentViewers& viewers = *w->viewers;
    QCOMPARE(viewers.front(), nullptr);
    w->rtfDoc->show();
    QCOMPARE(viewers.front(), w->rtfDoc);
    w->wbDoc->show();
    QCOMPARE(viewers.front(), w->wbDoc);  // it lies above, made later
    viewers.showInFront(w->rtfDoc);
    QCOMPARE(viewers.front(), w->rtfDoc);
    QVERIFY(!w->wbDoc->isHidden());
    w->rtfDoc->hide();
    QCOMPARE(viewers.front(), w->wbDoc);
    w->rtfDoc->show();  // shown again, not brought to the front: it stays where it lay
    QCOMPARE(viewers.front(), w->rtfDoc);
    viewers.showInFront(w->wbDoc);
    QCOMPARE(viewers.front(), w->wbDoc);
    QCOMPARE(viewers.all(), (QList<DocumentViewer*>{w->rtfDoc, w->wbDoc}));
}

void TestDisplay::rtfShownAndPlaced() {
    test::writeFile(home, u"1/EN/a.rtf"_s, kRtf);
    w->setRow(u"EN\\a.rtf"_s, u"RTF"_s, u"1"_s);
    openCurrentRow();
    QCOMPARE(desktop->shown.size(), 0);
    QVERIFY(!w->rtfDoc->isHidden());
    QVERIFY(w->wbDoc->isHidden());
    QCOMPARE(w->rtfDoc->text().trimmed(), u"Hello RTF world"_s);
    // Directly under the toolbar, down to the status bar, the full inner width.
    const QRect placed(w->rtfDoc->mapTo(&w->window, QPoint(0, 0)), w->rtfDoc->size());
    QCOMPARE(placed.top(), w->tbar->geometry().bottom() + 1);
    QCOMPARE(placed.bottom(), w->sbar->geometry().top() - 1);
    QCOMPARE(placed.left(), 0);
    QCOMPARE(placed.width(), w->window.width());
    QVERIFY(w->printButton->isEnabled());
    QVERIFY(w->picSearch->isHidden());
    QCOMPARE(w->status, u"Idle"_s);
}

// An RTF file that loads with no text is reported, and the viewer still shows it, empty. Only
// spaces count as no text: a document of line breaks is a document.
void TestDisplay::emptyRtf_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("reported");
    QTest::newRow("no text") << QByteArray("{\\rtf1\\ansi}") << true;
    QTest::newRow("spaces only") << QByteArray("{\\rtf1\\ansi    }") << true;
    QTest::newRow("line breaks") << QByteArray("{\\rtf1\\ansi\\par\\par}") << false;
    QTest::newRow("not rtf at all") << QByteArray("") << true;
}

void TestDisplay::emptyRtf() {
    QFETCH(QByteArray, rtf);
    QFETCH(bool, reported);
    test::writeFile(home, u"1/a.rtf"_s, rtf);
    w->rtfDoc->setText(u"old document"_s);
    w->setRow(u"a.rtf"_s, u"RTF"_s, u"1"_s);
    openCurrentRow();
    QCOMPARE(desktop->messages(),
             reported ? QStringList{u"The file "_s + home + u"/1/a.rtf cannot be located."_s}
                      : QStringList());
    QVERIFY(!w->rtfDoc->isHidden());
    QCOMPARE(w->rtfDoc->geometry(), w->clientArea->rect());
    QVERIFY(!w->rtfDoc->text().contains(u"old document"_s));
}

void TestDisplay::htmlLoadsOnlyWhenAsked() {
    QVERIFY(!w->wbDoc->view());
    test::writeFile(home, u"1/EN/page.htm"_s, htmlPage("<p>Hello HTML world</p>"));
    QSignalSpy loaded(w->wbDoc, &WebViewer::loadFinished);
    w->setRow(u"EN\\page.htm"_s, u"HTML"_s, u"1"_s);
    openCurrentRow();
    QVERIFY(w->wbDoc->view());
    QVERIFY(!w->wbDoc->isHidden());
    QVERIFY(w->rtfDoc->isHidden());
    QCOMPARE(w->wbDoc->geometry(), w->clientArea->rect());
    QVERIFY(loaded.wait(60000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(test::webView(*w->wbDoc)->url(), QUrl::fromLocalFile(home + u"/1/EN/page.htm"_s));
    QVERIFY(pageText(test::webView(*w->wbDoc)).contains(u"Hello HTML world"_s));
    QCOMPARE(desktop->shown.size(), 0);
    QCOMPARE(w->status, u"Idle"_s);
}

// A program installed without the engine's module (or with a broken one) says so and shows
// nothing; once the module is there, the page opens.
void TestDisplay::htmlWithoutTheEngineModule() {
    test::writeFile(home, u"1/page.htm"_s, htmlPage("<p>Hello HTML world</p>"));
    w->setRow(u"page.htm"_s, u"HTML"_s, u"1"_s);
    WebViewer::setModuleFolderForTesting(program);
    openCurrentRow();
    WebViewer::setModuleFolderForTesting(QString());
    QCOMPARE(desktop->messages().size(), 1);
    const QString message = desktop->messages().first();
    QVERIFY2(message.startsWith(u"The web viewer could not be started: "_s) &&
                 message.contains(program + u"/orvane-webengine.so"_s) &&
                 message.endsWith(u" in  ShowFile Line: 182"_s),
             qPrintable(message));
    QVERIFY(!w->wbDoc->view());
    QVERIFY(w->wbDoc->isHidden());
    QCOMPARE(w->status, u"Idle"_s);

    QSignalSpy loaded(w->wbDoc, &WebViewer::loadFinished);
    openCurrentRow();
    QVERIFY(loaded.wait(60000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(!w->wbDoc->isHidden());
    QCOMPARE(desktop->messages().size(), 1);
}

// A catalogue page reaches nothing beyond the machine: not with its images or scripts, not with
// a link the user clicks, not by sending the window elsewhere.
void TestDisplay::htmlStaysLocal() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    test::writeFile(home, u"1/page.htm"_s,
                    htmlPage("<p>Local</p><img src='" + remote +
                             "/pixel.png'>"
                             "<script src='" +
                             remote +
                             "/script.js'></script>"
                             "<a id='away' href='" +
                             remote +
                             "/away.htm'>away</a>"
                             "<a id='near' href='other.htm'>near</a>"));
    test::writeFile(home, u"1/other.htm"_s, htmlPage("<p>Other local page</p>"));
    QSignalSpy loaded(w->wbDoc, &WebViewer::loadFinished);
    w->setRow(u"page.htm"_s, u"HTML"_s, u"1"_s);
    openCurrentRow();
    QVERIFY(loaded.wait(60000));
    QWebEngineView* view = test::webView(*w->wbDoc);
    const QUrl page = QUrl::fromLocalFile(home + u"/1/page.htm"_s);
    QCOMPARE(view->url(), page);

    view->page()->runJavaScript(u"document.getElementById('away').click();"_s);
    QTest::qWait(500);
    view->page()->runJavaScript(u"window.location.href = '"_s + QString::fromLatin1(remote) +
                                u"/moved.htm';"_s);
    QTest::qWait(1000);
    QCOMPARE(view->url(), page);
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(!server.waitForNewConnection(200));

    // Links between the catalogue's own pages still work.
    loaded.clear();
    view->page()->runJavaScript(u"document.getElementById('near').click();"_s);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(view->url(), QUrl::fromLocalFile(home + u"/1/other.htm"_s));
}

// A resize lays out the shown viewers again and does nothing else: no prompt for a higher
// volume, no reading of the file again.
void TestDisplay::resizeLaysOutWithoutPrompt() {
    const QString file = test::writeFile(program, u"2/a.rtf"_s, kRtf);
    test::writeFile(home, u"1/page.htm"_s, htmlPage("<p>Page</p>"));
    desktop->answers = {Answer::Yes};
    w->setRow(u"a.rtf"_s, u"RTF"_s, u"2"_s);
    openCurrentRow();
    QCOMPARE(desktop->shown.size(), 1);  // the prompt
    const QString shownText = w->rtfDoc->text();
    QVERIFY(!shownText.trimmed().isEmpty());
    QVERIFY(QFile::remove(file));  // the CD is taken out

    QSignalSpy loaded(w->wbDoc, &WebViewer::loadFinished);
    w->setRow(u"page.htm"_s, u"HTML"_s, u"1"_s);
    openCurrentRow();
    QVERIFY(loaded.wait(60000));
    QVERIFY(!w->rtfDoc->isHidden());
    QVERIFY(!w->wbDoc->isHidden());

    w->window.resize(640, 480);
    QTRY_COMPARE(w->clientArea->size(), w->window.centralWidget()->size());
    QTRY_COMPARE(w->rtfDoc->geometry(), w->clientArea->rect());
    QCOMPARE(w->wbDoc->geometry(), w->clientArea->rect());
    w->window.resize(1000, 800);
    QTRY_COMPARE(w->rtfDoc->geometry(), w->clientArea->rect());
    QCOMPARE(w->wbDoc->geometry(), w->clientArea->rect());
    QCOMPARE(w->clientArea->height(), w->sbar->geometry().top() - w->tbar->geometry().bottom() - 1);
    QCOMPARE(desktop->shown.size(), 1);
    QCOMPARE(w->rtfDoc->text(), shownText);
}

void TestDisplay::printRtfToPdf() {
    test::writeFile(home, u"1/a.rtf"_s, kRtf);
    test::writeFile(home, u"1/page.htm"_s, htmlPage("<p>Page</p>"));
    w->setRow(u"page.htm"_s, u"HTML"_s, u"1"_s);
    openCurrentRow();
    w->setRow(u"a.rtf"_s, u"RTF"_s, u"1"_s);
    openCurrentRow();
    // Both viewers are shown: the one in front, opened last, is printed.
    const QString pdf = root->path() + u"/rtf.pdf"_s;
    desktop->printToPdf = {pdf};
    Guard guard(ReportForm::ReportError, u"in  tbar_ButtonClick "_s);
    PrintShownDocument(w->controls, &guard);
    QCOMPARE(guard.statement(), 164);
    QCOMPARE(desktop->shown.last().kind, u"print"_s);
    QVERIFY(pdfText(pdf).contains(u"Hello RTF world"_s));
}

void TestDisplay::printHtmlToPdf() {
    test::writeFile(home, u"1/page.htm"_s, htmlPage("<h1>Safety data sheet</h1><p>Keep cool</p>"));
    QSignalSpy loaded(w->wbDoc, &WebViewer::loadFinished);
    w->setRow(u"page.htm"_s, u"HTML"_s, u"1"_s);
    openCurrentRow();
    QVERIFY(loaded.wait(60000));
    const QString pdf = root->path() + u"/page.pdf"_s;
    desktop->printToPdf = {pdf};
    Guard guard(ReportForm::ReportError, u"in  tbar_ButtonClick "_s);
    PrintShownDocument(w->controls, &guard);
    QCOMPARE(guard.statement(), 172);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(u"Safety data sheet"_s), qPrintable(text));
    QVERIFY(text.contains(u"Keep cool"_s));

    // A cancelled print dialog prints nothing.
    const QString cancelled = root->path() + u"/none.pdf"_s;
    desktop->printToPdf = {QString()};
    PrintShownDocument(w->controls);
    QVERIFY(!QFile::exists(cancelled));
}

void TestDisplay::printWithNoViewerDoesNothing() {
    desktop->printToPdf = {root->path() + u"/never.pdf"_s};
    PrintShownDocument(w->controls);
    QVERIFY(desktop->shown.isEmpty());
    QVERIFY(!QFile::exists(root->path() + u"/never.pdf"_s));
}

void TestDisplay::helpPath_data() {
    QTest::addColumn<QString>("folder");  // "<program>" stands for the test's program folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << u"<program>"_s << u"<program>/help.htm"_s;
    QTest::newRow("root") << u"/"_s << u"/help.htm"_s;
}

void TestDisplay::helpPath() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    setProgramFolderForTesting(folder.replace(u"<program>"_s, program));
    w->rtfDoc->show();
    w->PdfDoc->show();
    w->wbDoc->show();
    LoadHelp(w->controls);
    QCOMPARE(desktop->opened, QStringList{expected.replace(u"<program>"_s, program)});
    QVERIFY(desktop->shown.isEmpty());  // no help.htm there, and no message either
    QVERIFY(w->rtfDoc->isHidden());
    QVERIFY(w->PdfDoc->isHidden());
    QVERIFY(!w->wbDoc->isHidden());
    QVERIFY(!w->picSearch->isHidden());
}

ORVANE_TEST_MAIN(TestDisplay)
#include "test_display.moc"
