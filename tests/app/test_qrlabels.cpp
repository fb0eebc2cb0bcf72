// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// "Print QR labels…" in the results grid's menu, through the program's real window: the rows
// chosen with real clicks, the labels printed into a real PDF through the (scripted) print
// dialog, its pages rendered and their QR codes read back by a real reader (zbarimg).
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReadingAids.h"
#include "app/SearchPanel.h"
#include "catalogue/ServerUrl.h"
#include "platform/SettingsStore.h"
#include "search/ui/ResultsGrid.h"
#include "support/Catalogue.h"
#include "support/Pdf.h"
#include "support/PrintingDesktop.h"
#include "support/QrCodes.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Product codes a careless address would break: blanks around and inside, lower case, "&",
// "/", "%", quotes. R&D/7 has two documents; IGNORED is never chosen.
const QByteArray kIndex =
    "AC1001;::;Acriclean Surface Degreaser;::;SDS\\AC1001-EN.rtf;::;EN;::;RTF;::;1;::;10010;::;\r\n"
    "  ac 10  ;::;Lower case, blanks;::;SDS\\ac10-EN.rtf;::;EN;::;RTF;::;1;::;A10;::;\r\n"
    "R&D/7;::;Ampersand & slash;::;SDS\\RD7-EN.rtf;::;EN;::;RTF;::;1;::;RD7;::;\r\n"
    "R&D/7;::;Ampersand & slash;::;SDS\\RD7-DE.rtf;::;DE;::;RTF;::;1;::;RD7;::;\r\n"
    "50%;::;Per cent;::;SDS\\P50-EN.rtf;::;EN;::;RTF;::;1;::;P50;::;\r\n"
    "\"Q\"'s;::;Quotes \"double\" and 'single';::;SDS\\Q-EN.rtf;::;EN;::;RTF;::;1;::;Q;::;\r\n"
    "IGNORED;::;Not chosen;::;SDS\\IG-EN.rtf;::;EN;::;RTF;::;1;::;IG;::;\r\n";

const QString kServer = u"https://sds.plant.example/sds/"_s;

QStringList chosenUrls() {
    return {u"https://sds.plant.example/sds/p/%22Q%22%27s"_s,
            u"https://sds.plant.example/sds/p/50%25"_s, u"https://sds.plant.example/sds/p/AC1001"_s,
            u"https://sds.plant.example/sds/p/R%26D%2F7"_s,
            u"https://sds.plant.example/sds/p/ac%2010"_s};
}

QStringList texts(const QList<QAction*>& actions) {
    QStringList list;
    for (const QAction* action : actions) {
        list.append(action->text());
    }
    return list;
}

}  // namespace

class TestQrLabels : public QObject {
    Q_OBJECT

    test::TempCatalogue* catalogue_ = nullptr;
    test::PrintingDesktop* desktop_ = nullptr;
    Program* program_ = nullptr;

    MainWindow& w() { return program_->window(); }
    ResultsGrid* grid() { return &w().picSearch->grid(); }
    QMenu* menu() { return program_->readingAids().gridMenu(); }

    // Every document in the grid.
    void searchAll() {
        auto* code = w().picSearch->findChild<QLineEdit*>(u"txtProd"_s);
        code->setFocus();
        code->clear();
        QTest::keyClick(code, Qt::Key_Return);
        QTRY_COMPARE(grid()->Rows(), 8);
    }
    QPoint centreOfRow(int row) {
        return grid()->visualRect(grid()->model()->index(row - 1, 1)).center();
    }
    // Chooses the rows of the codes with a click on the first and Ctrl+clicks on the others.
    void chooseRowsOf(const QStringList& codes) {
        bool first = true;
        for (int row = 1; row < grid()->Rows(); ++row) {
            if (codes.contains(grid()->TextMatrix(row, 1))) {
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton,
                                  first ? Qt::NoModifier : Qt::ControlModifier, centreOfRow(row));
                first = false;
            }
        }
    }
    // A right click on a chosen row brings the menu.
    void openMenuAt(int row) {
        const QPoint at = centreOfRow(row);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid()->viewport(), &click);
        QTRY_VERIFY(menu()->isVisible());
    }
    int rowOf(const QString& code) {
        for (int row = 1; row < grid()->Rows(); ++row) {
            if (grid()->TextMatrix(row, 1) == code) {
                return row;
            }
        }
        return -1;
    }

