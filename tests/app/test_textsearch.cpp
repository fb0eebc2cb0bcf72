// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// "Text in Document" through the real window: the index built in the background after
// start-up, words typed into the box and searched with Enter, combined with each of the other
// six criteria, a near spelling offered, a document opened with the word highlighted, a
// cache folder that cannot be written, and another Orvane building the same index.

#include <xapian.h>

#include <QtTest>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTextCursor>
#include <QToolTip>

#include "PanelParts.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/StatusBar.h"
#include "display/RtfViewer.h"
#include "fulltext/IndexStore.h"
#include "fulltext/TextIndexService.h"
#include "search/ui/ResultsGrid.h"
#include "support/Catalogue.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kParameters =
    "<LANGUAGE>\nEN|English\nDE|Deutsch\n</LANGUAGE>\n<FORMAT>\nSDS|Safety data sheet\n"
    "TDS|Technical data sheet\n</FORMAT>\n<SUBFORMAT>\nGHS|Global\nCLP|Europe\n</SUBFORMAT>\n";
const QByteArray kIndex =
    "A1;::;Acetone;::;SDS\\A1-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;1;::;S1;::;\n"
    "B2;::;Benzin;::;SDS\\B2-DE-SDS-CLP-01.rtf;::;DE;::;RTF;::;1;::;S2;::;\n"
    "C3;::;Cleaner;::;TDS\\C3-EN-TDS-GHS-01.htm;::;EN;::;HTML;::;1;::;S3;::;\n"
    "A4;::;Acetone drum;::;SDS\\A1-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;1;::;S4;::;\n";

QStringList codes(const ResultsGrid& grid) {
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r) {
        out << grid.TextMatrix(r, 1);
    }
    return out;
}

}  // namespace

class TestTextSearch : public QObject {
    Q_OBJECT

    test::TempCatalogue* catalogue_ = nullptr;
    test::ScriptedDesktop* desktop_ = nullptr;
    Program* program_ = nullptr;

    MainWindow& w() { return program_->window(); }

