// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QToolBar>
#include <QWebEngineView>

#include "PanelParts.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/SearchPanel.h"
#include "catalogue/VolumeMedia.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/ProgramFolder.h"
#include "support/Catalogue.h"
#include "support/Pdf.h"
#include "support/PrintingDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::test::pdfText;
using Answer = Desktop::Answer;

namespace {

const QByteArray kParameters =
    "<LANGUAGE>\nEN|English\n</LANGUAGE>\n<FORMAT>\nSDS|Safety data sheet\n</FORMAT>\n"
    "<SUBFORMAT>\nGHS|Global\n</SUBFORMAT>\n";
// code, name, path, language, type, volume, SKU
const QByteArray kIndex =
    "R2;::;Volume two;::;SDS\\r2.rtf;::;EN;::;RTF;::;2;::;S1;::;\n"
    "V3;::;Volume three;::;SDS\\v3.pdf;::;EN;::;PDF;::;3;::;S2;::;\n"
    "R1;::;Sheet;::;r1.rtf;::;EN;::;RTF;::;1;::;S3;::;\n"
    "H1;::;Page;::;h1.htm;::;EN;::;HTML;::;1;::;S4;::;\n"
    "M1;::;Missing;::;gone.pdf;::;EN;::;PDF;::;1;::;S5;::;\n"
    "P1;::;Handed;::;p1.pdf;::;EN;::;PDF;::;1;::;S6;::;\n";

QByteArray rtf(const char* text) {
    return QByteArray("{\\rtf1\\ansi ") + text + "\\par}";
}

}  // namespace

// Opening and printing documents through the real window, with the desktop scripted.
class TestOpening : public QObject {
    Q_OBJECT

    test::TempCatalogue* catalogue_ = nullptr;
    test::ScriptedDesktop* desktop_ = nullptr;
    QTemporaryDir* places_ = nullptr;  // the program's folder and the media
    Program* program_ = nullptr;

    MainWindow& w() { return program_->window(); }
    QString place(const QString& relative) const { return places_->path() + u'/' + relative; }
    QString programFolder() const { return place(u"program"_s); }

