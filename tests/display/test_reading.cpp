// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// Reading a sheet fast, through the real viewers and real sheets: find with its bar, the one
// highlighting both viewers share, section headings in several languages, zoom kept in the
// settings file, and the results list copied, saved as CSV and printed.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "catalogue/ReadingSettings.h"
#include "display/FindBar.h"
#include "display/ResultsExport.h"
#include "display/RtfViewer.h"
#include "display/SectionHeadings.h"
#include "display/ViewerZoom.h"
#include "display/WebViewer.h"
#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "search/ui/ResultsGrid.h"
#include "support/Fixtures.h"
#include "support/Pdf.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"
#include "support/WebView.h"

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::test::pdfText;

namespace {

// Joins the source tree's example catalogue folder, fixed at build time by the macro, with a path
// relative to it; the result is an absolute path to a sample sheet.
QString sample(const QString& relative) {
    return QStringLiteral(ORVANE_SOURCE_DIR "/examples/catalogue/") + relative;
}

// Resolves a file name inside the test data's sections folder, where the sheets used only by these
// tests are kept.
QString fixture(const QString& name) {
    return QStringLiteral(ORVANE_TEST_DATA_DIR "/sections/") + name;
}

// Keeps only each heading's number, in the order found, so a whole list of headings can be
// compared with a single QCOMPARE.
QList<int> numbers(const QList<SectionHeading>& headings) {
    QList<int> out;
    for (const SectionHeading& h : headings) {
        out.append(h.number);
    }
    return out;
}

// Builds the list 1 to 16, the full run of section numbers expected from a complete sheet.
QList<int> allSixteen() {
    QList<int> out;
    for (int i = 1; i <= 16; ++i) {
        out.append(i);
    }
    return out;
}

// Waits for the web viewer to show a file, sections found.
bool loadPage(WebViewer& viewer, const QString& path) {
    // The spy is made before navigate so that a sectionsFound emitted early is still caught; the
    // wait returns false after sixty seconds without it.
    QSignalSpy found(&viewer, &WebViewer::sectionsFound);
    viewer.navigate(path);
    return found.wait(60000);
}

// Runs a script in the page and blocks until its callback delivers the result; if ten seconds pass
// first, an invalid QVariant comes back, so a comparison against it fails.
QVariant evaluate(WebViewer& viewer, const QString& script) {
    QVariant value;
    bool done = false;
    test::webView(viewer)->page()->runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 10000) ? value : QVariant();
}

// Row 0 takes the headers. Each data row is joined with tabs behind a leading tab, so the first,
// untitled column stays empty and the given fields fill columns 1 to 7 in header order.
void fillGrid(ResultsGrid& grid, const QList<QStringList>& rows) {
    const QStringList headers{u""_s,     u"Product"_s,  u"Product SKU"_s, u"Product Name"_s,
                              u"Path"_s, u"Language"_s, u"Type"_s,        u"Volume"_s};
    for (int c = 0; c < headers.size(); ++c) {
        grid.setTextMatrix(0, c, headers[c]);
    }
    // Zero width hides Path, Type and Volume, so only Product, Product SKU, Product Name and
    // Language should appear in the shown results.
    for (const int hidden : {4, 6, 7}) {
        grid.setColWidth(hidden, 0);
    }
    for (const QStringList& row : rows) {
        grid.AddItem(u"\t"_s + row.join(u'\t'));
    }
    grid.RemoveItem(1);  // the empty row a new grid starts with
}

// The results as the grid shows them.
ResultsList shown(const ResultsGrid& grid) {
    // Builds the results list from the grid's model and its shown columns; the CSV, copy and print
    // tests all go through it.
    return ResultsList{*grid.gridModel(), grid.shownColumns()};
}

// Renders just the grid's chosen rows, as the copy command puts them on the clipboard.
QString chosenRowsAsText(const ResultsGrid& grid) {
    return rowsAsText(shown(grid), grid.chosenRows());
}

}  // namespace

// Qt Test class whose slots drive the real RTF and web viewers, the find bar, the zoom shared
// through the settings file and the results grid's CSV, copy and print output. Each _data slot
// fills a table that its same-named slot runs once per row, fetching the columns with QFETCH. The
// web tests wait on the engine's signals or poll scripts, because the page answers asynchronously.
class ReadingTest : public QObject {
    Q_OBJECT
private slots:
    void headingsInText_data();
    void headingsInText();
    void risingRunOfHeadings_data();
    void risingRunOfHeadings();
    void sheetsOfSeveralLanguages_data();
    void sheetsOfSeveralLanguages();
    void sheetsWithoutSections();
    void goToSectionInRtf();
    void webSectionsAndGoTo();

    void findInRtfCountsAndWraps();
    void findBarKeysAndCount();
    void findInWebThroughTheEngine();
    void highlightWordsInBothViewers();

    void zoomKeptInSettings();
    void zoomScalesRtfText();
    void ctrlWheelZooms();

    void csvQuoting_data();
    void csvQuoting();
    void csvFileAndCopy();
    void printListToPdf();
};