private slots:
    void init() {
        catalogue_ = new test::TempCatalogue;
        catalogue_->writeParameters("<LANGUAGE>\r\nEN|English\r\nDE|German\r\n</LANGUAGE>\r\n");
        catalogue_->writeIndex(kIndex);
        desktop_ = new test::PrintingDesktop;
        program_ = new Program;
        program_->start();
        QTRY_COMPARE_WITH_TIMEOUT(w().statusText(), u"Idle"_s, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&w()));
        QVERIFY(QTest::qWaitForWindowActive(&w()));
    }
    void cleanup() {
        delete program_;
        program_ = nullptr;
        delete desktop_;
        delete catalogue_;
        QFile::remove(SettingsStore::defaultPath());
    }

    void withoutServerTheMenuIsAsBefore() {
        searchAll();
        chooseRowsOf({u"AC1001"_s});
        openMenuAt(rowOf(u"AC1001"_s));
        QCOMPARE(texts(menu()->actions()),
                 (QStringList{u"Open"_s, u"Copy"_s, u"Save list as CSV\u2026"_s,
                              u"Print list\u2026"_s}));
        menu()->hide();
        // A blank setting is no server either.
        SaveServerUrl(u"   "_s);
        openMenuAt(rowOf(u"AC1001"_s));
        QCOMPARE(menu()->actions().size(), 4);
        menu()->hide();
        QVERIFY(desktop_->shown.isEmpty());
    }

    void printsTheChosenProducts() {
        if (!test::canReadQrCodes()) {
            QSKIP("zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
        }
        // Set while the program runs: the menu reads it when it opens.
        SaveServerUrl(kServer);
        searchAll();
        chooseRowsOf({u"AC1001"_s, u"  ac 10  "_s, u"R&D/7"_s, u"50%"_s, u"\"Q\"'s"_s});
        QCOMPARE(grid()->chosenRows().size(), 6);  // R&D/7's two documents make one label
        openMenuAt(rowOf(u"50%"_s));
        QCOMPARE(menu()->actions().size(), 5);
        QAction* print = menu()->actions().last();
        QCOMPARE(print->text(), u"Print QR labels\u2026"_s);
        QVERIFY(print->isEnabled());

        // Chosen from the menu with the keyboard: up from the top comes round to the last item.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"labels.pdf"_s);
        desktop_->printToPdf.push_back(pdf);
        QTest::keyClick(menu(), Qt::Key_Up);
        QTest::keyClick(menu(), Qt::Key_Return);
        QTRY_VERIFY(!menu()->isVisible());
        QTRY_VERIFY(QFileInfo(pdf).size() > 0);

        const QStringList pages = test::pdfPageImages(pdf, folder.path());
        QCOMPARE(pages.size(), 1);
        QCOMPARE(test::qrCodesIn(pages.first()), chosenUrls());
        const QString text = test::pdfText(pdf);
        for (const QString& shown : {u"AC1001"_s, u"ac 10"_s, u"R&D/7"_s, u"50%"_s, u"\"Q\"'s"_s,
                                     u"Acriclean Surface"_s}) {
            QVERIFY2(text.contains(shown), qPrintable(shown + u" in:\n"_s + text));
        }
        QVERIFY(!text.contains(u"IGNORED"_s));

        // A cancelled print dialog prints nothing.
        const qsizetype dialogs = desktop_->shown.size();
        print->trigger();
        QCOMPARE(desktop_->shown.size(), dialogs + 1);
        QVERIFY(desktop_->messages().isEmpty());
    }

    void anAddressThatIsNoWebAddressIsReported() {
        SaveServerUrl(u"sds.plant.example"_s);
        searchAll();
        chooseRowsOf({u"AC1001"_s});
        openMenuAt(rowOf(u"AC1001"_s));
        QAction* print = menu()->actions().last();
        QCOMPARE(print->objectName(), u"gridPrintLabels"_s);
        menu()->hide();
        print->trigger();
        QCOMPARE(desktop_->messages(),
                 QStringList{u"The server address in the settings (ServerUrl) is not a web "
                             u"address: sds.plant.example"_s});
        QVERIFY(desktop_->printToPdf.empty());
    }
};

ORVANE_TEST_MAIN(TestQrLabels)
#include "test_qrlabels.moc"
