/*
 * These tests start the program against a temporary catalogue with a scripted desktop and check
 * what start-up does. They cover a normal start, a missing parameter or index file, a bad index
 * record, and start-up not running again when the window is shown a second time. Each test writes
 * its catalogue files first, then builds Started. Started hooks status changes and desktop
 * messages before calling start() and waits for "Idle". The assertions then read the recorded
 * statuses, the messages, the search panel's lists and the loaded index.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>

#include "PanelParts.h"
#include "app/LineControl.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/StatusBar.h"
#include "catalogue/DocumentIndex.h"
#include "search/ui/ResultsGrid.h"
#include "support/Catalogue.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Lines end in LF only. \xE7 is expected to show as "ç" in the language list. GHS has an empty
// description.
const QByteArray kParameters =
    "<LANGUAGE>\nEN|English\nFR|Fran\xE7"
    "ais\n</LANGUAGE>\n<FORMAT>\nSDS|Safety data sheet\n"
    "</FORMAT>\n<SUBFORMAT>\nGHS|\n</SUBFORMAT>\n";
// Two records: an RTF on volume 1 and a PDF on volume 2.
const QByteArray kIndex =
    "AC1;::;Acid;::;a-SDS-GHS-1.rtf;::;EN;::;RTF;::;1;::;S1;::;\n"
    "BX2;::;Base;::;b-SDS-GHS-2.pdf;::;FR;::;PDF;::;2;::;S2;::;\n";

// Starts the program and waits until its start-up has finished; records every status text.
struct Started {
    // Both hooks are set before start(), so even the first status, "Idle...", and messages sent
    // during start-up are recorded.
    explicit Started(test::ScriptedDesktop& desktop) {
        QObject::connect(program.window().sbar, &StatusBar::statusTextChanged,
                         [this](const QString& text) { statuses.append(text); });
        desktop.onMessage = [this](const QString&) {
            // Records, for each message, whether the search panel was already visible.
            panelVisibleAtMessages.append(program.window().picSearch->isVisible());
        };
        program.start();
        QTRY_VERIFY_WITH_TIMEOUT(program.window().statusText() == u"Idle"_s, 5000);
    }
    Program program;
    QStringList statuses;
    QList<bool> panelVisibleAtMessages;
};

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void normalStart() {
        test::TempCatalogue catalogue;
        catalogue.writeParameters(kParameters);
        catalogue.writeIndex(kIndex);
        test::ScriptedDesktop desktop;
        Started started(desktop);
        MainWindow& w = started.program.window();

        QCOMPARE(desktop.shown.size(), 0);
        QCOMPARE(started.statuses,
                 (QStringList{u"Idle..."_s, u"Loading index data...please wait."_s,
                              u"Searching..."_s, u"Idle"_s}));
        QCOMPARE(test::panel(w).lblMsg->text(), u"Searching..."_s);
        QVERIFY(w.isMaximized());
        QVERIFY(w.picSearch->isVisible());
        for (QComboBox* list :
             {test::panel(w).cboLang, test::panel(w).cboFormat, test::panel(w).cboSubformat}) {
            QCOMPARE(list->currentText(), u"<All>"_s);
        }
        // Item 0 is "<All>" and item 1 is English, so French is item 2.
        QCOMPARE(test::panel(w).cboLang->itemText(2), u"Fran\u00E7ais"_s);
        QCOMPARE(test::panel(w).cboSubformat->itemText(1),
                 u"GHS"_s);  // an empty description shows the code
        QCOMPARE(test::panel(w).lblView->palette().color(QPalette::WindowText), colours::Grey);
        QCOMPARE(test::panel(w).Line4->colour(), colours::Grey);
        QCOMPARE(test::panel(w).hgDocs->TextMatrix(0, 1), u"Product"_s);
        QCOMPARE(started.program.index().count(), 2);
    }

    void noParameterFile() {
        test::TempCatalogue catalogue;
        catalogue.writeIndex(kIndex);
        test::ScriptedDesktop desktop;
        Started started(desktop);
        MainWindow& w = started.program.window();

        QCOMPARE(desktop.messages(),
                 QStringList{u"Parameter file (norvaparams.txt) not found. Looking for it in "_s +
                             catalogue.home() +
                             u". The Application is not properly installed. Please locate the "
                             "file now."_s});
        // A missing parameter file leaves the lists empty but still loads both index records.
        QCOMPARE(started.program.index().count(), 2);  // the index still loads
        for (QComboBox* list :
             {test::panel(w).cboLang, test::panel(w).cboFormat, test::panel(w).cboSubformat}) {
            QCOMPARE(list->count(), 0);
            QCOMPARE(list->currentText(), QString());
        }
        QVERIFY(w.picSearch->isVisible());
    }

    void noIndexFile() {
        test::TempCatalogue catalogue;
        catalogue.writeParameters(kParameters);
        test::ScriptedDesktop desktop;
        Started started(desktop);
        MainWindow& w = started.program.window();

        QCOMPARE(desktop.messages(),
                 QStringList{u"Index file (norvaviewer.txt) not found. Looking for it in "_s +
                             catalogue.home() + u". The Application is not properly installed."_s});
        // The missing-index message comes before the search panel is shown.
        QCOMPARE(started.panelVisibleAtMessages, QList<bool>{false});
        QVERIFY(!started.program.index().isLoaded());
        QVERIFY(w.picSearch->isVisible());
        QCOMPARE(test::panel(w).cboLang->currentText(), u"<All>"_s);
        QCOMPARE(w.statusText(), u"Idle"_s);
    }

    void badIndexLineKeepsTheRecordsBeforeIt() {
        test::TempCatalogue catalogue;
        catalogue.writeParameters(kParameters);
        catalogue.writeIndex(
            kIndex + "CX3;::;Bad;::;c-SDS-GHS-3.rtf;::;EN;::;RTF;::;x;::;S3;::;\n" + kIndex);
        test::ScriptedDesktop desktop;
        Started started(desktop);
        QCOMPARE(desktop.messages(), QStringList{u"13 in  LoadRecs  Type mismatch 260"_s});
        QCOMPARE(started.program.index().count(), 3);
        QVERIFY(started.program.window().picSearch->isVisible());
    }

    void startUpRunsOnce() {
        test::TempCatalogue catalogue;
        catalogue.writeParameters(kParameters);
        catalogue.writeIndex(kIndex);
        test::ScriptedDesktop desktop;
        Started started(desktop);
        MainWindow& w = started.program.window();
        // Hiding and showing again fires another show. Start-up must not run a second time, which
        // would load the index twice and add the languages again beyond "<All>", EN and FR.
        w.hide();
        w.show();
        QTest::qWait(50);
        QCOMPARE(started.statuses.count(u"Loading index data...please wait."_s), 1);
        QCOMPARE(test::panel(w).cboLang->count(), 3);
    }
};

ORVANE_TEST_MAIN(TestStartUp)
#include "test_startup.moc"