// Each row gives one paragraph, the section number it should yield (0 for none) and whether the
// word for "section" came before the number.
void ReadingTest::headingsInText_data() {
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("worded");
    QTest::newRow("english") << u"SECTION 4: First-aid measures"_s << 4 << true;
    QTest::newRow("german") << u"Abschnitt 4"_s << 4 << true;
    QTest::newRow("german upper, title")
        << u"ABSCHNITT 8: Begrenzung der Exposition"_s << 8 << true;
    QTest::newRow("french dash") << u"RUBRIQUE 5 - Mesures de lutte contre l'incendie"_s << 5
                                 << true;
    QTest::newRow("spanish upper accent")
        << u"SECCIÓN 6: Medidas en caso de vertido"_s << 6 << true;
    QTest::newRow("spanish no accent") << u"Seccion 6"_s << 6 << true;
    QTest::newRow("italian") << u"Sezione 4. Misure di primo soccorso"_s << 4 << true;
    QTest::newRow("dutch") << u"Rubriek 16: Overige informatie"_s << 16 << true;
    QTest::newRow("portuguese pt") << u"Secção 4 Primeiros socorros"_s << 4 << true;
    QTest::newRow("portuguese br") << u"SEÇÃO 4: Medidas de primeiros-socorros"_s << 4 << true;
    QTest::newRow("spaces collapsed") << u"  SECTION\u00a0 4 :\tFirst-aid  "_s << 4 << true;
    QTest::newRow("leading zero") << u"SECTION 04: First-aid measures"_s << 4 << true;
    QTest::newRow("bare dot") << u"4. First-aid measures"_s << 4 << false;
    QTest::newRow("bare space") << u"4 FIRST AID MEASURES"_s << 4 << false;
    QTest::newRow("bare sixteen") << u"16. Other information"_s << 16 << false;
    // A number with a dot part, a section above 16, a zero, a list item, running text, a longer
    // word or an overlong paragraph all yield 0.
    QTest::newRow("subsection") << u"4.1 Description of first aid measures"_s << 0 << false;
    QTest::newRow("worded subsection") << u"SECTION 4.1: Description"_s << 0 << false;
    QTest::newRow("seventeen") << u"SECTION 17: Extra"_s << 0 << false;
    QTest::newRow("zero") << u"0. Preface"_s << 0 << false;
    QTest::newRow("list sentence") << u"1. Move to fresh air."_s << 0 << false;
    QTest::newRow("running text") << u"See section 8 for protective equipment."_s << 0 << false;
    QTest::newRow("number and unit") << u"4 %"_s << 0 << false;
    QTest::newRow("word in a word") << u"Sectional 4: no"_s << 0 << false;
    QTest::newRow("too long") << (u"SECTION 4: "_s + QString(200, u'x')) << 0 << false;
    QTest::newRow("empty") << QString() << 0 << false;
}

// wasWorded is checked only when a heading is found; for rejected paragraphs its value is left
// unchecked.
void ReadingTest::headingsInText() {
    QFETCH(QString, paragraph);
    QFETCH(int, number);
    QFETCH(bool, worded);
    bool wasWorded = false;
    QCOMPARE(sectionHeadingNumber(paragraph, &wasWorded), number);
    if (number != 0) {
        QCOMPARE(wasWorded, worded);
    }
}

// The taken column holds indexes into the headings list, not paragraph numbers. For example, in
// {1, 8, 2, 3, 4} the 8 breaks the rising run and is skipped, leaving {0, 2, 3, 4}.
void ReadingTest::risingRunOfHeadings_data() {
    // Paragraphs given by their numbers ("SECTION n: Title"); what is taken, by paragraph.
    QTest::addColumn<QList<int>>("headings");
    QTest::addColumn<QList<qsizetype>>("taken");
    QTest::newRow("in order") << QList<int>{1, 2, 3} << QList<qsizetype>{0, 1, 2};
    QTest::newRow("a reference ahead") << QList<int>{1, 8, 2, 3, 4} << QList<qsizetype>{0, 2, 3, 4};
    QTest::newRow("repeated: the first ones")
        << QList<int>{1, 2, 1, 2, 3} << QList<qsizetype>{0, 1, 4};
    QTest::newRow("a table of contents first")
        << QList<int>{1, 2, 3, 1, 2, 3} << QList<qsizetype>{0, 1, 2};
    QTest::newRow("falling only") << QList<int>{16, 9, 4} << QList<qsizetype>{0};
}

// Each heading is followed by a body paragraph, so heading k sits at paragraph 2k; halving
// h.paragraph turns it back into k.
void ReadingTest::risingRunOfHeadings() {
    QFETCH(QList<int>, headings);
    QFETCH(QList<qsizetype>, taken);
    QStringList paragraphs;
    for (const int n : headings) {
        paragraphs << u"SECTION %1: Title"_s.arg(n) << u"Body text."_s;
    }
    QList<qsizetype> found;
    for (const SectionHeading& h : findSectionHeadings(paragraphs)) {
        found.append(h.paragraph / 2);
    }
    QCOMPARE(found, taken);
}

