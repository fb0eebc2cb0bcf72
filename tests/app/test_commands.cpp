/*
 * Drives the main window's search panel, links, result grid, toolbar buttons and pointer with
 * simulated mouse and keyboard input, and checks what each command shows or opens. Each test
 * starts from init, which writes a small catalogue of three index records and one document file,
 * starts the Program and waits until the status reads Idle; cleanup tears it all down, so no test
 * sees another's state. The scripted desktop records the files opened, the dialogs shown and the
 * messages raised, and supplies the folders a folder pick returns, so tests read side effects from
 * it.
 */
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "PanelParts.h"
#include "app/Commands.h"
#include "app/LineControl.h"
#include "app/MainWindow.h"
#include "app/Pointer.h"
#include "app/Program.h"
#include "display/RtfViewer.h"
#include "platform/SettingsStore.h"
#include "search/ui/ResultsGrid.h"
#include "support/Catalogue.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Language, format and subformat sections; French is the language the search in
// searchNowThenClearSearch picks by its display name.
const QByteArray kParameters =
    "<LANGUAGE>\nEN|English\nFR|French\n</LANGUAGE>\n<FORMAT>\nSDS|Safety data sheet\n"
    "</FORMAT>\n<SUBFORMAT>\nGHS|Global\n</SUBFORMAT>\n";
// Fields in order are code, name, path, language, type, volume and SKU. AC1 and AC3 share the code
// prefix AC, and Acid and Acetone share the name prefix Ac, so either box finds 2 documents; BX2
// alone is French.
const QByteArray kIndex =
    "AC1;::;Acid;::;docs\\a-SDS-GHS-1.pdf;::;EN;::;PDF;::;1;::;S1;::;\n"
    "BX2;::;Base;::;docs\\b-SDS-GHS-2.pdf;::;FR;::;PDF;::;1;::;S2;::;\n"
    "AC3;::;Acetone;::;docs\\c-SDS-GHS-3.pdf;::;EN;::;PDF;::;1;::;S3;::;\n";

// The view link's text colour is its enabled state: blue when a grid row can be opened, grey when
// it cannot.
QColor viewLinkColour(MainWindow& w) {
    return test::panel(w).lblView->palette().color(QPalette::WindowText);
}

}  // namespace

class TestCommands : public QObject {
    Q_OBJECT

    test::TempCatalogue* catalogue_ = nullptr;
    // Created in init and deleted in cleanup, so every test runs against a fresh program, desktop
    // and catalogue.
    test::ScriptedDesktop* desktop_ = nullptr;
    Program* program_ = nullptr;