    void startProgram() {
        program_ = new Program;
        program_->start();
        QTRY_COMPARE_WITH_TIMEOUT(w().statusText(), u"Idle"_s, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&w()));
    }

    void typeAndEnter(const QString& text) {
        QLineEdit* box = test::panel(w()).txtText;
        box->setFocus();
        box->clear();
        bool ascii = true;
        for (const QChar c : text) {
            ascii = ascii && c.unicode() < 0x80;
        }
        if (ascii) {
            QTest::keyClicks(box, text);
        } else {
            box->insert(text);  // the test keyboard types ASCII only
        }
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init() {
        catalogue_ = new test::TempCatalogue;
        catalogue_->writeParameters(kParameters);
        catalogue_->writeIndex(kIndex);
        catalogue_->write(u"1/SDS/A1-EN-SDS-GHS-01.rtf"_s,
                          "{\\rtf1\\ansi Section 2: Highly flammable liquid and vapour.\\par "
                          "CAS 67-64-1\\par}");
        catalogue_->write(u"1/SDS/B2-DE-SDS-CLP-01.rtf"_s,
                          "{\\rtf1\\ansi\\ansicpg1252 Entz\\'fcndbare Fl\\'fcssigkeit. "
                          "Nicht in den \\'d6labscheider leiten.\\par}");
        catalogue_->write(u"1/TDS/C3-EN-TDS-GHS-01.htm"_s,
                          "<html><body><p>Flammable cleaner, CAS 64-17-5</p></body></html>");
        desktop_ = new test::ScriptedDesktop;
    }
    void cleanup() {
        delete program_;
        program_ = nullptr;
        delete desktop_;
        delete catalogue_;
    }

    void typedWordsFindTheirDocumentsAndTheOpenedOneShowsThem() {
        startProgram();
        QTRY_VERIFY_WITH_TIMEOUT(program_->textIndex() && program_->textIndex()->isComplete(),
                                 20000);
        QVERIFY(!w().sbar->indexPart()->isVisible());  // gone once done

        // Best match first: the short cleaner sheet, then the two records of one sheet in index
        // order.
        typeAndEnter(u"Flammable"_s);
        QCOMPARE(codes(*test::panel(w()).hgDocs), (QStringList{u"C3"_s, u"A1"_s, u"A4"_s}));
        QCOMPARE(test::panel(w()).lblMsg->text(), u"Search found 3 documents"_s);

        // The second row is an RTF sheet: opened, it shows the word highlighted.
        ResultsGrid* grid = test::panel(w()).hgDocs;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(w().rtfDoc->isVisible());
        QCOMPARE(w().rtfDoc->textCursor().selectedText().toLower(), u"flammable"_s);
    }

    void indexingStepsAsideWhileThePersonWorks() {
        startProgram();
        QTRY_VERIFY(program_->textIndex() != nullptr);
        fulltext::TextIndexService& text = *program_->textIndex();
        QTRY_VERIFY_WITH_TIMEOUT(!text.isHeld(), 5000);
        // A key typed into a search box, a click on the grid: each holds the indexing back for
        // a moment, which then ends by itself.
        QTest::keyClick(test::panel(w()).txtProd, Qt::Key_A);
        QVERIFY(text.isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(!text.isHeld(), 5000);
        ResultsGrid* grid = test::panel(w()).hgDocs;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(text.isHeld());
        // Nothing is lost by it: the index is complete in the end.
        QTRY_VERIFY_WITH_TIMEOUT(text.isComplete(), 20000);
        test::panel(w()).txtProd->clear();
        typeAndEnter(u"Flammable"_s);
        QCOMPARE(codes(*test::panel(w()).hgDocs), (QStringList{u"C3"_s, u"A1"_s, u"A4"_s}));
    }

    void combinedWithEachCriterion_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("product code")
            << u"txtProd"_s << u"a"_s << u"flammable"_s << QStringList{u"A1"_s, u"A4"_s};
        QTest::newRow("SKU") << u"txtProdSKU"_s << u"s3"_s << u"flammable"_s
                             << QStringList{u"C3"_s};
        QTest::newRow("product name")
            << u"txtProdName"_s << u"drum"_s << u"flammable"_s << QStringList{u"A4"_s};
        QTest::newRow("language") << u"cboLang"_s << u"Deutsch"_s << u"ölabscheider"_s
                                  << QStringList{u"B2"_s};
        QTest::newRow("language, word elsewhere")
            << u"cboLang"_s << u"English"_s << u"Ölabscheider"_s << QStringList{QString()};
        QTest::newRow("format") << u"cboFormat"_s << u"Technical data sheet"_s << u"flammable"_s
                                << QStringList{u"C3"_s};
        QTest::newRow("subformat")
            << u"cboSubformat"_s << u"Global"_s << u"67-64-1"_s << QStringList{u"A1"_s, u"A4"_s};
        QTest::newRow("subformat, German stem")
            << u"cboSubformat"_s << u"Europe"_s << u"Flüssigkeiten"_s << QStringList{u"B2"_s};
    }

    void combinedWithEachCriterion() {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        startProgram();
        QTRY_VERIFY_WITH_TIMEOUT(program_->textIndex() && program_->textIndex()->isComplete(),
                                 20000);
        QWidget* criterion = w().findChild<QWidget*>(control);
        if (auto* box = qobject_cast<QLineEdit*>(criterion)) {
            box->setText(value);
        } else {
            qobject_cast<QComboBox*>(criterion)->setEditText(value);
        }
        typeAndEnter(text);
        QCOMPARE(codes(*test::panel(w()).hgDocs), found);
    }

    void nearSpellingIsOffered() {
        startProgram();
        QTRY_VERIFY_WITH_TIMEOUT(program_->textIndex() && program_->textIndex()->isComplete(),
                                 20000);
        typeAndEnter(u"flammabel"_s);
        QCOMPARE(test::panel(w()).lblMsg->text(),
                 u"Search found no documents - did you mean \"flammable\"?"_s);
        // Emptied, the box restricts nothing: the search of old.
        typeAndEnter(QString());
        QCOMPARE(test::panel(w()).lblMsg->text(), u"Search found 4 documents"_s);
    }

    // Each row of a text search carries its document's passage with the words found in bold:
    // the tooltip over its cells and their accessible description; a header click sorts
    // from the order by weight.
    void rowsCarryTheirPassages() {
        startProgram();
        QTRY_VERIFY_WITH_TIMEOUT(program_->textIndex() && program_->textIndex()->isComplete(),
                                 20000);
        typeAndEnter(u"flammable -cleaner"_s);
        ResultsGrid* grid = test::panel(w()).hgDocs;
        QCOMPARE(codes(*grid), (QStringList{u"A1"_s, u"A4"_s}));

        // The tooltip as the view shows it, over a cell of the first row.
        const QRect cell = grid->visualRect(grid->model()->index(0, 3));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(),
                 u"<qt>Acetone<br>Section 2: Highly <b>flammable</b> liquid and vapour. CAS "
                 u"67-64-1</qt>"_s);
        QToolTip::hideText();

        // What a screen reader reads with the cell.
        QAccessible::setActive(true);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(table && table->tableInterface());
        QAccessibleInterface* accessibleCell = table->tableInterface()->cellAt(0, 3);
        QVERIFY(accessibleCell);
        QCOMPARE(accessibleCell->text(QAccessible::Description),
                 u"Section 2: Highly flammable liquid and vapour. CAS 67-64-1"_s);

        // Emptied, the box leaves the rows without passages.
        typeAndEnter(QString());
        QCOMPARE(grid->model()->data(grid->model()->index(0, 3), Qt::ToolTipRole).toString(),
                 u"Acetone"_s);
    }

    void onlyExclusionsFindNothingAndSaySo() {
        startProgram();
        QTRY_VERIFY_WITH_TIMEOUT(program_->textIndex() && program_->textIndex()->isComplete(),
                                 20000);
        // The box's tooltip names the operators.
        const QString help = test::panel(w()).txtText->toolTip();
        for (const QString& mark : {u" OR "_s, u" | "_s, u"NOT "_s, u"-toxic"_s, u"("_s,
                                    u"\"keep away from heat\""_s, u"flamm*"_s}) {
            QVERIFY2(help.contains(mark), qPrintable(mark));
        }
        typeAndEnter(u"-cleaner NOT benzin"_s);
        QCOMPARE(codes(*test::panel(w()).hgDocs), QStringList{QString()});
        QCOMPARE(test::panel(w()).lblMsg->text(),
                 u"Search found no documents - the text to find holds only words to leave out "
                 u"(-word, NOT word); add a word to look for."_s);
        // The spelling offer mends the words and keeps the operators as typed.
        typeAndEnter(u"flammabel OR cleanr"_s);
        QCOMPARE(test::panel(w()).lblMsg->text(),
                 u"Search found no documents - did you mean \"flammable OR cleaner\"?"_s);
    }

    void cacheFolderThatCannotBeWritten() {
        const QByteArray cache = qgetenv("XDG_CACHE_HOME");
        const QString blocker = catalogue_->write(u"not-a-folder"_s, "x");
        qputenv("XDG_CACHE_HOME", blocker.toUtf8());
        startProgram();
        QLineEdit* box = test::panel(w()).txtText;
        QTRY_VERIFY_WITH_TIMEOUT(!box->isEnabled(), 20000);
        QVERIFY2(box->toolTip().startsWith(u"Text search unavailable: "_s),
                 qPrintable(box->toolTip()));
        QVERIFY(box->toolTip().contains(blocker));
        // Everything else works.
        test::panel(w()).txtProd->setText(u"B"_s);
        QTest::mouseClick(test::panel(w()).lblRun, Qt::LeftButton);
        QCOMPARE(codes(*test::panel(w()).hgDocs), QStringList{u"B2"_s});
        qputenv("XDG_CACHE_HOME", cache);
    }

    void anotherOrvaneIndexingIsSaidInTheStatusBar() {
        // The other program holds the index's write lock.
        const QString folder = fulltext::defaultIndexFolder(catalogue_->home() + u'/');
        QVERIFY(QDir().mkpath(folder));
        auto other = std::make_unique<Xapian::WritableDatabase>(folder.toStdString(),
                                                                Xapian::DB_CREATE_OR_OPEN);
        startProgram();
        QTRY_COMPARE_WITH_TIMEOUT(w().sbar->indexText(),
                                  u"Waiting for another Orvane to finish indexing"_s, 20000);
        QVERIFY(w().sbar->indexPart()->isVisible());
        QVERIFY(!program_->textIndex()->isComplete());

        other.reset();  // the other is done: this one builds
        QTRY_VERIFY_WITH_TIMEOUT(program_->textIndex()->isComplete(), 20000);
        QVERIFY(!w().sbar->indexPart()->isVisible());
        typeAndEnter(u"Flammable"_s);
        QCOMPARE(codes(*test::panel(w()).hgDocs), (QStringList{u"C3"_s, u"A1"_s, u"A4"_s}));
    }
};

ORVANE_TEST_MAIN(TestTextSearch)
#include "test_textsearch.moc"
