// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The reading aids through the program's real window over sheets of the sample catalogue: find
// and its keys, the section list and Alt+1 to Alt+9, zoom keys kept in the settings, the recent
// documents' menu, and the results grid's context menu. Only the desktop is scripted.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReadingAids.h"
#include "app/SearchPanel.h"
#include "app/StatusBar.h"
#include "catalogue/HomeFolder.h"
#include "catalogue/ReadingSettings.h"
#include "display/FindBar.h"
#include "display/RtfViewer.h"
#include "display/ViewerZoom.h"
#include "display/WebViewer.h"
#include "platform/SettingsStore.h"
#include "search/ui/ResultsGrid.h"
#include "support/Catalogue.h"
#include "support/Pdf.h"
#include "support/PrintingDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::test::pdfText;

namespace {

// Reads a file of the sample catalogue in the source tree. A file that cannot be opened gives an
// empty array, so init still writes the file, only empty.
QByteArray sampleBytes(const QString& relative) {
    QFile file(QStringLiteral(ORVANE_SOURCE_DIR "/examples/catalogue/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads an RTF file from the test corpus. If it cannot be opened, a one-paragraph RTF with no
// headings is used instead, so NOTE01 still opens as a sheet without sections either way.
QByteArray corpusBytes(const QString& name) {
    QFile file(QStringLiteral(ORVANE_CORPUS_DIR "/rtf/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll()
                                          : QByteArray("{\\rtf1 Just a note.\\par}");
}

// Index records, fields split by ";::;" and lines ended by CR LF. AC1001 has an RTF and an HTML
// document. KL9100's name holds the byte \xe4, which the recent menu later shows as "ä", and an
// "&". VX2400 is on volume 2 and its file is never written under "1/", so opening it goes through
// the volume prompt.
const QByteArray kIndex =
    "AC1001;::;Acriclean Surface Degreaser;::;SDS\\AC1001-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;1;::;"
    "10010-01L;::;\r\n"
    "AC1001;::;Acriclean Surface Degreaser;::;HTML\\AC1001-EN-SDS-OSHA_slash_HCS-01.htm;::;EN;::;"
    "HTML;::;1;::;10010-1GAL;::;\r\n"
    "KL9100;::;Kl\xe4rwerk Drain Opener & Co;::;SDS\\KL9100-DE-SDS-CLP-01.rtf;::;DE;::;RTF;::;1;::;"
    "91000-1L;::;\r\n"
    "NOTE01;::;Plain note, "
    "\"quoted\";::;SDS\\NOTE01-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;1;::;N1;::;\r\n"
    "VX2400;::;Second volume;::;SDS\\VX2400-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;2;::;V1;::;\r\n";

// The settings file as text, or an empty string when it cannot be opened, so a missing file makes
// the contains checks fail instead of erroring.
QString settingsText() {
    QFile file(SettingsStore::defaultPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// Each test gets its own catalogue, desktop and program from init, and cleanup drops them along
// with the settings file. The helpers below drive the window only with keys, clicks and menu
// actions.
class TestReadingAids : public QObject {
    Q_OBJECT

    test::TempCatalogue* catalogue_ = nullptr;
    // A PrintingDesktop held through its base type. Answers, folders, save paths and print targets
    // are queued on it before the action that uses them, and shown dialogs and messages are read
    // back from it afterwards.
    test::ScriptedDesktop* desktop_ = nullptr;
    // Deleted and rebuilt through startProgram inside a test, to check what the settings carry
    // into the next run.
    Program* program_ = nullptr;

    MainWindow& w() { return program_->window(); }
    ResultsGrid* grid() { return &w().picSearch->grid(); }
    QLineEdit* productCode() { return w().picSearch->findChild<QLineEdit*>(u"txtProd"_s); }
    ReadingAids& aids() { return program_->readingAids(); }

    // Start-up is finished when the status reads "Idle". The window must also be exposed and
    // active before key sequences sent to it reach its shortcuts.
    void startProgram() {
        program_ = new Program;
        program_->start();
        QTRY_COMPARE_WITH_TIMEOUT(w().statusText(), u"Idle"_s, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&w()));
        QVERIFY(QTest::qWaitForWindowActive(&w()));
    }

    // Searches for a product code and makes the row of a path current with a real click.
    void search(const QString& code) {
        // Focus goes to the code box first so the Return lands there and starts the search; an
        // empty code lists every document.
        productCode()->setFocus();
        productCode()->setText(code);
        QTest::keyClick(productCode(), Qt::Key_Return);
    }
    // Grid row numbers start at 1 above a header row, so grid row r is model row r - 1. Column 4
    // holds the path, and the first row whose path contains pathPart is clicked in column 1.
    void clickRowOf(const QString& pathPart) {
        ResultsGrid* grid = this->grid();
        for (int row = 1; row < grid->Rows(); ++row) {
            if (grid->TextMatrix(row, 4).contains(pathPart)) {
                const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
        QFAIL(qPrintable(u"no row for "_s + pathPart));
    }
    void openRow(const QString& code, const QString& pathPart) {
        // The open button shows the search panel even while a sheet is on screen, so openRow works
        // from any state.
        w().button(u"open"_s)->trigger();
        search(code);
        clickRowOf(pathPart);
        // Return on the current row opens it as a double-click would.
        QTest::keyClick(grid(), Qt::Key_Return);
    }
    void openRtf(const QString& code, const QString& pathPart) {
        openRow(code, pathPart);
        QTRY_VERIFY(w().rtfDoc->isVisible());
    }
    void openHtml(const QString& code, const QString& pathPart) {
        // The spy is made before the row opens, so a sectionsFound sent during the load is not
        // missed. The wait is long because the web page loads asynchronously.
        QSignalSpy found(w().wbDoc, &WebViewer::sectionsFound);
        openRow(code, pathPart);
        QVERIFY(found.wait(60000));
        QTRY_VERIFY(w().wbDoc->isVisible());
    }

private slots:
    void init() {
        catalogue_ = new test::TempCatalogue;
        catalogue_->writeParameters("<LANGUAGE>\r\nEN|English\r\nDE|German\r\n</LANGUAGE>\r\n");
        catalogue_->writeIndex(kIndex);
        // The sample sheets go into volume folder "1/", matching volume 1 in the index.
        for (const char* file : {"SDS/AC1001-EN-SDS-GHS-01.rtf", "SDS/KL9100-DE-SDS-CLP-01.rtf",
                                 "HTML/AC1001-EN-SDS-OSHA_slash_HCS-01.htm"}) {
            catalogue_->write(u"1/"_s + QLatin1String(file),
                              sampleBytes(u"1/"_s + QLatin1String(file)));
        }
        catalogue_->write(u"1/SDS/NOTE01-EN-SDS-GHS-01.rtf"_s,
                          corpusBytes(u"RtfPipe__minimal.rtf"_s));
        // No answers are queued here; the tests that need prompts or saves push them first.
        desktop_ = new test::PrintingDesktop;
        startProgram();
    }
    void cleanup() {
        // The program goes first, while the desktop and catalogue it uses still exist. The
        // settings file is removed so zoom and recent documents do not carry over into the next
        // test.
        delete program_;
        program_ = nullptr;
        delete desktop_;
        delete catalogue_;
        QFile::remove(SettingsStore::defaultPath());
    }

    void ctrlFWithoutASheetShowsTheSearchPanel() {
        w().button(u"close"_s)->trigger();
        QVERIFY(!w().picSearch->isVisible());
        // Without a sheet, Ctrl+F shows the search panel and focuses the code box, not the find
        // bar.
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(w().picSearch->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), productCode());
        QVERIFY(!aids().findBar()->isVisible());
        // Ctrl+K is the "Show search window" button's key.
        w().button(u"close"_s)->trigger();
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_K));
        QVERIFY(w().picSearch->isVisible());
        QCOMPARE(w().button(u"open"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    }

    void findInTheRtfSheet() {
        // KL9100 is opened first so it is already in the recent list when openRecent looks for it
        // below.
        openRtf(u"KL9100"_s, u"SDS"_s);
        openRtf(u"AC1001"_s, u"SDS"_s);
        // The height without the bar, compared later to show the bar takes room and gives it back.
        const int fullHeight = w().rtfDoc->height();
        FindBar* bar = aids().findBar();
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(bar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), bar->textBox());
        // The bar lies under the document, above the status bar; the document gives it room.
        QVERIFY(w().rtfDoc->height() < fullHeight);
        QVERIFY(bar->mapTo(&w(), QPoint(0, 0)).y() >=
                w().rtfDoc->mapTo(&w(), QPoint(0, 0)).y() + w().rtfDoc->height());
        QVERIFY(bar->mapTo(&w(), QPoint(0, bar->height())).y() <=
                w().sbar->mapTo(&w(), QPoint()).y());

        const QString text = w().rtfDoc->toPlainText();
        // The expected count comes from the viewer's own text, case-insensitively, so the test
        // does not depend on how often the sample says "water".
        const int total = static_cast<int>(text.count(u"water"_s, Qt::CaseInsensitive));
        QTest::keyClicks(bar->textBox(), u"water"_s);
        QCOMPARE(bar->countText(), u"1 of %1"_s.arg(total));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        // F3 moves to the next match. Two Shift+F3 from match 2 go to 1 and then wrap to the last;
        // with 5 matches that is 2, 1, 5, giving "5 of 5".
        QCOMPARE(bar->countText(), u"2 of %1"_s.arg(total));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(bar->countText(), u"%1 of %1"_s.arg(total));
        QCOMPARE(w().rtfDoc->textCursor().selectedText().toLower(), u"water"_s);
        // Another sheet in the same viewer (a recent one), the bar still open: its matches are
        // counted.
        const auto openRecent = [&](const QString& code) {
            // The entries are read only after aboutToShow, as they are filled when the menu is
            // about to show.
            emit aids().recentMenu()->aboutToShow();
            for (QAction* entry : aids().recentMenu()->actions()) {
                if (entry->text().startsWith(code)) {
                    entry->trigger();
                    return;
                }
            }
            QFAIL("no such recent document");
        };
        openRecent(u"KL9100"_s);
        QVERIFY(bar->isVisible());
        QVERIFY(w().rtfDoc->toPlainText().contains(u"ABSCHNITT"_s));
        const int german =
            static_cast<int>(w().rtfDoc->toPlainText().count(u"water"_s, Qt::CaseInsensitive));
        // The German sheet may have no "water" at all; then the bar reads "No matches" instead of
        // a count.
        QCOMPARE(bar->countText(), german ? u"1 of %1"_s.arg(german) : u"No matches"_s);
        openRecent(u"AC1001"_s);
        // Back on AC1001 the count starts again at the first match.
        QCOMPARE(bar->countText(), u"1 of %1"_s.arg(total));
        // F3 also works from the document itself.
        w().rtfDoc->setFocus();
        QTest::keyClick(w().rtfDoc, Qt::Key_F3);
        QCOMPARE(bar->countText(), u"2 of %1"_s.arg(total));
        // Esc there closes the bar and the document gets its room back.
        QTest::keyClick(w().rtfDoc, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(w().rtfDoc->height(), fullHeight);
        QVERIFY(w().rtfDoc->hasFocus());
        // No extra selections are left, so closing the bar clears the highlighted matches.
        QVERIFY(w().rtfDoc->extraSelections().isEmpty());
    }

    void findInTheWebSheet() {
        openHtml(u"AC1001"_s, u"HTML"_s);
        FindBar* bar = aids().findBar();
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(bar->isVisible());
        QTest::keyClicks(bar->textBox(), u"SECTION"_s);
        // Web matches are counted asynchronously, hence the retries; the HTML sample has 16 hits
        // for "SECTION".
        QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), u"1 of 16"_s, 10000);
        QTest::keyClick(bar->textBox(), Qt::Key_Return);
        // Return and Shift+Return in the box step next and previous. As in the RTF sheet, two
        // steps back from 2 wrap to 16.
        QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), u"2 of 16"_s, 10000);
        QTest::keyClick(bar->textBox(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(bar->textBox(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), u"16 of 16"_s, 10000);
        QTest::mouseClick(bar->matchCaseBox(), Qt::LeftButton);
        bar->textBox()->setText(u"section"_s);
        // With match case on, lower-case "section" finds none in the upper-case headings.
        QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), u"No matches"_s, 10000);
        QTest::keyClick(bar->textBox(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        // Focus may land on the view itself or on its focus proxy, so either counts.
        QTRY_VERIFY(w().wbDoc->view()->hasFocus() || w().wbDoc->view()->focusProxy()->hasFocus());
    }

    void sectionListAndAltKeys() {
        QComboBox* list = aids().sectionList();
        QCOMPARE(list->accessibleName(), u"Go to section"_s);
        // With no sheet shown, there is nothing to jump to.
        QVERIFY(!list->isEnabled());
        // The list comes after the toolbar's buttons.
        const QList<QAction*> actions = w().tbar->actions();
        // The section list's action is second to last, after the help button.
        QVERIFY(actions.indexOf(w().button(u"help"_s)) <
                actions.indexOf(w().tbar->actions().at(actions.size() - 2)));
        QCOMPARE(w().tbar->widgetForAction(actions.at(actions.size() - 2)), list);

        openRtf(u"KL9100"_s, u"SDS"_s);
        QVERIFY(list->isEnabled());
        // The German sheet has 16 section headings. Alt+4 selects item 3 (counting from 0), the
        // fourth heading, in the document.
        QCOMPARE(list->count(), 16);
        QCOMPARE(list->itemText(3), u"ABSCHNITT 4: Erste-Hilfe-Maßnahmen"_s);
        QTest::keySequence(&w(), QKeySequence(Qt::ALT | Qt::Key_4));
        QCOMPARE(w().rtfDoc->textCursor().selectedText(), u"ABSCHNITT 4: Erste-Hilfe-Maßnahmen"_s);
        QTRY_VERIFY(w().rtfDoc->hasFocus());
        // Choosing from the list, with the keyboard.
        list->setFocus();
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        // Model row 7 is the eighth heading.
        list->view()->setCurrentIndex(list->model()->index(7, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_COMPARE(w().rtfDoc->textCursor().selectedText(),
                     u"ABSCHNITT 8: Begrenzung und Überwachung der Exposition/"
                     u"Persönliche Schutzausrüstungen"_s);
        // The offscreen platform leaves the closed popup active; the desktop gives it back.
        w().activateWindow();
        // Without this, the keys below would go to the popup instead of the window.
        QVERIFY(QTest::qWaitForWindowActive(&w()));

        // A sheet without sections: the list is there but disabled; Alt+4 does nothing.
        openRtf(u"NOTE01"_s, u"SDS"_s);
        QCOMPARE(list->count(), 0);
        QVERIFY(!list->isEnabled());
        // Alt+4 on a sheet without sections must leave the cursor where it was.
        const int position = w().rtfDoc->textCursor().position();
        QTest::keySequence(&w(), QKeySequence(Qt::ALT | Qt::Key_4));
        QCOMPARE(w().rtfDoc->textCursor().position(), position);

        // The web sheet's sections.
        openHtml(u"AC1001"_s, u"HTML"_s);
        // Web sections arrive after the load, hence the retry.
        QTRY_COMPARE(list->count(), 16);
        QVERIFY(list->isEnabled());
        QTest::keySequence(&w(), QKeySequence(Qt::ALT | Qt::Key_5));
        QTRY_VERIFY(w().wbDoc->view()->hasFocus() || w().wbDoc->view()->focusProxy()->hasFocus());

        // With the sheet shown the list and the menu are in the keyboard's round.
        QCOMPARE(list->focusPolicy(), Qt::StrongFocus);
        // With a sheet shown, Tab reaches the recent button but a click does not take focus, while
        // the section list takes both.
        QCOMPARE(aids().recentButton()->focusPolicy(), Qt::TabFocus);

        // No sheet shown: nothing to go to, and the search panel's round is its own.
        w().button(u"open"_s)->trigger();
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
        QCOMPARE(aids().recentButton()->focusPolicy(), Qt::NoFocus);
    }

    void zoomKeysKeptInSettings() {
        // Zoom keys do nothing before a sheet is open, so the level stays at 100.
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_Equal));  // no sheet: nothing
        QCOMPARE(aids().zoom().level(), 100);
        openRtf(u"AC1001"_s, u"SDS"_s);
        // Ctrl+= and Ctrl++ each step up: two steps from 100 give 125, and the one Ctrl+- below
        // goes from 125 to 110. Each change is written to the settings right away.
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_Equal));
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(w().rtfDoc->zoom(), 125);
        QVERIFY(settingsText().contains(u"Zoom=125"_s));
        // The settings also hold the catalogue's home folder, with a trailing slash.
        QVERIFY(settingsText().contains(u"HomeFolder="_s + catalogue_->home() + u'/'));
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        QCOMPARE(w().rtfDoc->zoom(), 110);
        // The next run starts at the kept level.
        delete program_;
        startProgram();
        QCOMPARE(w().rtfDoc->zoom(), 110);
        QCOMPARE(w().wbDoc->zoom(), 110);
        openRtf(u"AC1001"_s, u"SDS"_s);
        QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(w().rtfDoc->zoom(), 100);
        QVERIFY(settingsText().contains(u"Zoom=100"_s));
    }

    void recentDocuments() {
        QToolButton* button = aids().recentButton();
        QCOMPARE(button->accessibleName(), u"Recent documents"_s);
        // Lists the menu's entries as shown, marking disabled ones with " [off]".
        const auto entries = [&] {
            emit aids().recentMenu()->aboutToShow();
            QStringList texts;
            for (QAction* a : aids().recentMenu()->actions()) {
                texts.append(a->text() + (a->isEnabled() ? u""_s : u" [off]"_s));
            }
            return texts;
        };
        QCOMPARE(entries(), QStringList{u"No recent documents [off]"_s});
        openRtf(u"AC1001"_s, u"SDS"_s);
        openRtf(u"KL9100"_s, u"SDS"_s);
        // Opening AC1001 again moves it to the top instead of adding it twice. The "&" in KL9100's
        // name is doubled in the action text so it shows as a literal "&" rather than marking a
        // shortcut key.
        openRtf(u"AC1001"_s, u"SDS"_s);
        QCOMPARE(entries(), (QStringList{u"AC1001 - Acriclean Surface Degreaser (EN)"_s,
                                         u"KL9100 - Klärwerk Drain Opener && Co (DE)"_s}));

        // Choosing one opens it as a double-click on its row would.
        w().button(u"open"_s)->trigger();
        // The grid is cleared so the reopening cannot come from the grid rows.
        grid()->Clear();
        // Entry 1 is KL9100; after it opens it becomes the first entry.
        aids().recentMenu()->actions().at(1)->trigger();
        QVERIFY(w().rtfDoc->isVisible());
        QVERIFY(!w().picSearch->isVisible());
        QCOMPARE(w().statusText(), u"Idle"_s);
        QVERIFY(w().rtfDoc->toPlainText().contains(u"ABSCHNITT 4"_s));
        QCOMPARE(aids().sectionList()->count(), 16);
        QCOMPARE(entries().first(), u"KL9100 - Klärwerk Drain Opener && Co (DE)"_s);

        // A document that did not open is not noted: a cancelled prompt, a file gone.
        openRow(u"VX2400"_s, u"SDS"_s);
        // VX2400 is on volume 2, so opening it shows a prompt.
        QCOMPARE(desktop_->shown.last().kind, u"prompt"_s);
        QFile::remove(catalogue_->home() + u"/1/SDS/NOTE01-EN-SDS-GHS-01.rtf"_s);
        openRow(u"NOTE01"_s, u"SDS"_s);
        QVERIFY(desktop_->messages().last().endsWith(u" cannot be located."_s));
        // Neither VX2400 nor the missing NOTE01 was added: still two entries.
        QCOMPARE(entries().size(), 2);

        // Volume 2 opened from a picked folder; choosing it again brings the prompt again.
        catalogue_->write(u"vol2/SDS/VX2400-EN-SDS-GHS-01.rtf"_s,
                          sampleBytes(u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s));
        desktop_->answers.push_back(Desktop::Answer::No);
        desktop_->folders.push_back(catalogue_->home() + u"/vol2"_s);
        openRtf(u"VX2400"_s, u"SDS"_s);
        // AC1001's file is removed only after it was noted, so choosing its entry later finds it
        // gone.
        QFile::remove(catalogue_->home() + u"/1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s);
        // Clearing the desktop means only the dialogs from the next trigger are counted.
        desktop_->clear();
        emit aids().recentMenu()->aboutToShow();
        const QList<QAction*> list = aids().recentMenu()->actions();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.first()->text(), u"VX2400 - Second volume (EN)"_s);
        list.first()->trigger();
        QCOMPARE(desktop_->shown.size(), 1);
        QCOMPARE(desktop_->shown.first().kind, u"prompt"_s);
        // The prompt names volume 2 again, since the entry keeps the document and not the picked
        // folder.
        QVERIFY(desktop_->shown.first().text.contains(u'2'));
        // A file gone since brings the missing-file message.
        desktop_->clear();
        list.at(2)->trigger();  // AC1001
        QCOMPARE(desktop_->messages(),
                 QStringList{u"The file "_s + catalogue_->home() +
                             u"/1/SDS/AC1001-EN-SDS-GHS-01.rtf cannot be located."_s});

        // Kept between runs; shown for their own catalogue only.
        delete program_;
        startProgram();
        QCOMPARE(entries().size(), 3);
        // Making another TempCatalogue points the home folder at it, so the kept entries belong to
        // a different catalogue and are hidden. Setting the old home folder back shows them again.
        test::TempCatalogue other;  // the home folder now names another catalogue
        QCOMPARE(entries(), QStringList{u"No recent documents [off]"_s});
        test::TempCatalogue::setHomeFolder(catalogue_->home() + u'/');
        QCOMPARE(entries().size(), 3);
    }

    void gridContextMenu() {
        search(QString());  // every document
        // More than two rows means the header plus at least two documents, so grid row 2 exists.
        QVERIFY(grid()->Rows() > 2);
        ResultsGrid* grid = this->grid();
        QMenu* menu = aids().gridMenu();
        // Model row 1 is grid row 2.
        const QRect second = grid->visualRect(grid->model()->index(1, 1));
        // A right click on a row makes it current and brings the menu.
        QContextMenuEvent click(QContextMenuEvent::Mouse, second.center(),
                                grid->viewport()->mapToGlobal(second.center()));
        // The right press makes the row current before the context menu event brings the menu.
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, second.center());
        QApplication::sendEvent(grid->viewport(), &click);
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (QAction* a : menu->actions()) {
            texts.append(a->text());
        }
        QCOMPARE(texts, (QStringList{u"Open"_s, u"Copy"_s, u"Save list as CSV\u2026"_s,
                                     u"Print list\u2026"_s}));
        QCOMPARE(grid->Row(), 2);
        // Copy with the keyboard, in the menu.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        // From no active item, the first Down lands on Open and the second on Copy.
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        // The copied row is columns 1, 2, 3 and 5 split by tabs, ending in a newline; the path in
        // column 4 is left out.
        const QString row2 = grid->TextMatrix(2, 1) + u'\t' + grid->TextMatrix(2, 2) + u'\t' +
                             grid->TextMatrix(2, 3) + u'\t' + grid->TextMatrix(2, 5) + u'\n';
        QCOMPARE(QApplication::clipboard()->text(), row2);

        // The Menu key brings it at the current row.
        grid->setFocus();
        // A keyboard context event has no position of its own, so the menu goes to the current
        // row. The check accepts either a menu covering the row's centre or one starting at most 2
        // pixels above the row's top.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(grid, &key);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->geometry().contains(grid->viewport()->mapToGlobal(second.center())) ||
                menu->geometry().top() >= grid->viewport()->mapToGlobal(second.topLeft()).y() - 2);
        menu->hide();
        // So do the Menu key and Shift+F10 themselves.
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
            QTest::keyClick(grid, key.key(), key.keyboardModifiers());
            QTRY_VERIFY(menu->isVisible());
            menu->hide();
        }

        // Save list as CSV.
        QTemporaryDir folder;
        const QString csv = folder.filePath(u"inventory.csv"_s);
        // The queued path is what the scripted save dialog answers.
        desktop_->saveFiles.push_back(csv);
        menu->actions().at(2)->trigger();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file starts with a UTF-8 BOM and ends lines with CR LF. Splitting on LF gives a
        // header, one line per document and an empty piece after the last CR LF. With 5 documents,
        // Rows() is 6 and there are 7 pieces.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.first(),
                 QByteArray("\xEF\xBB\xBFProduct,Product SKU,Product Name,Language\r"));
        QCOMPARE(lines.size(), grid->Rows() + 1);  // header, rows, and after the last CR LF
        // A file that cannot be written is reported.
        desktop_->saveFiles.push_back(folder.filePath(u"missing/folder/x.csv"_s));
        menu->actions().at(2)->trigger();
        QCOMPARE(desktop_->messages().size(), 1);
        QVERIFY(desktop_->messages().first().startsWith(u"The list could not be saved in "_s));
        // Cancelled: nothing.
        menu->actions().at(2)->trigger();
        QCOMPARE(desktop_->messages().size(), 1);

        // Print list.
        const QString pdf = folder.filePath(u"list.pdf"_s);
        desktop_->printToPdf.push_back(pdf);
        // The printed list goes into the queued PDF, and its text is checked for the header and a
        // product name.
        menu->actions().at(3)->trigger();
        const QString printed = pdfText(pdf);
        QVERIFY2(printed.contains(u"Product Name"_s), qPrintable(printed));
        QVERIFY2(printed.contains(u"Klärwerk Drain Opener & Co"_s), qPrintable(printed));

        // Open, as a double-click.
        menu->actions().at(0)->trigger();
        QVERIFY(w().rtfDoc->isVisible() || w().wbDoc->isVisible());
        QVERIFY(!w().picSearch->isVisible());
    }
};

ORVANE_TEST_MAIN(TestReadingAids)
#include "test_reading_aids.moc"