    MainWindow& w() { return program_->window(); }

private slots:
    // The catalogue files are written before start so the program finds them when it loads.
    void init() {
        catalogue_ = new test::TempCatalogue;
        catalogue_->writeParameters(kParameters);
        catalogue_->writeIndex(kIndex);
        catalogue_->write(u"1/docs/a-SDS-GHS-1.pdf"_s, "%PDF-1.4\n");
        desktop_ = new test::ScriptedDesktop;
        program_ = new Program;
        program_->start();
        // Loading can finish after start returns, so the test waits up to 5000 ms for Idle before
        // touching the window.
        QTRY_COMPARE_WITH_TIMEOUT(w().statusText(), u"Idle"_s, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&w()));
    }
    // The program is deleted first, while the desktop and catalogue it used still exist.
    void cleanup() {
        delete program_;
        delete desktop_;
        delete catalogue_;
        // Resets the pointer so a hand left by one test cannot fail the not-hand checks at the
        // start of the next.
        Pointer::setDefault();
    }

    void enterSearchesFromCodeAndNameOnly_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("searches");
        QTest::newRow("product code") << u"txtProd"_s << true;
        QTest::newRow("product name") << u"txtProdName"_s << true;
        // Return in the SKU box starts no search, so the message keeps its initial text and the
        // view link stays grey.
        QTest::newRow("SKU") << u"txtProdSKU"_s << false;
    }
    void enterSearchesFromCodeAndNameOnly() {
        QFETCH(QString, box);
        QFETCH(bool, searches);
        auto* edit = w().findChild<QLineEdit*>(box);
        edit->setFocus();
        // The name is typed in lower case to show the name match ignores case: ac still finds Acid
        // and Acetone.
        QTest::keyClicks(edit, box == u"txtProdName" ? u"ac"_s : u"AC"_s);
        QTest::keyClick(edit, Qt::Key_Return);
        if (searches) {
            QCOMPARE(test::panel(w()).lblMsg->text(), u"Search found 2 documents"_s);
            QCOMPARE(viewLinkColour(w()), colours::Blue);
            QCOMPARE(test::panel(w()).Line4->colour(), colours::Blue);
        } else {
            QCOMPARE(test::panel(w()).lblMsg->text(), u"Searching..."_s);
            QCOMPARE(viewLinkColour(w()), colours::Grey);
        }
        // The box keeps the text exactly as typed after the search.
        QCOMPARE(edit->text(), box == u"txtProdName" ? u"ac"_s : u"AC"_s);
    }

    // Code BX, SKU prefix S and French together leave only BX2, which lands in row 1, column 1;
    // row 0 holds the headers.
    void searchNowThenClearSearch() {
        test::panel(w()).txtProd->setText(u"BX"_s);
        test::panel(w()).txtProdSKU->setText(u"S"_s);
        test::panel(w()).cboLang->setEditText(u"French"_s);
        QTest::mouseClick(test::panel(w()).lblRun, Qt::LeftButton);
        QCOMPARE(test::panel(w()).lblMsg->text(), u"Search found 1 documents"_s);
        QCOMPARE(test::panel(w()).hgDocs->TextMatrix(1, 1), u"BX2"_s);

        QTest::mouseClick(test::panel(w()).lblClear, Qt::LeftButton);
        QCOMPARE(test::panel(w()).txtProd->text(), QString());
        QCOMPARE(test::panel(w()).txtProdSKU->text(), QString());
        QCOMPARE(test::panel(w()).cboLang->currentText(), u"<All>"_s);
        QCOMPARE(test::panel(w()).hgDocs->TextMatrix(1, 1), QString());
        QCOMPARE(test::panel(w()).hgDocs->TextMatrix(0, 1),
                 QString());  // headers gone until the next search
        QCOMPARE(viewLinkColour(w()), colours::Grey);
        QCOMPARE(test::panel(w()).lblMsg->text(),
                 u"Search found 1 documents"_s);  // the message stays
        QCOMPARE(w().statusText(), u"Idle"_s);
    }

    // The view link is blue only while the grid holds the focus or a row has just been clicked.
    void viewLinkFollowsTheGridFocus() {
        QTest::mouseClick(test::panel(w()).lblRun, Qt::LeftButton);
        QCOMPARE(viewLinkColour(w()), colours::Blue);
        test::panel(w()).hgDocs->setFocus();
        test::panel(w()).txtProd->setFocus();  // the grid loses the focus
        QTRY_COMPARE(viewLinkColour(w()), colours::Grey);

        // Grey: a click on the link opens nothing.
        QTest::mouseClick(test::panel(w()).lblView, Qt::LeftButton);
        QVERIFY(desktop_->opened.isEmpty());

        // A click on a data row turns it blue without sorting; then the link opens the row.
        const QString before = test::panel(w()).lblMsg->text();
        // Clicking a cell rather than the header selects a row without re-sorting, so the message
        // must not change.
        const QRect cell =
            test::panel(w()).hgDocs->visualRect(test::panel(w()).hgDocs->model()->index(0, 1));
        QTest::mouseClick(test::panel(w()).hgDocs->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(viewLinkColour(w()), colours::Blue);
        QCOMPARE(test::panel(w()).lblMsg->text(), before);
        QTest::mouseClick(test::panel(w()).lblView, Qt::LeftButton);
        // The opened path is the catalogue home, then the record's volume 1 as a folder, then its
        // path with the backslash turned into a slash.
        QCOMPARE(desktop_->opened, QStringList{catalogue_->home() + u"/1/docs/a-SDS-GHS-1.pdf"_s});
        // Opening a document hides the search panel.
        QVERIFY(!w().picSearch->isVisible());
        QCOMPARE(w().statusText(), u"Idle"_s);
    }

    void enterInTheGridOpensTheCurrentRow() {
        QTest::mouseClick(test::panel(w()).lblRun, Qt::LeftButton);
        test::panel(w()).hgDocs->setFocus();
        QTest::keyClick(test::panel(w()).hgDocs, Qt::Key_Return);
        // Return in a filled grid opens exactly one document, the current row's.
        QCOMPARE(desktop_->opened.size(), 1);
    }

    void headerClickSorts() {
        QTest::mouseClick(test::panel(w()).lblRun, Qt::LeftButton);
        QHeaderView* header = test::panel(w()).hgDocs->horizontalHeader();
        // The header is clicked at the middle of section 1, in viewport coordinates, which is the
        // Product column.
        const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        // The first click sorts descending, so BX2 comes before AC3 and AC1; the second click
        // reverses to ascending and AC1 returns to the top.
        QCOMPARE(test::panel(w()).lblMsg->text(), u"Sorted Descending by Product"_s);
        QCOMPARE(test::panel(w()).hgDocs->TextMatrix(1, 1), u"BX2"_s);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCOMPARE(test::panel(w()).lblMsg->text(), u"Sorted Ascending by Product"_s);
        QCOMPARE(test::panel(w()).hgDocs->TextMatrix(1, 1), u"AC1"_s);
    }

    void focusedLinksWorkFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }
    // Space and Return on a link that has the tab focus act like a mouse click on it.
    void focusedLinksWorkFromTheKeyboard() {
        QFETCH(int, key);
        test::panel(w()).txtProd->setText(u"BX"_s);
        test::panel(w()).lblRun->setFocus(Qt::TabFocusReason);
        QVERIFY(test::panel(w()).lblRun->hasFocus());
        QTest::keyClick(test::panel(w()).lblRun, Qt::Key(key));
        QCOMPARE(test::panel(w()).lblMsg->text(), u"Search found 1 documents"_s);

        test::panel(w()).lblClear->setFocus(Qt::TabFocusReason);
        QTest::keyClick(test::panel(w()).lblClear, Qt::Key(key));
        QCOMPARE(test::panel(w()).txtProd->text(), QString());
        QCOMPARE(viewLinkColour(w()), colours::Grey);

        // The grey view link does nothing from the keyboard either.
        test::panel(w()).lblView->setFocus(Qt::TabFocusReason);
        QTest::keyClick(test::panel(w()).lblView, Qt::Key(key));
        QVERIFY(desktop_->opened.isEmpty());
        QVERIFY(w().picSearch->isVisible());
    }

    // Close hides both the search panel and the document view; open brings back the search panel
    // without showing any dialog.
    void closeAndOpen() {
        program_->commands().tbar_ButtonClick(u"close"_s);
        QVERIFY(!w().picSearch->isVisible());
        QVERIFY(!w().rtfDoc->isVisible());
        program_->commands().tbar_ButtonClick(u"open"_s);
        QVERIFY(w().picSearch->isVisible());
        QCOMPARE(w().statusText(), u"Idle"_s);
        QVERIFY(desktop_->shown.isEmpty());
    }

    void keysAreExact_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("other case") << u"Exit"_s;
        QTest::newRow("unknown") << u"mail"_s;
        QTest::newRow("empty") << QString();
    }
    // Button keys are matched exactly and case-sensitively: a different case, an unknown key and
    // an empty key all give the same unknown-button message and leave the window open.
    void keysAreExact() {
        QFETCH(QString, key);
        program_->commands().tbar_ButtonClick(key);
        QCOMPARE(desktop_->messages(), QStringList{u"unknown button"_s});
        QVERIFY(w().isVisible());
    }

    void exitEndsTheEventLoop() {
        QEventLoop loop;
        // The button is triggered from inside the running loop, so its exit ends this loop.
        QTimer::singleShot(0, this, [this] { w().button(u"exit"_s)->trigger(); });
        QTimer guard;
        guard.setSingleShot(true);
        // If exit never ends the loop, the guard ends it with 1 after 5000 ms, so the test fails
        // instead of hanging.
        connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        guard.start(5000);
        QCOMPARE(loop.exec(), 0);
    }

    void setHomeSavesThePickedFolder() {
        const QString before = SettingsStore().read(u"Settings"_s, u"HomeFolder"_s).value();
        // An empty folder from the picker is a cancelled dialog: the stored home folder must stay
        // unchanged.
        desktop_->folders = {QString()};  // cancelled
        w().button(u"sethome"_s)->trigger();
        QCOMPARE(SettingsStore().read(u"Settings"_s, u"HomeFolder"_s).value(), before);
        QCOMPARE(desktop_->shown.back().title, u"Select Document folder"_s);

        desktop_->folders = {u"/srv/catalogue"_s};
        w().button(u"sethome"_s)->trigger();
        // A picked folder is stored with a trailing slash: /srv/catalogue becomes /srv/catalogue/.
        QCOMPARE(SettingsStore().read(u"Settings"_s, u"HomeFolder"_s).value(),
                 u"/srv/catalogue/"_s);
        QVERIFY(desktop_->messages().isEmpty());
    }

    void setHomeThatCannotBeSavedIsReported() {
        QTemporaryDir dir;
        const QString blocked = test::writeFile(dir.path(), u"blocked"_s, "a file");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        // Pointing the settings location at a plain file makes the save fail; the variable is
        // restored right after so later tests write settings normally.
        qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
        desktop_->folders = {u"/srv/catalogue"_s};
        w().button(u"sethome"_s)->trigger();
        qputenv("XDG_CONFIG_HOME", config);
        // The message is the form the failure is reported in, naming the button handler.
        QCOMPARE(desktop_->messages(),
                 QStringList{u"75 in  tbar_ButtonClick  Path/File access error 174"_s});
    }

    // A double-click on a link does what one click does: the grid is filled or emptied once.
    void doubleClickOnALinkActsOnce_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("Search Now") << u"lblRun"_s;
        QTest::newRow("Clear Search") << u"lblClear"_s;
    }
    void doubleClickOnALinkActsOnce() {
        QFETCH(QString, link);
        test::panel(w()).txtProd->setText(u"AC"_s);
        QTest::mouseClick(test::panel(w()).lblRun, Qt::LeftButton);
        auto* label = w().findChild<QLabel*>(link);
        // Through the window system, which makes the second press a double-click.
        QWindow* window = w().windowHandle();
        const QPoint centre = label->mapTo(&w(), label->rect().center());
        int changes = 0;
        const QAbstractItemModel* model = test::panel(w()).hgDocs->model();
        // Model resets and data changes both count as one change each, whichever way the grid is
        // refilled or emptied.
        connect(model, &QAbstractItemModel::modelReset, this, [&changes] { ++changes; });
        connect(model, &QAbstractItemModel::dataChanged, this, [&changes] { ++changes; });

        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        // One plain click sets the baseline that the double-click and the next single click must
        // each match.
        const int once = changes;
        QVERIFY(once > 0);
        changes = 0;
        QTest::mouseDClick(window, Qt::LeftButton, {}, centre);
        QCOMPARE(changes, once);
        // The next click acts again.
        changes = 0;
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        QCOMPARE(changes, once);
        // The lambdas hold the local counter by reference, and the model lives on until cleanup,
        // so they must be disconnected before this slot returns.
        disconnect(model, nullptr, this, nullptr);
    }

    // Over the text boxes and the lists the pointer stays as it was, also when it was the
    // default pointer.
    void pointerStaysOverTheTextBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("product code") << u"txtProd"_s;
        QTest::newRow("product SKU") << u"txtProdSKU"_s;
        QTest::newRow("product name") << u"txtProdName"_s;
        QTest::newRow("language list") << u"cboLang"_s;
        QTest::newRow("subformat list") << u"cboSubformat"_s;
    }
    void pointerStaysOverTheTextBoxes() {
        QFETCH(QString, box);
        auto* edit = w().findChild<QWidget*>(box);
        // The panel background sets the default pointer first, so the check below covers the case
        // where the default pointer was already in place.
        QTest::mouseMove(w().picSearch, QPoint(5, 5));
        QTRY_VERIFY(!Pointer::isHand());
        // Two moves over the box give it both an enter and a move event before the check.
        QTest::mouseMove(edit, QPoint(3, 3));
        QTest::mouseMove(edit, edit->rect().center());
        // The short wait lets any pointer change the moves caused take effect before the check.
        QTest::qWait(20);
        QVERIFY(!Pointer::isHand());
    }

    void pointerFollowsTheMouse() {
        QVERIFY(!Pointer::isHand());
        QTest::mouseMove(test::panel(w()).lblRun, test::panel(w()).lblRun->rect().center());
        // A blue link sets the hand pointer; later steps check which widgets keep or replace it.
        QTRY_VERIFY(Pointer::isHand());
        // Over a text box the pointer stays as it was last set.
        QTest::mouseMove(test::panel(w()).txtProd, test::panel(w()).txtProd->rect().center());
        QTest::qWait(20);
        QVERIFY(Pointer::isHand());
        // The search panel's own background sets the default pointer.
        QTest::mouseMove(w().picSearch, QPoint(5, 5));
        QTRY_VERIFY(!Pointer::isHand());
        // The grey view link leaves the pointer as it is.
        QTest::mouseMove(test::panel(w()).lblView, test::panel(w()).lblView->rect().center());
        QTest::qWait(20);
        QVERIFY(!Pointer::isHand());
        // Over a filled grid's rows the pointer becomes a hand again.
        QTest::mouseMove(test::panel(w()).hgDocs->viewport(), QPoint(10, 10));
        QTRY_VERIFY(Pointer::isHand());
    }
};

ORVANE_TEST_MAIN(TestCommands)
#include "test_commands.moc"