    void start() {
        program_ = new Program;
        program_->start();
        QTRY_COMPARE_WITH_TIMEOUT(w().statusText(), u"Idle"_s, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&w()));
    }

    // Searches for a product code and opens the first row found, with Enter in the grid.
    void open(const QString& code) {
        const test::PanelParts panel(w());
        if (!w().picSearch->isVisible()) {
            w().button(u"open"_s)->trigger();
        }
        panel.txtProd->setText(code);
        QTest::mouseClick(panel.lblRun, Qt::LeftButton);
        QCOMPARE(panel.hgDocs->TextMatrix(1, 1), code);
        const QRect cell = panel.hgDocs->visualRect(panel.hgDocs->model()->index(0, 1));
        QTest::mouseClick(panel.hgDocs->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(panel.hgDocs, Qt::Key_Return);
    }

    // Opens the page and waits until it has loaded.
    void openPage() {
        QSignalSpy loaded(w().wbDoc, &WebViewer::loadFinished);
        open(u"H1"_s);
        QVERIFY(loaded.wait(60000));
    }

private slots:
    void init() {
        catalogue_ = new test::TempCatalogue;
        catalogue_->writeParameters(kParameters);
        catalogue_->writeIndex(kIndex);
        catalogue_->write(u"1/r1.rtf"_s, rtf("Sheet one"));
        catalogue_->write(u"1/h1.htm"_s,
                          "<html><body><h1>Page one</h1><p>Keep cool</p></body></html>");
        catalogue_->write(u"1/p1.pdf"_s, "%PDF-1.4\n");
        places_ = new QTemporaryDir;
        QDir().mkpath(programFolder());
        setProgramFolderForTesting(programFolder());
        // No medium unless a test puts one there.
        setMediaPlaces({place(u"media"_s)}, QString());
        desktop_ = new test::PrintingDesktop;
        start();
    }
    void cleanup() {
        delete program_;
        program_ = nullptr;
        delete desktop_;
        resetMediaPlaces();
        setProgramFolderForTesting(QString());
        delete places_;
        delete catalogue_;
    }

    // "Yes" looks in the program's folder first, then on each mounted medium for the volume's
    // folder or for the volume at the medium's root.
    void yesFindsTheVolumeOnMountedMedia_data() {
        QTest::addColumn<QStringList>("files");   // the copies of the sheet: place|text
        QTest::addColumn<QString>("mountTable");  // "<places>" stands for the media's folder
        QTest::addColumn<QString>("shown");       // "" when the file is reported missing
        QTest::newRow("volume folder on a medium")
            << QStringList{u"media/DISC/2/SDS/r2.rtf|On the disc"_s} << QString()
            << u"On the disc"_s;
        QTest::newRow("the medium is the volume")
            << QStringList{u"media/VOL2/SDS/r2.rtf|At the root"_s} << QString() << u"At the root"_s;
        QTest::newRow("first medium holding it")
            << QStringList{u"media/A/3/SDS/r2.rtf|Wrong volume"_s,
                           u"media/B/2/SDS/r2.rtf|Second medium"_s,
                           u"media/C/2/SDS/r2.rtf|Third medium"_s}
            << QString() << u"Second medium"_s;
        QTest::newRow("mount point of the mount table")
            << QStringList{u"mnt/cd rom/2/SDS/r2.rtf|Mounted elsewhere"_s}
            << u"/dev/sr0 <places>/mnt/cd\\040rom iso9660 ro 0 0\n"_s << u"Mounted elsewhere"_s;
        QTest::newRow("program folder first")
            << QStringList{u"program/2/SDS/r2.rtf|Beside the program"_s,
                           u"media/DISC/2/SDS/r2.rtf|On the disc"_s}
            << QString() << u"Beside the program"_s;
        QTest::newRow("nowhere") << QStringList{u"media/DISC/3/SDS/r2.rtf|Other volume"_s}
                                 << QString() << QString();
    }
    void yesFindsTheVolumeOnMountedMedia() {
        QFETCH(QStringList, files);
        QFETCH(QString, mountTable);
        QFETCH(QString, shown);
        for (const QString& file : files) {
            const QStringList parts = file.split(u'|');
            test::writeFile(places_->path(), parts[0], rtf(parts[1].toLatin1().constData()));
        }
        setMediaPlaces({place(u"media"_s)}, mountTable.replace(u"<places>"_s, places_->path()));
        desktop_->answers = {Answer::Yes};
        open(u"R2"_s);
        QCOMPARE(desktop_->shown.first().kind, u"prompt"_s);
        QCOMPARE(desktop_->shown.first().title, u"Action required"_s);
        if (shown.isEmpty()) {
            // Reported where the program's own rule looks.
            QCOMPARE(desktop_->messages(), QStringList{u"The file "_s + programFolder() +
                                                       u"/2/SDS/r2.rtf cannot be located."_s});
            QVERIFY(!w().rtfDoc->isVisible());
        } else {
            QCOMPARE(desktop_->messages(), QStringList());
            QVERIFY(w().rtfDoc->isVisible());
            QCOMPARE(w().rtfDoc->toPlainText().trimmed(), shown);
        }
    }

    // "No" opens the picker in the folder picked last for that volume in this run, else in the
    // home folder; the prompt comes every time.
    void thePickerStartsWhereTheUserPickedLast() {
        const QString cd = place(u"cd2/"_s);
        test::writeFile(cd, u"SDS/r2.rtf"_s, rtf("Picked"));
        desktop_->answers = {Answer::No, Answer::No, Answer::No, Answer::No};
        desktop_->folders = {cd, QString(), QString(), QString()};
        open(u"R2"_s);
        QCOMPARE(w().rtfDoc->toPlainText().trimmed(), u"Picked"_s);
        open(u"R2"_s);  // cancelled this time
        open(u"V3"_s);  // another volume
        QStringList starts;
        int prompts = 0;
        for (const test::ScriptedDesktop::Shown& s : desktop_->shown) {
            if (s.kind == u"folder") {
                starts.append(s.text);
            }
            prompts += s.kind == u"prompt" ? 1 : 0;
        }
        QCOMPARE(starts, (QStringList{QDir::homePath(), cd, QDir::homePath()}));
        QCOMPARE(prompts, 3);

        // A new run starts afresh.
        delete program_;
        desktop_->clear();
        start();
        open(u"R2"_s);
        QCOMPARE(desktop_->shown.last().kind, u"folder"_s);
        QCOMPARE(desktop_->shown.last().text, QDir::homePath());
    }

    // A home folder written by hand without its final "/" finds the data files and documents.
    void homeFolderWrittenWithoutItsSeparator() {
        delete program_;
        test::TempCatalogue::setHomeFolder(catalogue_->home());
        start();
        open(u"R1"_s);
        QCOMPARE(desktop_->messages(), QStringList());
        QVERIFY(w().rtfDoc->isVisible());
        QCOMPARE(w().rtfDoc->toPlainText().trimmed(), u"Sheet one"_s);
    }

    // When opening ends with nothing to look at, the search panel is in front again as the user
    // left it; after a file handed to the desktop it is hidden.
    void nothingShownLeavesTheSearchInFront_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("missing file") << u"M1"_s << int(Answer::Yes) << false;
        QTest::newRow("cancel on the volume prompt") << u"R2"_s << int(Answer::Cancel) << false;
        QTest::newRow("cancelled picker") << u"R2"_s << int(Answer::No) << false;
        QTest::newRow("empty sheet") << u"E1"_s << int(Answer::Yes) << false;
        QTest::newRow("handed to the desktop") << u"P1"_s << int(Answer::Yes) << true;
    }
    void nothingShownLeavesTheSearchInFront() {
        QFETCH(QString, code);
        QFETCH(int, answer);
        QFETCH(bool, shown);
        if (code == u"E1") {
            delete program_;
            catalogue_->writeIndex(kIndex + "E1;::;Empty;::;e1.rtf;::;EN;::;RTF;::;1;::;S;::;\n");
            catalogue_->write(u"1/e1.rtf"_s, "{\\rtf1\\ansi    }");
            start();
        }
        // A sheet shown before, behind the panel.
        open(u"R1"_s);
        QVERIFY(w().rtfDoc->isVisible());
        w().button(u"open"_s)->trigger();
        QVERIFY(!w().rtfDoc->isVisible());

        desktop_->answers = {Answer(answer)};
        open(code);
        const test::PanelParts panel(w());
        QCOMPARE(w().picSearch->isVisible(), !shown);
        if (!shown) {
            QCOMPARE(panel.txtProd->text(), code);
            QCOMPARE(panel.hgDocs->TextMatrix(1, 1), code);
            QCOMPARE(panel.hgDocs->Row(), 1);
            // In front of every viewer.
            const QObjectList order = w().clientArea->children();
            for (QWidget* viewer :
                 {static_cast<QWidget*>(w().rtfDoc), static_cast<QWidget*>(w().wbDoc)}) {
                QVERIFY(order.indexOf(w().picSearch) > order.indexOf(viewer));
            }
        }
        QCOMPARE(w().statusText(), u"Idle"_s);
    }

    // Printing prints the sheet the user sees: the viewer opened last.
    void printPrintsTheViewerInFront() {
        open(u"R1"_s);
        // The search panel brought back without hiding the sheet, as a way of opening a
        // document while another is shown would.
        w().picSearch->show();
        w().picSearch->raise();
        openPage();
        QVERIFY(w().rtfDoc->isVisible() && w().wbDoc->isVisible());
        const QString page = place(u"page.pdf"_s);
        desktop_->printToPdf = {page};
        w().button(u"print"_s)->trigger();
        const QString text = pdfText(page);
        QVERIFY2(text.contains(u"Page one"_s), qPrintable(text));
        QVERIFY(!text.contains(u"Sheet one"_s));

        w().picSearch->show();
        w().picSearch->raise();
        open(u"R1"_s);  // the sheet in front again
        QVERIFY(w().wbDoc->isVisible());
        const QString sheet = place(u"sheet.pdf"_s);
        desktop_->printToPdf = {sheet};
        w().button(u"print"_s)->trigger();
        QVERIFY(pdfText(sheet).contains(u"Sheet one"_s));
        QVERIFY(desktop_->messages().isEmpty());
    }

    // While a page prints the window takes no input: a second print asked for meanwhile, by
    // keyboard or mouse, does nothing; the next print after it works.
    void aSecondPrintWaitsForTheFirst() {
        openPage();
        const QString first = place(u"first.pdf"_s);
        const QString second = place(u"second.pdf"_s);
        desktop_->printToPdf = {first, second};
        bool printing = false;
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            printing = w().wbDoc->isPrinting();
            const QWidget* box = QApplication::activeModalWidget();
            modal = box && box->objectName() == u"printProgress";
            // Ctrl+P and a click on the print button, through the window system.
            QTest::keyClick(w().windowHandle(), Qt::Key_P, Qt::ControlModifier);
            QWidget* button = w().tbar->widgetForAction(w().button(u"print"_s));
            QTest::mouseClick(w().windowHandle(), Qt::LeftButton, {},
                              button->mapTo(&w(), button->rect().center()));
            QTest::keyClick(w().windowHandle(), Qt::Key_Escape);
        });
        w().button(u"print"_s)->trigger();
        QVERIFY(printing);
        QVERIFY(modal);
        QVERIFY(!w().wbDoc->isPrinting());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(desktop_->shown.count(), 1);  // one print dialog
        QVERIFY(pdfText(first).contains(u"Page one"_s));
        QVERIFY(!QFile::exists(second));

        w().button(u"print"_s)->trigger();
        QVERIFY(pdfText(second).contains(u"Page one"_s));
    }

    // Closing the window while a page prints waits for the print, then closes.
    void closingDuringAPrintWaitsForIt() {
        openPage();
        const QString pdf = place(u"closing.pdf"_s);
        desktop_->printToPdf = {pdf};
        bool stillOpen = false;
        QTimer::singleShot(0, this, [&] {
            w().close();
            stillOpen = w().isVisible() && w().wbDoc->isPrinting();
        });
        w().button(u"print"_s)->trigger();
        QVERIFY(stillOpen);
        QVERIFY(pdfText(pdf).contains(u"Page one"_s));
        QTRY_VERIFY(!w().isVisible());
    }
};

ORVANE_TEST_MAIN(TestOpening)
#include "test_opening.moc"