// The fourth column holds the text of the fourth heading found when more than three are found,
// otherwise the last one; for dutch {1, 4, 5} that is section 5.
void ReadingTest::sheetsOfSeveralLanguages_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("fourth");  // the heading of section 4, or of the fourth found
    QTest::newRow("english sample") << sample(u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s) << allSixteen()
                                    << u"SECTION 4: First-aid measures"_s;
    QTest::newRow("german sample") << sample(u"1/SDS/KL9100-DE-SDS-CLP-01.rtf"_s) << allSixteen()
                                   << u"ABSCHNITT 4: Erste-Hilfe-Maßnahmen"_s;
    QTest::newRow("french sample") << sample(u"1/SDS/BW2040-FR-SDS-CLP-01.rtf"_s) << allSixteen()
                                   << u"RUBRIQUE 4: Premiers secours"_s;
    QTest::newRow("spanish sample") << sample(u"1/SDS/HX8800-ES-SDS-CLP-01.rtf"_s) << allSixteen()
                                    << u"SECCIÓN 4: Primeros auxilios"_s;
    QTest::newRow("italian") << fixture(u"italian.rtf"_s) << QList<int>{1, 2, 4, 8, 16}
                             << u"SEZIONE 8: Controlli dell’esposizione/protezione individuale"_s;
    QTest::newRow("dutch") << fixture(u"dutch.rtf"_s) << QList<int>{1, 4, 5}
                           << u"RUBRIEK 5: Brandbestrijdingsmaatregelen"_s;
    QTest::newRow("portuguese") << fixture(u"portuguese.rtf"_s) << QList<int>{1, 4, 6}
                                << u"SECÇÃO 6: Medidas em caso de fuga acidental"_s;
    QTest::newRow("bare numbers") << fixture(u"bare-numbers.rtf"_s)
                                  << QList<int>{1, 2, 3, 4, 5, 6, 8} << u"4. First-aid measures"_s;
}

// The viewer reads the sheet from disk, and sections() reports what was found in its paragraphs,
// including each heading's full text.
void ReadingTest::sheetsOfSeveralLanguages() {
    QFETCH(QString, path);
    QFETCH(QList<int>, expected);
    QFETCH(QString, fourth);
    RtfViewer viewer;
    viewer.setFile(path);
    const QList<SectionHeading> found = viewer.sections();
    QCOMPARE(numbers(found), expected);
    QCOMPARE(found.size() > 3 ? found[3].text : found.last().text, fourth);
}

void ReadingTest::sheetsWithoutSections() {
    // Every sheet of the shared corpus was written by other programs and none is a data sheet:
    // no headings in any of them, whatever their lists and numbers.
    const QDir corpus(QStringLiteral(ORVANE_CORPUS_DIR "/rtf"));
    // Without the corpus folder the test is skipped rather than failed.
    if (!corpus.exists()) {
        QSKIP("the shared corpus is not there");
    }
    int checked = 0;
    RtfViewer viewer;
    for (const QString& name : corpus.entryList({u"*.rtf"_s}, QDir::Files)) {
        viewer.setFile(corpus.filePath(name));
        const QList<SectionHeading> found = viewer.sections();
        if (!found.isEmpty()) {
            // The failure message names the file and the text taken for a heading.
            QFAIL(qPrintable(name + u": " + found.first().text));
        }
        ++checked;
    }
    // Requiring more than 100 files keeps a near-empty folder from passing without checking
    // anything.
    QVERIFY(checked > 100);
    // A sheet with text but no headings, and one with a numbered list only.
    viewer.setText(u"Just some text.\n1. Open the lid\n2. Pour\n3. Close the lid"_s);
    QVERIFY(viewer.sections().isEmpty());
}

// The viewer is shown and exposed so that scrolling and cursorRect have a real viewport to work
// with.
void ReadingTest::goToSectionInRtf() {
    RtfViewer viewer;
    viewer.resize(500, 300);
    viewer.show();
    viewer.setFile(sample(u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s));
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // A successful jump selects the whole heading line and scrolls it into view.
    QVERIFY(viewer.goToSection(8));
    QCOMPARE(viewer.textCursor().selectedText(),
             u"SECTION 8: Exposure controls/personal protection"_s);
    QVERIFY(viewer.verticalScrollBar()->value() > 0);
    // The heading's line is at the top of the view.
    QTextCursor start = viewer.textCursor();
    start.setPosition(start.selectionStart());
    // cursorRect is in viewport coordinates, so a top within 4 pixels of zero means the heading
    // starts at the top edge; the message prints the actual offset.
    QVERIFY2(std::abs(viewer.cursorRect(start).top()) <= 4,
             qPrintable(QString::number(viewer.cursorRect(start).top())));
    // Numbers outside 1 to 16 return false instead of moving.
    QVERIFY(!viewer.goToSection(17));
    QVERIFY(!viewer.goToSection(0));
}

void ReadingTest::webSectionsAndGoTo() {
    WebViewer viewer;
    viewer.resize(600, 300);
    viewer.show();
    // loadPage returns only once the viewer has emitted sectionsFound, so sections() can be read
    // right away.
    QVERIFY(loadPage(viewer, sample(u"1/HTML/CX3300-FR-SDS-CLP-02.htm"_s)));
    QCOMPARE(numbers(viewer.sections()), allSixteen());
    QCOMPARE(viewer.sections()[3].text, u"RUBRIQUE 4: Premiers secours"_s);
    QVERIFY(viewer.goToSection(4));
    // The web jump completes inside the page, so the test polls the page's selection until it
    // holds the heading text.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return evaluate(viewer, u"String(getSelection())"_s).toString() ==
                   u"RUBRIQUE 4: Premiers secours"_s;
        },
        10000));
    QVERIFY(evaluate(viewer, u"window.scrollY"_s).toDouble() > 0);
    QVERIFY(!viewer.goToSection(17));

    // A page without headings.
    QTemporaryDir folder;
    // The numbered list shows that list items alone do not count as headings in the web viewer
    // either.
    const QString page = test::writeFile(folder.path(), u"plain.htm"_s,
                                         "<html><body><p>No sections here.</p><ol><li>One</li>"
                                         "<li>Two</li></ol></body></html>");
    QVERIFY(loadPage(viewer, page));
    QVERIFY(viewer.sections().isEmpty());
}

// The text holds four case-insensitive matches: "Water" at 0, "WATER" at 24, "water" at 37 and the
// start of "Watermelon" at 48. Each findResult carries the current match and the total.
void ReadingTest::findInRtfCountsAndWraps() {
    RtfViewer viewer;
    QSignalSpy results(&viewer, &RtfViewer::findResult);
    viewer.setText(u"Water first. Rinse with WATER.\nDrink water, not Watermelon juice."_s);
    viewer.findText(u"water"_s, false);
    // The first search selects the first match; highlights() and the viewer's extraSelections both
    // hold all four.
    QCOMPARE(results.last(), (QList<QVariant>{1, 4}));
    QCOMPARE(viewer.highlights().size(), 4);
    QCOMPARE(viewer.extraSelections().size(), 4);
    QCOMPARE(viewer.textCursor().selectedText(), u"Water"_s);
    viewer.findAgain(false);
    QCOMPARE(viewer.textCursor().selectedText(), u"WATER"_s);
    // Two more steps reach match 4 of 4.
    viewer.findAgain(false);
    viewer.findAgain(false);
    QCOMPARE(results.last(), (QList<QVariant>{4, 4}));
    viewer.findAgain(false);  // wraps to the first
    QCOMPARE(results.last(), (QList<QVariant>{1, 4}));
    viewer.findAgain(true);  // and back to the last
    QCOMPARE(results.last(), (QList<QVariant>{4, 4}));
    // Stepping back from the first wraps to the last match, the "Water" inside "Watermelon", which
    // starts at 48.
    QCOMPARE(viewer.textCursor().selectedText(), u"Water"_s);
    QCOMPARE(viewer.textCursor().selectionStart(), 48);

    // Match case: only the small-letter ones; the current one stays where the selection is.
    viewer.findText(u"water"_s, true);
    // With case matched, only the "water" at 37 qualifies, giving 1 of 1.
    QCOMPARE(results.last(), (QList<QVariant>{1, 1}));
    QCOMPARE(viewer.textCursor().selectionStart(), 37);

    viewer.findText(u"hydrant"_s, false);
    // With no match the count is 0 of 0, nothing is highlighted, and findAgain keeps reporting 0
    // of 0.
    QCOMPARE(results.last(), (QList<QVariant>{0, 0}));
    QVERIFY(viewer.extraSelections().isEmpty());
    viewer.findAgain(false);
    QCOMPARE(results.last(), (QList<QVariant>{0, 0}));

    // A new document drops the old one's matches.
    viewer.findText(u"water"_s, false);
    viewer.setText(u"Other text"_s);
    QVERIFY(viewer.highlights().isEmpty());
    QVERIFY(viewer.extraSelections().isEmpty());
}

// The viewer and the bar are siblings in one window, linked later through attach so that the bar
// searches that viewer.
void ReadingTest::findBarKeysAndCount() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* viewer = new RtfViewer(&window);
    auto* bar = new FindBar(&window);
    layout->addWidget(viewer);
    layout->addWidget(bar);
    viewer->setFile(sample(u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s));
    const QString text = viewer->toPlainText();
    // The expected total is counted straight from the plain text, so the test follows whatever the
    // sample sheet contains.
    const int total = static_cast<int>(text.count(u"water"_s, Qt::CaseInsensitive));
    QVERIFY(total > 2);
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bar->attach(viewer);
    bar->open();
    QVERIFY(bar->isVisible());
    // Opening the bar moves focus into its text box; QTRY_VERIFY allows for focus arriving after
    // an event-loop pass.
    QTRY_VERIFY(bar->textBox()->hasFocus());
    QCOMPARE(bar->textBox()->accessibleName(), u"Find in document"_s);

    QTest::keyClicks(bar->textBox(), u"water"_s);
    // Typing searches at once and lands on the first match.
    QCOMPARE(bar->countText(), u"1 of %1"_s.arg(total));
    QTest::keyClick(bar->textBox(), Qt::Key_Return);
    // Return and Enter both step forward; Shift+Return steps back, so the count goes 2, 3, then 2.
    QCOMPARE(bar->countText(), u"2 of %1"_s.arg(total));
    QTest::keyClick(bar->textBox(), Qt::Key_Enter);
    QCOMPARE(bar->countText(), u"3 of %1"_s.arg(total));
    QTest::keyClick(bar->textBox(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar->countText(), u"2 of %1"_s.arg(total));
    QTest::mouseClick(bar->previousButton(), Qt::LeftButton);
    // From 2 the first Previous click gives 1 and the second wraps to total of total; Next then
    // wraps back to 1.
    QTest::mouseClick(bar->previousButton(), Qt::LeftButton);  // wraps to the last
    QCOMPARE(bar->countText(), u"%1 of %1"_s.arg(total));
    QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
    QCOMPARE(bar->countText(), u"1 of %1"_s.arg(total));
    QCOMPARE(viewer->textCursor().selectedText().toLower(), u"water"_s);

    // Match case: "Water" with a capital only where the sheet writes it so.
    bar->textBox()->setText(u"Water"_s);
    // Clicking Match case searches again straight away, so the count reflects the capitalised text
    // without further typing.
    QTest::mouseClick(bar->matchCaseBox(), Qt::LeftButton);
    QVERIFY(bar->matchCaseBox()->isChecked());
    const int capital = static_cast<int>(text.count(u"Water"_s, Qt::CaseSensitive));
    QVERIFY(capital < total);
    // If the sheet never writes "Water" with a capital, the bar shows "No matches" rather than a
    // count.
    QCOMPARE(bar->countText(), capital ? u"1 of %1"_s.arg(capital) : u"No matches"_s);

    bar->matchCaseBox()->setChecked(false);
    bar->textBox()->setText(u"no such words"_s);
    QCOMPARE(bar->countText(), u"No matches"_s);
    // An empty box shows no count and clears every highlight.
    bar->textBox()->clear();
    QCOMPARE(bar->countText(), QString());
    QVERIFY(viewer->extraSelections().isEmpty());

    // Esc closes the bar, drops the highlights and gives the focus back to the document.
    bar->textBox()->setText(u"water"_s);
    QVERIFY(!viewer->extraSelections().isEmpty());
    QTest::keyClick(bar->textBox(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(viewer->extraSelections().isEmpty());
    QTRY_VERIFY(viewer->hasFocus());
    // Opening again finds the text again.
    bar->open();
    QVERIFY2(bar->countText().endsWith(u" of %1"_s.arg(total)), qPrintable(bar->countText()));
    // Escape pressed on the match-case box also closes the bar, not only Escape in the text box.
    QTest::keyClick(bar->matchCaseBox(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
}

void ReadingTest::findInWebThroughTheEngine() {
    WebViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    QTemporaryDir folder;
    const QString page = test::writeFile(
        folder.path(), u"find.htm"_s,
        "<html><body><p>Water first.</p><p>Rinse with WATER.</p><p>Drink water.</p></body></html>");
    QVERIFY(loadPage(viewer, page));
    QSignalSpy results(&viewer, &WebViewer::findResult);
    // Polls until the latest findResult equals the given pair, because the web engine reports its
    // counts asynchronously; it gives up after ten seconds.
    const auto expect = [&](int current, int total) {
        return QTest::qWaitFor(
            [&] {
                return !results.isEmpty() && results.last() == (QList<QVariant>{current, total});
            },
            10000);
    };
    viewer.findText(u"water"_s, false);
    QVERIFY(expect(1, 3));
    viewer.findAgain(false);
    QVERIFY(expect(2, 3));
    viewer.findAgain(false);
    // From match 2, two steps forward go to 3 and then wrap to 1; a step back from 1 wraps to 3.
    viewer.findAgain(false);  // wraps
    QVERIFY(expect(1, 3));
    viewer.findAgain(true);
    QVERIFY(expect(3, 3));
    // With case matched, only "WATER" counts, giving 1 of 1.
    viewer.findText(u"WATER"_s, true);
    QVERIFY(expect(1, 1));
    viewer.findText(u"hydrant"_s, false);
    QVERIFY(expect(0, 0));
}

void ReadingTest::highlightWordsInBothViewers() {
    RtfViewer rtf;
    rtf.setFile(sample(u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s));
    const QString text = rtf.toPlainText();
    rtf.highlightWords({u"EYES"_s, u"water"_s});
    // The expected count adds the case-insensitive counts of both words, which the highlights must
    // equal.
    const qsizetype expected =
        text.count(u"eyes"_s, Qt::CaseInsensitive) + text.count(u"water"_s, Qt::CaseInsensitive);
    QVERIFY(expected > 2);
    QCOMPARE(rtf.highlights().size(), expected);
    QCOMPARE(rtf.currentHighlight(), 0);
    // The first of all of them, in document order, is selected.
    const qsizetype firstEyes = text.indexOf(u"eyes"_s, 0, Qt::CaseInsensitive);
    const qsizetype firstWater = text.indexOf(u"water"_s, 0, Qt::CaseInsensitive);
    // Highlights for all the words are merged in document order, so the first selected is
    // whichever word appears earlier in the text.
    QCOMPARE(rtf.textCursor().selectionStart(), std::min(firstEyes, firstWater));
    // Each highlight must start strictly after the one before it, so the list is in order with no
    // duplicates.
    for (qsizetype i = 1; i < rtf.highlights().size(); ++i) {
        QVERIFY(rtf.highlights()[i - 1].selectionStart() < rtf.highlights()[i].selectionStart());
    }
    // An empty word list removes every highlight.
    rtf.highlightWords({});
    QVERIFY(rtf.extraSelections().isEmpty());

    WebViewer web;
    web.resize(600, 400);
    web.show();
    QVERIFY(loadPage(web, sample(u"1/HTML/AC1001-EN-SDS-OSHA_slash_HCS-01.htm"_s)));
    // The page's own text is counted with a case-insensitive regular expression, as the number of
    // mark elements to expect.
    const int inPage =
        evaluate(web, u"(document.body.innerText.match(/eyes|water/gi) || []).length"_s).toInt();
    QVERIFY(inPage > 1);
    QSignalSpy marked(&web, &WebViewer::wordsHighlighted);
    web.highlightWords({u"Eyes"_s, u"WATER"_s});
    // wordsHighlighted arrives once the page has placed its marks; its first argument is the
    // number of marks placed.
    QVERIFY(marked.wait(10000));
    QCOMPARE(marked.last().first().toInt(), inPage);
    QCOMPARE(evaluate(web, u"document.querySelectorAll('mark').length"_s).toInt(), inPage);
    // The first mark is selected.
    QCOMPARE(evaluate(web, u"String(getSelection())"_s).toString(),
             evaluate(web, u"document.querySelector('mark').textContent"_s).toString());
    // Highlighting again replaces the marks; nothing of the page's text is lost.
    const QString before = evaluate(web, u"document.body.innerText"_s).toString();
    web.highlightWords({u"skin"_s});
    QVERIFY(marked.wait(10000));
    QCOMPARE(evaluate(web, u"document.body.innerText"_s).toString(), before);
    QCOMPARE(evaluate(web, u"document.querySelectorAll('mark').length"_s).toInt(),
             marked.last().first().toInt());
    web.highlightWords({});
    QVERIFY(marked.wait(10000));
    QCOMPARE(evaluate(web, u"document.querySelectorAll('mark').length"_s).toInt(), 0);
}

void ReadingTest::zoomKeptInSettings() {
    // The settings file is written fresh with a home folder entry, so the test can check that
    // saving the zoom keeps other keys and their line endings.
    const QString settings = SettingsStore::defaultPath();
    QDir().mkpath(QFileInfo(settings).absolutePath());
    test::writeFile(QFileInfo(settings).absolutePath(), QFileInfo(settings).fileName(),
                    "[Settings]\r\nHomeFolder=/srv/catalogue/\r\n");
    RtfViewer rtf;
    WebViewer web;
    {
        // ViewerZoom starts at 100 when the file holds no Zoom key; each level it sets is applied
        // to both viewers.
        ViewerZoom zoom({&rtf, &web});
        QCOMPARE(zoom.level(), 100);
        zoom.zoomIn();
        // Two steps up from 100 land on 125 in the level list.
        zoom.zoomIn();
        QCOMPARE(zoom.level(), 125);
        QCOMPARE(rtf.zoom(), 125);
        QCOMPARE(web.zoom(), 125);
    }
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The existing key is kept byte for byte with its CRLF ending, and Zoom=125 is appended in the
    // same style.
    QCOMPARE(file.readAll(), "[Settings]\r\nHomeFolder=/srv/catalogue/\r\nZoom=125\r\n");
    file.close();
    // The next run starts at the kept level; the home folder reads as before.
    RtfViewer rtf2;
    WebViewer web2;
    // A new ViewerZoom reads the saved level and applies it to its viewers straight away.
    ViewerZoom zoom({&rtf2, &web2});
    QCOMPARE(zoom.level(), 125);
    QCOMPARE(rtf2.zoom(), 125);
    QCOMPARE(SettingsStore().read(u"Settings"_s, u"HomeFolder"_s).value_or(QString()),
             u"/srv/catalogue/"_s);
    // Twenty steps down go past the bottom, so the level stops at the lowest entry of
    // zoomLevels().
    for (int i = 0; i < 20; ++i) {
        zoom.zoomOut();
    }
    QCOMPARE(zoom.level(), zoomLevels().front());
    // Reset returns the level to 100 and saves it, which readZoomSetting then reads back.
    zoom.reset();
    QCOMPARE(readZoomSetting(), 100);
}

void ReadingTest::zoomScalesRtfText() {
    RtfViewer viewer;
    viewer.setFile(sample(u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s));
    // A QTextCursor's charFormat describes the character just before the cursor, so placing it at
    // position + 1 reads the format of the character at position. The result is 0 when the font
    // gives no point size.
    const auto sizeAt = [&](int position) {
        QTextCursor c(viewer.document());
        c.setPosition(position + 1);
        return QFontInfo(c.charFormat().font()).pointSizeF() > 0
                   ? c.charFormat().font().pointSizeF()
                   : 0.0;
    };
    // The first "SECTION 4" is the probe; its written size is scaled by each later zoom.
    const int heading = static_cast<int>(viewer.toPlainText().indexOf(u"SECTION 4"_s));
    const double written = sizeAt(heading);
    QVERIFY(written > 0);
    const QString text = viewer.text();
    viewer.setZoom(200);
    QCOMPARE(sizeAt(heading), written * 2);
    // text() is unchanged after zooming, so zoom alters only the displayed size, not the sheet's
    // content.
    QCOMPARE(viewer.text(), text);
    viewer.setZoom(50);
    // At 50 the size is half the written one; a file loaded afterwards comes in at that same
    // level.
    QCOMPARE(sizeAt(heading), written / 2);
    // A document loaded later comes at the level set.
    viewer.setFile(sample(u"1/SDS/AC1001-EN-SDS-GHS-01.rtf"_s));
    QCOMPARE(sizeAt(heading), written / 2);
    viewer.setZoom(100);
    QCOMPARE(sizeAt(heading), written);

    // Printing keeps the written size: the same pages at any zoom.
    QTemporaryDir folder;
    // Prints the viewer to a PDF and counts form feeds in its extracted text, which serves as the
    // page count.
    const auto pages = [&](const QString& name) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(name));
        viewer.print(&printer);
        return pdfText(folder.filePath(name), test::PdfTextOrder::Layout).count(u'\f');
    };
    const qsizetype asWritten = pages(u"100.pdf"_s);
    QVERIFY(asWritten > 0);
    viewer.setZoom(300);
    // The page count at 300 percent matches the one at 100, so printing uses the written sizes,
    // while the screen keeps its threefold size.
    QCOMPARE(pages(u"300.pdf"_s), asWritten);
    QCOMPARE(sizeAt(heading), written * 3);  // the view keeps its zoom
}

void ReadingTest::ctrlWheelZooms() {
    RtfViewer rtf;
    WebViewer web;
    rtf.setText(u"Some text"_s);
    rtf.resize(300, 200);
    rtf.show();
    ViewerZoom zoom({&rtf, &web});
    const int start = zoom.level();
    // Sends a synthetic wheel event at (10, 10) in the target; a vertical delta of 120 is one
    // notch, positive meaning up.
    const auto wheel = [&](QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(rtf.viewport(), 120, Qt::ControlModifier);
    // One Control+wheel notch up moves one level; two notches down then leave the level one below
    // the start.
    QCOMPARE(zoom.level(), nextZoomLevel(start, 1));
    wheel(rtf.viewport(), -120, Qt::ControlModifier);
    wheel(rtf.viewport(), -120, Qt::ControlModifier);
    QCOMPARE(zoom.level(), nextZoomLevel(start, -1));
    // Without Control the event is not taken as zoom, so the level stays where it was.
    wheel(rtf.viewport(), 120, Qt::NoModifier);  // a plain wheel scrolls, as before
    QCOMPARE(zoom.level(), nextZoomLevel(start, -1));

    // Over the web page the engine's own widget gets the wheel.
    web.resize(300, 200);
    web.show();
    QTemporaryDir folder;
    QVERIFY(loadPage(web, test::writeFile(folder.path(), u"z.htm"_s, "<p>Zoom me</p>")));
    // The web view's focus proxy is the engine's widget that actually receives input, so the wheel
    // must be sent there to reach ViewerZoom.
    QWidget* engine = web.view()->focusProxy();
    QVERIFY(engine);
    const int before = zoom.level();
    wheel(engine, 120, Qt::ControlModifier);
    QCOMPARE(zoom.level(), nextZoomLevel(before, 1));
    // The engine's zoom factor follows the shared level as a fraction, for example 110 becomes
    // 1.1.
    QCOMPARE(test::webView(web)->zoomFactor(), zoom.level() / 100.0);
}

// Fields are quoted when they contain a quote, comma, semicolon, tab or line break, or begin or
// end with a space; inner quotes are doubled. A space inside "c d" needs no quotes, empty fields
// stay empty, and non-ASCII text passes through unquoted.
void ReadingTest::csvQuoting_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("record");
    QTest::newRow("plain") << QStringList{u"AC1001"_s, u"EN"_s} << u"AC1001,EN"_s;
    QTest::newRow("quote") << QStringList{u"12\" pipe"_s} << u"\"12\"\" pipe\""_s;
    QTest::newRow("comma") << QStringList{u"Stain, Walnut"_s, u"x"_s} << u"\"Stain, Walnut\",x"_s;
    QTest::newRow("semicolon") << QStringList{u"a;b"_s} << u"\"a;b\""_s;
    QTest::newRow("tab") << QStringList{u"a\tb"_s} << u"\"a\tb\""_s;
    QTest::newRow("line breaks") << QStringList{u"a\r\nb"_s, u"c\nd"_s} << u"\"a\r\nb\",\"c\nd\""_s;
    QTest::newRow("edge spaces") << QStringList{u" a"_s, u"b "_s, u"c d"_s}
                                 << u"\" a\",\"b \",c d"_s;
    QTest::newRow("empty fields") << QStringList{QString(), QString(), u"x"_s} << u",,x"_s;
    QTest::newRow("non-ascii") << QStringList{u"Cœurlac®"_s} << u"Cœurlac®"_s;
}

void ReadingTest::csvQuoting() {
    QFETCH(QStringList, fields);
    QFETCH(QString, record);
    QCOMPARE(csvRecord(fields), record);
}

void ReadingTest::csvFileAndCopy() {
    ResultsGrid grid;
    fillGrid(grid,
             {{u"AC1001"_s, u"10010-01L"_s, u"Acriclean® \"Heavy\"; duty"_s, u"SDS\\a.rtf"_s,
               u"EN"_s, u"RTF"_s, u"1"_s},
              {u"CX3300"_s, u"33000"_s, u"Stain"_s, u"SDS\\c.rtf"_s, u"FR"_s, u"RTF"_s, u"2"_s},
              {u"BW2040"_s, u""_s, u"Étoile"_s, u"SDS\\b.rtf"_s, u"DE"_s, u"RTF"_s, u"1"_s}});
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Row 2 is the second data row and column 3 is Product Name, so CX3300's name gets a comma, a
    // tab and a line break to test quoting.
    grid.setTextMatrix(2, 3, u"Stain,\tWalnut\nline"_s);  // a field no index line could give
    // Sorted by product, descending: the current order is what goes out.
    grid.setColSel(1);
    grid.setSort(2);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"list.csv"_s);
    // The expected bytes are UTF-8 with a byte order mark first and CRLF after each record; the
    // names with a comma, a quote or a line break are quoted and their quotes doubled.
    saveResultsAsCsv(shown(grid), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("\xEF\xBB\xBF"
                        "Product,Product SKU,Product Name,Language\r\n"
                        "CX3300,33000,\"Stain,\tWalnut\nline\",FR\r\n"
                        "BW2040,,\xC3\x89toile,DE\r\n"
                        "AC1001,10010-01L,\"Acriclean\xC2\xAE \"\"Heavy\"\"; duty\",EN\r\n"));
    file.close();
    // A folder that is not there cannot take the file: the failure is raised, nothing written.
    QVERIFY_THROWS_EXCEPTION(Failure,
                             saveResultsAsCsv(shown(grid), folder.filePath(u"no/list.csv"_s)));

    // Copy: the selected rows, visible columns, tab-separated; tabs and breaks in a cell become
    // spaces.
    const QRect second = grid.visualRect(grid.model()->index(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, second.center());
    // The empty SKU of BW2040 stays as an empty field between two tabs.
    QCOMPARE(chosenRowsAsText(grid), u"BW2040\t\tÉtoile\tDE\n"_s);
    const QRect first = grid.visualRect(grid.model()->index(0, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, first.center());
    QCOMPARE(chosenRowsAsText(grid),
             u"CX3300\t33000\tStain, Walnut line\tFR\nBW2040\t\tÉtoile\tDE\n"_s);

    // A search that found nothing: the header row alone.
    ResultsGrid empty;
    fillGrid(empty, {{}});
    QCOMPARE(resultsAsCsv(shown(empty)),
             QByteArray("\xEF\xBB\xBFProduct,Product SKU,Product Name,Language\r\n"));
}

void ReadingTest::printListToPdf() {
    ResultsGrid grid;
    fillGrid(grid, {{u"AC1001"_s, u"10010-01L"_s, u"Acriclean Surface Degreaser"_s, u"SDS\\a.rtf"_s,
                     u"EN"_s, u"RTF"_s, u"1"_s},
                    {u"KL9100"_s, u"91000-1L"_s, u"Klärwerk Drain Opener"_s, u"SDS\\k.rtf"_s,
                     u"DE"_s, u"RTF"_s, u"1"_s}});
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"list.pdf"_s);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The grid's font is passed so the printed list uses the same font as the screen.
    printResults(shown(grid), grid.font(), &printer);
    const QString text = pdfText(pdf, test::PdfTextOrder::Layout);
    static const QRegularExpression spaces(u"\\s+"_s);
    // All runs of whitespace are collapsed to single spaces, so column spacing in the PDF layout
    // does not affect the checks.
    const QString flat = QString(text).replace(spaces, u" "_s);
    QVERIFY2(flat.contains(u"Product Product SKU Product Name Language"_s), qPrintable(text));
    QVERIFY2(flat.contains(u"AC1001 10010-01L Acriclean Surface Degreaser EN"_s), qPrintable(text));
    QVERIFY2(flat.contains(u"KL9100 91000-1L Klärwerk Drain Opener DE"_s), qPrintable(text));
    // "SDS" appears only in the hidden Path column, so finding it would mean a hidden column was
    // printed.
    QVERIFY(!flat.contains(u"SDS"_s));  // the hidden columns stay out
}

// Expands to the test program's entry point, which runs every private slot of ReadingTest.
ORVANE_TEST_MAIN(ReadingTest)
#include "test_reading.moc"
