// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/DocumentRef.h"
#include "catalogue/HomeFolder.h"
#include "catalogue/IndexLineReader.h"
#include "catalogue/LoadRecs.h"
#include "search/PathSegments.h"
#include "search/SearchIndex.h"
#include "search/ui/GridLayout.h"
#include "search/ui/ResultsGrid.h"
#include "search/ui/Search.h"
#include "support/Fixtures.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// code, name, path, language, type, volume, SKU
const char* const kIndex =
    "A12B;::;Acetone Pure;::;SDS\\A12B-F1-S1-en.pdf;::;EN;::;PDF;::;1;::;SKU-1;::;\n"
    "120;::;Blue Solvent;::;SDS\\120-f1-s2-x.rtf;::;EN-GB;::;RTF;::;2;::;SKU-2;::;\n"
    "XABY;::;acetone blend;::;a-F1-b-c-t;::;GEN;::;HTML;::;1;::;ab-3;::;\n"
    ";::;No code;::;x-f1-s-t;::;FR;::;PDF;::;1;::;SKU-4;::;\n"
    " 12;::;Leading blank;::;dir-1\\a-b;::;DE;::;PDF;::;3;::;SKU-5;::;\n"
    "P6;::;Token path;::;x-_slash_a-B_and_C-z.pdf;::;EN;::;PDF;::;1;::;S6;::;\n"
    "P7;::;Odd path;::;nodash.pdf;::;EN;::;PDF;::;1;::;S7;::;\n"
    "P8;::;Empty path;::;;::;EN;::;PDF;::;1;::;S8;::;\n"
    "P9;::;One dash;::;ab-c;::;EN;::;PDF;::;1;::;S9;::;\n"
    "P10;::;Case;::;a-f1-b-c-t;::;EN;::;PDF;::;1;::;S10;::;\n";

// Each section lists code|description pairs that `loadParameterFile` puts into the three combo
// boxes. The criteria tests type descriptions such as "Format one" and expect records matched by
// the code "F1". Text that is not among these descriptions restricts nothing.
const char* const kParameters =
    "<LANGUAGE>\nEN|English\nFR|French\nEN-|Broken\n</LANGUAGE>\n"
    "<FORMAT>\nF1|Format one\n/a|Slash A\n</FORMAT>\n"
    "<SUBFORMAT>\nS1|Sub one\nb&c|B and C\n1\\a|Folder one\n</SUBFORMAT>\n";

// This is the exact label text after a search with no matches and no spelling to offer. Several
// tests compare against it.
const QString kNoDocuments = u"Search found no documents - please review the search criteria."_s;

// The records that pass the criteria, tested one by one with QString as the rules say.
QList<quint32> matchedRecordByRecord(const DocumentIndex& index, const SearchCriteria& c) {
    QList<quint32> numbers;
    auto has = [](const QString& field, const QString& criterion) {
        return criterion.isEmpty() || field.toUpper().contains(criterion);
    };
    auto segment = [](const QString& value, const QString& path, const QString& crit) {
        // A format or subformat criterion passes on the uppercased decoded segment or on the raw
        // path holding "-crit-" case-sensitively. For example, "a-F1-b-c-t" decodes to format "b"
        // but holds "-F1-", so it passes "F1". "a-f1-b-c-t" fails, because "-f1-" differs in case
        // and its segment is "b".
        return crit.isEmpty() || value.toUpper() == crit || path.contains(u'-' + crit + u'-');
    };
    // The loop runs over 1..count() inclusive because record numbers start at 1.
    for (qint32 n = 1; n <= index.count(); ++n) {
        const DocumentRecord r = index.record(n);
        const PathSegments s = DecodeDocumentPath(r.DocumentPath);
        if (has(r.ProductCode, c.productCode) && has(r.ProductSku, c.productSku) &&
            has(r.ProductName, c.productName) && has(r.LanguageCode, c.language) &&
            segment(s.format, r.DocumentPath, c.format) &&
            segment(s.subformat, r.DocumentPath, c.subformat)) {
            numbers.append(quint32(n));
        }
    }
    return numbers;
}

// This joins the six criteria with '|' so that a failing round names the criteria it used.
QString describe(const SearchCriteria& c) {
    return c.productCode + u'|' + c.productSku + u'|' + c.productName + u'|' + c.language + u'|' +
           c.format + u'|' + c.subformat;
}

// The search panel's controls, built as the window builds them, and the data behind them.
struct Panel {
    // The window is declared first so that it is constructed before the controls that take it as
    // parent. As parent it also deletes them when the `Panel` goes out of scope.
    QWidget window;
    QLineEdit* txtProd = new QLineEdit(&window);
    QLineEdit* txtProdSKU = new QLineEdit(&window);
    QLineEdit* txtProdName = new QLineEdit(&window);
    QComboBox* cboLang = new QComboBox(&window);
    QComboBox* cboFormat = new QComboBox(&window);
    QComboBox* cboSubformat = new QComboBox(&window);
    QLineEdit* txtText = new QLineEdit(&window);
    ResultsGrid* hgDocs = new ResultsGrid(&window);
    QLabel* lblMsg = new QLabel(&window);
    // Every text passed to `setStatus` is collected here in call order.
    QStringList statuses;
    // This records the message label's text at each repaint, to check what the label showed while
    // the search was under way.
    QStringList messageAtRepaint;
    // The text-search hooks are copied into the controls each time `controls()` runs, so a test
    // sets them before calling `search()`.
    TextSearchHooks textHooks;
    std::function<std::shared_ptr<const GridRowNotes>(const QString&)> rowNotes;

    CodeTables tables;
    DocumentIndex index;
    // This is the key store passed to `LoadItems` along with the index and code tables. Tests
    // either leave it to `LoadItems` or build it themselves with `build()`.
    SearchIndex keys;

    // The length limits and editable lists match the window. Being editable lets `setCurrentText`
    // put words such as "Klingon" in a list that does not hold them.
    Panel() {
        txtProd->setMaxLength(15);
        txtProdSKU->setMaxLength(15);
        txtProdName->setMaxLength(200);
        for (QComboBox* list : {cboLang, cboFormat, cboSubformat}) {
            list->setEditable(true);
        }
    }

    // The `entries` callback reads the controls when it is called, not when `controls()` runs. The
    // remaining callbacks write into the label and the two recording lists of this `Panel`.
    SearchControls controls() {
        SearchControls c;
        c.entries = [this] {
            return SearchEntries{
                {txtProd->text(), txtProdSKU->text(), txtProdName->text(), cboLang->currentText(),
                 cboFormat->currentText(), cboSubformat->currentText()},
                txtText->text()};
        };
        c.text = textHooks;
        c.rowNotes = rowNotes;
        c.hgDocs = hgDocs;
        c.setMessage = [this](const QString& text) { lblMsg->setText(text); };
        c.setStatus = [this](const QString& text) { statuses.append(text); };
        c.repaint = [this] { messageAtRepaint.append(lblMsg->text()); };
        return c;
    }

    // Each call builds fresh controls, so the hooks, notes and typed texts current at this moment
    // are what the search sees.
    void search() { LoadItems(controls(), index, tables, keys); }

    // Row 0 of the grid is the header, so data rows are read from 1 up to but excluding `Rows()`.
    QStringList column(int c) const {
        QStringList texts;
        for (int r = 1; r < hgDocs->Rows(); ++r) {
            texts.append(hgDocs->TextMatrix(r, c));
        }
        return texts;
    }
};

// The text is typed with key clicks after clearing, so the box's maximum length applies as it
// would for a user.
void type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

}  // namespace

class TestSearch : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    // `LoadParameterFile` parses the parameter file into code tables and passes the three
    // description lists to the callback, which fills the combo boxes in file order.
    static void loadParameterFile(Panel& panel) {
        LoadParameterFile(panel.tables, [&panel](const ParameterLists& lists) {
            panel.cboLang->addItems(lists.languages);
            panel.cboFormat->addItems(lists.formats);
            panel.cboSubformat->addItems(lists.subformats);
        });
    }

    // Each list is set to its own first item's text after loading.
    void load(Panel& panel) {
        loadParameterFile(panel);
        LoadRecs(panel.index, {});
        for (QComboBox* list : {panel.cboLang, panel.cboFormat, panel.cboSubformat}) {
            list->setCurrentText(list->itemText(0));
        }
    }

private slots:
    // Both files are written into the temporary folder, which is then saved as the home folder
    // with a trailing '/'. Later loads in every test read from it.
    void initTestCase() {
        QVERIFY(home_.isValid());
        test::writeFile(home_.path(), u"norvaviewer.txt"_s, kIndex);
        test::writeFile(home_.path(), u"norvaparams.txt"_s, kParameters);
        SaveHomeFolder(home_.path() + u'/');
    }

    // Each row gives the six texts typed or chosen and the names expected in column 3, in grid
    // order. Codes match anywhere in the field and ignore case: "12" finds "A12B", "120" and "
    // 12". A leading blank stays in the criterion, so " 12" finds only " 12".
    void criteria_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("subformat");
        QTest::addColumn<QStringList>("names");

        const QString all = u"<All>"_s;
        const QStringList everything{u"Acetone Pure"_s, u"Blue Solvent"_s,  u"acetone blend"_s,
                                     u"No code"_s,      u"Leading blank"_s, u"Token path"_s,
                                     u"Odd path"_s,     u"Empty path"_s,    u"One dash"_s,
                                     u"Case"_s};
        // With nothing restricting the search, all ten records appear in the order they were read.
        QTest::newRow("nothing set lists every record in index order")
            << QString() << QString() << QString() << all << all << all << everything;
        QTest::newRow("code at any position")
            << u"12"_s << QString() << QString() << all << all << all
            << QStringList{u"Acetone Pure"_s, u"Blue Solvent"_s, u"Leading blank"_s};
        QTest::newRow("code ignores case") << u"ab"_s << QString() << QString() << all << all << all
                                           << QStringList{u"acetone blend"_s};
        QTest::newRow("leading blank is part of the criterion")
            << u" 12"_s << QString() << QString() << all << all << all
            << QStringList{u"Leading blank"_s};
        QTest::newRow("SKU") << QString() << u"ab"_s << QString() << all << all << all
                             << QStringList{u"acetone blend"_s};
        QTest::newRow("name") << QString() << QString() << u"ACETONE"_s << all << all << all
                              << QStringList{u"Acetone Pure"_s, u"acetone blend"_s};
        // "English" maps to "EN", which is contained in "EN-GB" and in "GEN" as well, so only the
        // "FR" and "DE" records drop out.
        QTest::newRow("language contains its code")
            << QString() << QString() << QString() << u"English"_s << all << all
            << QStringList{u"Acetone Pure"_s, u"Blue Solvent"_s, u"acetone blend"_s,
                           u"Token path"_s,   u"Odd path"_s,     u"Empty path"_s,
                           u"One dash"_s,     u"Case"_s};
        // "FR" is a code, not a description, so it is treated like any unknown word and restricts
        // nothing.
        QTest::newRow("language by its description only")
            << QString() << QString() << QString() << u"FR"_s << all << all << everything;
        QTest::newRow("language French") << QString() << QString() << QString() << u"French"_s
                                         << all << all << QStringList{u"No code"_s};
        // "Case" ("a-f1-b-c-t") is left out: its segment is "b" and its path holds "-f1-" in
        // lowercase. "acetone blend" ("a-F1-b-c-t") passes on the path alternative.
        QTest::newRow("format: segment or case-sensitive path alternative")
            << QString() << QString() << QString() << all << u"Format one"_s << all
            << QStringList{u"Acetone Pure"_s, u"Blue Solvent"_s, u"acetone blend"_s, u"No code"_s};
        QTest::newRow("format typed as its code")
            << QString() << QString() << QString() << all << u"F1"_s << all
            << QStringList{u"Acetone Pure"_s, u"Blue Solvent"_s, u"acetone blend"_s, u"No code"_s};
        QTest::newRow("format segment with a restored token")
            << QString() << QString() << QString() << all << u"Slash A"_s << all
            << QStringList{u"Token path"_s};
        QTest::newRow("subformat segment with a restored token")
            << QString() << QString() << QString() << all << all << u"B and C"_s
            << QStringList{u"Token path"_s};
        QTest::newRow("subformat") << QString() << QString() << QString() << all << all
                                   << u"Sub one"_s << QStringList{u"Acetone Pure"_s};
        // "dir-1\\a-b" has two dashes, so its subformat is "1\\a", the code of "Folder one".
        QTest::newRow("subformat of a two-dash path is after its first dash")
            << QString() << QString() << QString() << all << all << u"Folder one"_s
            << QStringList{u"Leading blank"_s};
        QTest::newRow("a typed word restricts nothing")
            << QString() << QString() << QString() << u"Klingon"_s << u"whatever"_s << u"nothing"_s
            << everything;
        QTest::newRow("criteria combine")
            << u"12"_s << QString() << QString() << u"English"_s << all << all
            << QStringList{u"Acetone Pure"_s, u"Blue Solvent"_s};
        QTest::newRow("all six at once") << u"a"_s << u"sku"_s << u"pure"_s << u"English"_s
                                         << u"F1"_s << u"S1"_s << QStringList{u"Acetone Pure"_s};
        // No match still leaves one blank data row, so column 3 reads back as a single null
        // string.
        QTest::newRow("no match") << u"ZZZ"_s << QString() << QString() << all << all << all
                                  << QStringList{QString()};
    }
    // Each row checks the whole run: no desktop message, the names, the count message, the header
    // restored, the status going "Searching..." then "Idle", the label showing "Searching..." at
    // the first repaint, and painting turned back on.
    void criteria() {
        QFETCH(QString, code);
        QFETCH(QString, sku);
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, format);
        QFETCH(QString, subformat);
        QFETCH(QStringList, names);

        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        type(panel.txtProd, code);
        type(panel.txtProdSKU, sku);
        type(panel.txtProdName, name);
        panel.cboLang->setCurrentText(language);
        panel.cboFormat->setCurrentText(format);
        panel.cboSubformat->setCurrentText(subformat);
        panel.search();

        QCOMPARE(desk.messages(), QStringList{});
        QCOMPARE(panel.column(3), names);
        // The single empty name marks the no-match row, which expects the no-documents message
        // instead of a count.
        const bool none = names == QStringList{QString()};
        QCOMPARE(panel.lblMsg->text(),
                 none ? kNoDocuments
                      : u"Search found "_s + QString::number(names.size()) + u" documents"_s);
        QCOMPARE(panel.hgDocs->TextMatrix(0, 1), u"Product"_s);
        QCOMPARE(panel.statuses, (QStringList{u"Searching..."_s, u"Idle"_s}));
        QCOMPARE(panel.messageAtRepaint.first(), u"Searching..."_s);
        QVERIFY(panel.hgDocs->Redraw());
    }

    // Grid columns are an empty first cell, then code, SKU, name, path, language, type and volume.
    // The SKU moves ahead of the name, unlike in the index line.
    void rowTexts() {
        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        type(panel.txtProd, u"120"_s);
        panel.search();
        QCOMPARE(panel.hgDocs->Rows(), 2);
        QStringList cells;
        // A header plus one data row gives two rows, and the eight cells are read across row 1.
        for (int c = 0; c < 8; ++c) {
            cells.append(panel.hgDocs->TextMatrix(1, c));
        }
        QCOMPARE(cells, (QStringList{QString(), u"120"_s, u"SKU-2"_s, u"Blue Solvent"_s,
                                     u"SDS\\120-f1-s2-x.rtf"_s, u"EN-GB"_s, u"RTF"_s, u"2"_s}));
        QCOMPARE(panel.lblMsg->text(), u"Search found 1 documents"_s);
        // Headers are back after the fill.
        QCOMPARE(panel.hgDocs->TextMatrix(0, 7), u"Volume"_s);
    }

    // A field holding a tab keeps to its own cell; the hidden columns stay where opening a
    // document reads them.
    void tabInAFieldStaysInItsCell() {
        // The index is cleared and given a single line without loading parameters, so the combo
        // boxes stay empty and nothing restricts the search.
        test::ScriptedDesktop desk;
        Panel panel;
        panel.index.clear();
        AddIndexLine(panel.index, u"T\t1;::;Tab\there;::;a-b-c-d.rtf;::;EN;::;RTF;::;4;::;S;::;"_s);
        panel.search();
        QCOMPARE(panel.hgDocs->TextMatrix(1, 1), u"T\t1"_s);
        QCOMPARE(panel.hgDocs->TextMatrix(1, 3), u"Tab\there"_s);
        QCOMPARE(panel.hgDocs->TextMatrix(1, 4), u"a-b-c-d.rtf"_s);
        QCOMPARE(panel.hgDocs->TextMatrix(1, 7), u"4"_s);
    }

    // A row's document is its record's, hidden columns included, whatever the row's place:
    // what the grid shows is what opens.
    void rowDocumentsAreTheirRecords() {
        // After the ten loaded records, one more line with a negative volume and an empty SKU is
        // appended. Nothing is typed, so every record is a row.
        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        AddIndexLine(panel.index, u"T\t1;::;Tab\there;::;a-b-c-d.rtf;::;EN;::;RTF;::;-4;::;;::;"_s);
        panel.search();
        const ResultsGridModel& model = *panel.hgDocs->gridModel();
        QCOMPARE(model.dataRows(), panel.index.count());
        for (int row = 0; row < model.dataRows(); ++row) {
            // Model rows count from 0 while records count from 1, hence `row + 1`.
            QCOMPARE(model.documentAt(row), DocumentRef::ofRecord(panel.index.record(row + 1)));
        }
        // `DocumentRef` takes code, SKU, name, path, language, type and volume, in grid order. The
        // empty SKU is the second field here.
        QCOMPARE(model.documentAt(model.dataRows() - 1),
                 (DocumentRef{u"T\t1"_s, QString(), u"Tab\there"_s, u"a-b-c-d.rtf"_s, u"EN"_s,
                              u"RTF"_s, u"-4"_s}));
    }

    // The first match has an empty product code: still a match, counted as one.
    void firstMatchWithEmptyCode() {
        // This reaches the name "No code" by typing it in lowercase, since the name criterion
        // ignores case.
        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        type(panel.txtProdName, u"no code"_s);
        panel.search();
        QCOMPARE(panel.column(3), QStringList{u"No code"_s});
        QCOMPARE(panel.hgDocs->TextMatrix(1, 1), QString());
        QCOMPARE(panel.lblMsg->text(), u"Search found 1 documents"_s);
    }

    // `recordWeights` returns one weight per record, indexed from 0. A negative weight keeps a
    // record out, and `nullopt` means the typed text holds no word. `asked` logs each text the
    // hook receives.
    void textInDocument() {
        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        QStringList asked;
        QString note = u" (documents indexed so far: 5 of 9)"_s;
        panel.textHooks.recordWeights =
            [&](const QString& typed) -> std::optional<std::vector<float>> {
            asked << typed;
            if (typed == u"--") {
                return std::nullopt;  // no word in it
            }
            // Every record starts at -1, so for "solvent" only the first three records pass the
            // text test. For any other word, none pass.
            std::vector<float> weights(10, -1.0f);
            if (typed == u"solvent") {
                weights[0] = weights[1] = weights[2] = 1.0f;  // A12B, 120, XABY
            }
            return weights;
        };
        panel.textHooks.progressNote = [&] { return note; };
        panel.textHooks.suggestion = [](const QString& typed) {
            return typed == u"acetonne" ? u"acetone"_s : QString();
        };

        // Empty: the search of old, and the index is never asked.
        panel.search();
        QVERIFY(asked.isEmpty());
        QCOMPARE(panel.hgDocs->Rows(), 11);
        QCOMPARE(panel.lblMsg->text(), u"Search found 10 documents"_s);

        // The words and another criterion: both must pass.
        type(panel.txtText, u"solvent"_s);
        // Code "A" keeps "A12B" and "XABY" out of the three text matches, dropping "120".
        type(panel.txtProd, u"A"_s);
        panel.search();
        QCOMPARE(asked, QStringList{u"solvent"_s});
        QCOMPARE(panel.column(1), (QStringList{u"A12B"_s, u"XABY"_s}));
        // While `progressNote` returns a non-empty text, it is appended to the count message.
        QCOMPARE(panel.lblMsg->text(),
                 u"Search found 2 documents (documents indexed so far: 5 of 9)"_s);
        note.clear();  // complete
        panel.search();
        QCOMPARE(panel.lblMsg->text(), u"Search found 2 documents"_s);

        // Nothing found: a near spelling is offered when the index knows one.
        type(panel.txtText, u"acetonne"_s);
        // Every weight is -1 for "acetonne", so nothing is found, and the suggestion hook's
        // "acetone" goes into the message.
        panel.search();
        QCOMPARE(panel.lblMsg->text(), u"Search found no documents - did you mean \"acetone\"?"_s);
        type(panel.txtText, u"zzz"_s);
        // The suggestion hook returns an empty string for "zzz", so the plain no-documents message
        // stays.
        panel.search();
        QCOMPARE(panel.lblMsg->text(), kNoDocuments);

        // Words only to leave out find nothing, and the message says why rather than offering
        // a spelling.
        panel.textHooks.onlyExclusions = [](const QString& typed) { return typed == u"-acetonne"; };
        // `onlyExclusions` is set to report true for "-acetonne", and the message explains that
        // the text holds only exclusions.
        type(panel.txtText, u"-acetonne"_s);
        panel.search();
        QCOMPARE(panel.lblMsg->text(),
                 u"Search found no documents - the text to find holds only words to leave out "
                 u"(-word, NOT word); add a word to look for."_s);

        // Text without a word restricts nothing.
        type(panel.txtText, u"--"_s);
        panel.txtProd->clear();
        panel.search();
        QCOMPARE(panel.hgDocs->Rows(), 11);
    }

    // A text search lists the best matches first, records of equal weight in index order; a
    // header click sorts by its column from there (equal keys keep that order), by the usual
    // toggle; a search without text keeps index order.
    void textSearchOrderedByWeight() {
        // The weights put "No code" out at -1 and "Leading blank" first at 3, then "Blue Solvent"
        // at 2. The seven records tied at 0.5 follow in index order, giving nine rows.
        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        panel.textHooks.recordWeights = [](const QString&) -> std::optional<std::vector<float>> {
            // A12B 0.5, 120 2, XABY 0.5, No code -1, Leading blank 3, the rest 0.5
            std::vector<float> weights(10, 0.5f);
            weights[1] = 2.0f;
            weights[3] = -1.0f;
            weights[4] = 3.0f;
            return weights;
        };
        type(panel.txtText, u"solvent"_s);
        panel.search();
        const QStringList byWeight{u"Leading blank"_s, u"Blue Solvent"_s, u"Acetone Pure"_s,
                                   u"acetone blend"_s, u"Token path"_s,   u"Odd path"_s,
                                   u"Empty path"_s,    u"One dash"_s,     u"Case"_s};
        QCOMPARE(panel.column(3), byWeight);

        // Language: most rows share EN; sorted descending, rows of one language stay in the
        // order of weight.
        panel.window.resize(1200, 500);
        panel.hgDocs->setGeometry(0, 0, 1200, 400);
        panel.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        QHeaderView* header = panel.hgDocs->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(5) + 5, header->height() / 2));
        QCOMPARE(panel.hgDocs->Col(), 5);
        QStringList languages = panel.column(5);
        bool descending = false;
        // `SortGrid` flips `descending` from false to true for a second sort on the clicked
        // column. The expected order is built with `std::stable_sort` over the weight order, so
        // ties must keep it.
        SortGrid(
            *panel.hgDocs, [](const QString&) {}, descending);
        QVERIFY(descending);
        std::stable_sort(languages.begin(), languages.end(),
                         [](const QString& a, const QString& b) { return b < a; });
        QCOMPARE(panel.column(5), languages);

        // A search without text goes back to index order, whatever column was sorted before.
        panel.txtText->clear();
        panel.search();
        QCOMPARE(panel.column(3).first(), u"Acetone Pure"_s);
    }

    // The notes of a text search's rows (their passages) are the tooltip of each cell, under
    // the cell's own text, and its accessible description; a search without text has none.
    void textSearchRowsCarryTheirNotes() {
        // Notes are keyed by record number from 1, so key 2 is "120" ("Blue Solvent"). The weights
        // keep records 2 and 3, which become model rows 0 and 1 because the model counts data rows
        // from 0.
        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        struct Notes : GridRowNotes {
            mutable QList<quint32> asked;
            QString toolTip(quint32 key) const override {
                asked << key;
                return key == 2 ? u"a <b>blue</b> solvent"_s : QString();
            }
            QString description(quint32 key) const override {
                return key == 2 ? u"a blue solvent"_s : QString();
            }
        };
        auto notes = std::make_shared<Notes>();
        panel.textHooks.recordWeights = [](const QString&) -> std::optional<std::vector<float>> {
            std::vector<float> weights(10, -1.0f);
            weights[1] = weights[2] = 1.0f;  // 120 and XABY
            return weights;
        };
        // Each search asks `rowNotes` for its notes. The same shared object is returned so the
        // test can inspect `asked`.
        panel.rowNotes = [&](const QString&) { return notes; };
        type(panel.txtText, u"solvent"_s);
        panel.search();
        const QAbstractItemModel& model = *panel.hgDocs->model();
        // Notes are fetched only when a cell's role is read. Only `toolTip` logs its key, so the
        // three reads below leave {2, 2, 3}.
        QVERIFY(notes->asked.isEmpty());  // nothing asked before a row is looked at
        QCOMPARE(model.data(model.index(0, 3), Qt::ToolTipRole).toString(),
                 u"<qt>Blue Solvent<br>a <b>blue</b> solvent</qt>"_s);
        // Column 0 has empty text, so its tooltip holds the passage alone.
        QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
                 u"<qt>a <b>blue</b> solvent</qt>"_s);
        QCOMPARE(model.data(model.index(0, 3), Qt::AccessibleDescriptionRole).toString(),
                 u"a blue solvent"_s);
        // A row without a passage keeps its cell's text as its tooltip.
        QCOMPARE(model.data(model.index(1, 3), Qt::ToolTipRole).toString(), u"acetone blend"_s);
        QCOMPARE(model.data(model.index(1, 3), Qt::AccessibleDescriptionRole).toString(),
                 QString());
        QCOMPARE(notes->asked, (QList<quint32>{2, 2, 3}));

        panel.txtText->clear();
        // After a search without text the notes are not consulted: `asked` stays at three, and the
        // description role is an invalid `QVariant`.
        panel.search();
        QCOMPARE(model.data(model.index(1, 3), Qt::ToolTipRole).toString(), u"Blue Solvent"_s);
        QCOMPARE(model.data(model.index(1, 3), Qt::AccessibleDescriptionRole), QVariant());
        QCOMPARE(notes->asked.size(), 3);
    }

    // A second search replaces the earlier rows rather than adding to them. Eleven rows shrink to
    // the header plus one blank row.
    void searchReplacesRows() {
        test::ScriptedDesktop desk;
        Panel panel;
        load(panel);
        panel.search();
        QCOMPARE(panel.hgDocs->Rows(), 11);
        type(panel.txtProd, u"nothing like it"_s);
        panel.search();
        QCOMPARE(panel.hgDocs->Rows(), 2);
        QCOMPARE(panel.column(1), QStringList{QString()});
        QCOMPARE(panel.lblMsg->text(), kNoDocuments);
    }

    void noIndexLoaded() {
        test::ScriptedDesktop desk;
        Panel panel;  // the index was never loaded
        // Only the parameters are loaded. A stale row is added so the test can see that a failed
        // search still empties the grid.
        loadParameterFile(panel);
        panel.hgDocs->AddItem(u"\tstale"_s);
        panel.search();
        // The error is shown once through the desktop with this exact text, and the search does
        // not go on to fill the grid.
        QCOMPARE(desk.messages(), QStringList{u"9 in  LoadItems  Subscript out of range 220"_s});
        QCOMPARE(panel.hgDocs->Rows(), 2);
        QCOMPARE(panel.hgDocs->TextMatrix(1, 1), QString());
        QCOMPARE(panel.hgDocs->TextMatrix(0, 1), QString());  // cleared, not laid out again
        // The label keeps "Searching...", since no count or no-match message is written after the
        // failure. The status list still ends with "Idle".
        QCOMPARE(panel.lblMsg->text(), u"Searching..."_s);
        QCOMPARE(panel.statuses, (QStringList{u"Searching..."_s, u"Idle"_s}));
        QVERIFY(panel.hgDocs->Redraw());  // painting resumes after the failure
    }

    void emptyIndexFindsNothing() {
        test::ScriptedDesktop desk;
        QTemporaryDir other;
        // A second folder with an empty index file becomes home only for the load. The real home
        // is restored before the search so later tests read the ten-record files.
        test::writeFile(other.path(), u"norvaviewer.txt"_s, QByteArray());
        SaveHomeFolder(other.path() + u'/');
        Panel panel;
        LoadRecs(panel.index, {});
        SaveHomeFolder(home_.path() + u'/');
        panel.search();
        QCOMPARE(panel.hgDocs->Rows(), 2);
        QCOMPARE(panel.lblMsg->text(), kNoDocuments);
        QVERIFY(desk.messages().isEmpty());
    }

    // The key scans agree with the rules applied record by record, over many generated records
    // and criteria (both the whole-buffer scans and the one-by-one filters get their turn). A
    // large index is matched on two threads when a code or a name is asked for first.
    void keysAgreeWithRecordByRecordRules_data() {
        // The second row has more than 100000 records, which this test takes as the two-thread
        // case, with fewer rounds to keep its run time down.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rounds");
        QTest::newRow("one thread") << 2000 << 250;
        QTest::newRow("two threads") << 150000 << 6;
    }
    void keysAgreeWithRecordByRecordRules() {
        QFETCH(int, records);
        QFETCH(int, rounds);
        // A fixed seed makes every run generate the same records and criteria. The letters mix
        // dashes, underscores and non-ASCII case pairs so that paths cut in odd places and folding
        // is exercised.
        QRandomGenerator random(7);
        const QString letters = u"aAbB1-_éÉßx"_s;
        auto word = [&](int longest) {
            QString w;
            const int n = int(random.bounded(longest + 1));
            for (int i = 0; i < n; ++i) {
                w += letters[int(random.bounded(letters.size()))];
            }
            return w;
        };
        DocumentIndex index;
        index.clear();
        for (int r = 0; r < records; ++r) {
            // In one path in four the "-t" suffix is left off, so the path has only two dashes and
            // decodes by the two-dash rule.
            const QString path = word(3) + u'-' + word(3) + u'-' + word(3) +
                                 (random.bounded(4) == 0 ? QString() : u"-t"_s);
            AddIndexLine(index, word(5) + u";::;"_s + word(6) + u";::;"_s + path + u";::;"_s +
                                    word(2) + u";::;PDF;::;1;::;"_s + word(4) + u";::;"_s);
        }
        SearchIndex keys;
        keys.build(index);

        auto reference = [&](const SearchCriteria& c) { return matchedRecordByRecord(index, c); };
        for (int round = 0; round < rounds; ++round) {
            SearchCriteria c;
            QString* fields[] = {&c.productCode, &c.productSku, &c.productName,
                                 &c.language,    &c.format,     &c.subformat};
            for (QString* f : fields) {
                // Each field gets a criterion one time in three. It is uppercased because the
                // reference compares against uppercased fields, and `word(2)` may return an empty
                // string, which restricts nothing.
                if (random.bounded(3) == 0) {
                    *f = word(2).toUpper();
                }
            }
            // In the large index the SKU is always cleared, and a code or a name is forced to be
            // asked for: code in rounds whose remainder by 4 is 0 or 1, name otherwise. Even
            // rounds start from empty criteria.
            if (records > 100000) {
                // A code, or a name with no SKU before it, is the first test; in half of the
                // rounds the only one, so that every record it keeps is seen.
                if (round % 2 == 0) {
                    c = SearchCriteria();
                }
                c.productSku.clear();
                QString& first = round % 4 < 2 ? c.productCode : c.productName;
                // The loop repeats because `word(2)` can return an empty string.
                while (first.isEmpty()) {
                    first = word(2).toUpper();
                }
            }
            const QList<quint32> expected = reference(c);
            const QList<quint32> found = keys.match(c);
            // The lists are compared whole, so the key scan must return the same numbers in the
            // same order.
            if (found != expected) {
                QFAIL(qPrintable(u"criteria "_s + c.productCode + u'|' + c.productSku + u'|' +
                                 c.productName + u'|' + c.language + u'|' + c.format + u'|' +
                                 c.subformat + u": "_s + QString::number(found.size()) +
                                 u" found, "_s + QString::number(expected.size()) +
                                 u" expected"_s));
            }
        }
    }

    // Keys are uppercased straight from the UTF-8: the bytes must be those of QString::toUpper
    // for every character of the BMP, alone and between others, appended after earlier keys.
    void upperCaseAgreesWithQString() {
        // Every BMP code point except the surrogate range, which is not a character on its own, is
        // tried in four surroundings. Long ASCII runs are there to cover the sixteen-byte path.
        Utf8UpperCase upper;
        const QString around[][2] = {
            {QString(), QString()},
            {u"a"_s, u"\u00e9z"_s},
            {u"\u00ff"_s, u"\u00df"_s},
            // Long ASCII runs (taken sixteen bytes at a time), the letters' neighbours included.
            {u"`az{@AZ[ abcdefghijklmnopqrstuvwxyz0123"_s,
             u"`az{@AZ[ abcdefghijklmnopqrstuvwxyz"_s}};
        for (char32_t code = 0; code < 0x10000; ++code) {
            if (code >= 0xD800 && code <= 0xDFFF) {
                continue;
            }
            for (const auto& [before, after] : around) {
                const QByteArray text = (before + QChar(char16_t(code)) + after).toUtf8();
                // The output starts with 'Q' to check that `append` adds after existing bytes
                // rather than replacing them.
                std::vector<char> out{'Q'};
                upper.append(text, out);
                const QByteArray expected = 'Q' + QString::fromUtf8(text).toUpper().toUtf8();
                if (QByteArrayView(out.data(), qsizetype(out.size())) != expected) {
                    QFAIL(qPrintable(u"U+"_s + QString::number(quint32(code), 16) + u" in \""_s +
                                     QString::fromUtf8(text) + u'"'));
                }
            }
        }
    }

    void upperCaseOfOtherBytes_data() {
        // These are malformed or unusual UTF-8 inputs. The expected bytes are whatever
        // `QString::fromUtf8` decodes and `toUpper` then produces, so the uppercaser must treat
        // bad sequences and byte-order marks as Qt's decoder does.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("beyond the BMP") << QByteArray("a\xF0\x9F\x98\x80\xC3\xA9");
        QTest::newRow("byte-order mark first") << QByteArray(
            "\xEF\xBB\xBF\xC3\xA9"
            "a");
        QTest::newRow("byte-order mark inside") << QByteArray("a\xEF\xBB\xBF\xC3\xA9");
        QTest::newRow("cut two-byte") << QByteArray("\xC3\xA9\xC3");
        QTest::newRow("cut three-byte") << QByteArray("\xC3\xA9\xE2\x84");
        QTest::newRow("overlong") << QByteArray("\xC3\xA9\xC0\x80x");
        QTest::newRow("overlong three-byte") << QByteArray("\xC3\xA9\xE0\x80\x80x");
        QTest::newRow("surrogate") << QByteArray("\xC3\xA9\xED\xA0\x80x");
        QTest::newRow("lone continuation") << QByteArray("\xC3\xA9\x80x");
        QTest::newRow("Windows-1252 byte") << QByteArray("\xC3\xA9\xE9x");
        QTest::newRow("ff") << QByteArray("\xFFx");
    }

    void upperCaseOfOtherBytes() {
        QFETCH(QByteArray, bytes);
        Utf8UpperCase upper;
        std::vector<char> out;
        upper.append(bytes, out);
        QCOMPARE(QByteArray(out.data(), qsizetype(out.size())),
                 QString::fromUtf8(bytes).toUpper().toUtf8());
    }

    // The scans fold ASCII as they read and take uppercased copies of other texts: each
    // field below, in every text column, must match exactly the criteria its uppercase holds
    // (QString::toUpper's, one character becoming several or an ASCII letter included), and
    // no others. Enough records (with the fields among plain ones) to use the key thread.
    void foldingAgreesWithUpperCase_data() {
        // Each row pairs a field with criteria whose matching is checked in every text column. The
        // expected matches come from the reference, and each criterion is also checked against
        // `QString::toUpper` of the field.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("criteria");
        QTest::newRow("sharp s") << u"stra\u00dfe"_s
                                 << QStringList{u"STRASSE"_s, u"SS"_s, u"\u00df"_s, u"\u1e9e"_s};
        QTest::newRow("dotless and dotted i")
            << u"\u0131zmir \u0130stanbul i"_s
            << QStringList{u"IZMIR"_s, u"\u0130STANBUL"_s, u"ISTANBUL"_s, u" I"_s, u"\u0131"_s};
        QTest::newRow("long s and ligature")
            << u"\u017Fo\ufb00"_s << QStringList{u"SOFF"_s, u"\u017F"_s, u"FF"_s, u"\ufb00"_s};
        QTest::newRow("one to two characters")
            << u"\u0149n x\u01f0"_s
            << QStringList{u"\u02bcN"_s, u"\u02bcNN"_s, u"XJ"_s, u"J\u030c"_s};
        QTest::newRow("Greek and micro")
            << u"\u03c3\u03c2 5\u00b5g"_s
            << QStringList{u"\u03a3\u03a3"_s, u"5\u039cG"_s, u"5\u00b5G"_s, u"\u00b5"_s};
        QTest::newRow("y diaeresis and Kelvin")
            << u"\u00ff \u212a k"_s << QStringList{u"\u0178"_s, u"\u212a K"_s, u"K K"_s};
        QTest::newRow("beyond the BMP")
            << u"a\U0001F600b\U00010428"_s
            << QStringList{u"A\U0001F600B"_s, u"\U00010400"_s, u"B\U00010428"_s};
        QTest::newRow("mostly ASCII, one accent far in")
            << u"novaseal primer extra strong industrial grade \u00e9dition"_s
            << QStringList{u"NOVASEAL"_s, u"GRADE \u00c9D"_s, u"\u00c9DITION"_s, u"novaseal"_s};
        QTest::newRow("symbols without case")
            << u"Ultradur\u00ae x\u2122 \u00abpro\u00bb"_s
            << QStringList{u"ULTRADUR\u00ae"_s, u"X\u2122 \u00abPRO"_s, u"ultradur"_s,
                           u"\u00ae X"_s};
        QTest::newRow("byte-order mark first")
            << u"\ufeffab"_s << QStringList{u"AB"_s, u"\ufeff"_s, u"\ufeffAB"_s};
        QTest::newRow("byte-order mark alone") << u"\ufeff"_s << QStringList{u"\ufeff"_s};
    }
    void foldingAgreesWithUpperCase() {
        QFETCH(QString, field);
        QFETCH(QStringList, criteria);
        DocumentIndex index;
        index.clear();
        // The field goes in code and name at rows where r % 300 == 7, and in language and SKU
        // where r % 300 == 150, eight records each. Other codes repeat in runs of five ("plain" +
        // r / 5).
        for (int r = 0; r < 2400; ++r) {
            const QString f = r % 300 == 7 ? field : u"plain"_s + QString::number(r / 5);
            const QString g = r % 300 == 150 ? field : u"other"_s;
            AddIndexLine(index, f + u";::;"_s + f + u";::;d-f-s-x;::;"_s + g +
                                    u";::;PDF;::;1;::;"_s + g + u";::;"_s);
        }
        SearchIndex keys;
        keys.build(index);
        for (const QString& criterion : criteria) {
            // Each criterion is asked alone in each of the four text columns, in the `set[]`
            // order: code, name, language, SKU.
            for (int column = 0; column < 4; ++column) {
                SearchCriteria c;
                QString* set[] = {&c.productCode, &c.productName, &c.language, &c.productSku};
                *set[column] = criterion;
                const QList<quint32> expected = matchedRecordByRecord(index, c);
                QCOMPARE(keys.match(c), expected);
                // (The store reads a leading byte-order mark away, as QString::fromUtf8 does.)
                QCOMPARE(expected.isEmpty(),
                         !QString::fromUtf8(field.toUtf8()).toUpper().contains(criterion));
            }
        }
    }

    // A product's sheets come one after another with the same fields: keys reused from the record
    // before (and segments restored once) give the same matches as every record on its own.
    void keysOfRepeatedFieldsAgreeWithRecordByRecordRules() {
        // Each record starts from the previous one's fields and changes each field with
        // probability 1/4, giving runs of identical fields. `fields[4]` reuses the codes as SKUs.
        QRandomGenerator random(11);
        const QStringList codes = {u"a1"_s, u"A1"_s, u"\u00e9"_s, QString(), u"b\u00df"_s};
        const QStringList names = {u"Z\u00e9ph \u00df"_s, u"zeph"_s, u"\u00ffx\u2122"_s,
                                   u"\u0149n"_s};
        const QStringList paths = {
            u"d-_slash_a-B_and_C-z.pdf"_s, u"d-f1-s1-x"_s,   u"d-_TM_-_tm_-y"_s, u"nodash"_s,
            u"e-\u00e9_TM_-s\u00e9-x"_s,   u"d-F1-_and_-x"_s};
        const QStringList languages = {u"en"_s, u"EN"_s, u"fr"_s};
        QStringList fields[] = {codes, names, paths, languages, codes};
        QString line[5];
        DocumentIndex index;
        index.clear();
        for (int r = 0; r < 3000; ++r) {
            for (int f = 0; f < 5; ++f) {
                if (r == 0 || random.bounded(4) == 0) {
                    line[f] = fields[f][int(random.bounded(fields[f].size()))];
                }
            }
            AddIndexLine(index, line[0] + u";::;"_s + line[1] + u";::;"_s + line[2] + u";::;"_s +
                                    line[3] + u";::;PDF;::;1;::;"_s + line[4] + u";::;"_s);
        }
        SearchIndex keys;
        keys.build(index);
        // The criteria mix empty, plain, folded and token forms. For example, "d-_TM_-_tm_-y" has
        // format "_TM_", restored to "™", and subformat "_tm_", left as is because of its case.
        // The raw criterion "_TM_" still matches through the path alternative "-_TM_-".
        const QStringList criteria = {QString(),   u"A1"_s,      u"\u00c9"_s,  u"ZEPH"_s,
                                      u"SS"_s,     u"\u0178"_s,  u"/A"_s,      u"B&C"_s,
                                      u"\u2122"_s, u"_TM_"_s,    u"F1"_s,      u"S1"_s,
                                      u"EN"_s,     u"\u02bcN"_s, u"S\u00c9"_s, u"&"_s};
        for (int round = 0; round < 400; ++round) {
            SearchCriteria c;
            QString* wanted[] = {&c.productCode, &c.productSku, &c.productName,
                                 &c.language,    &c.format,     &c.subformat};
            for (QString* w : wanted) {
                if (random.bounded(3) == 0) {
                    *w = criteria[int(random.bounded(criteria.size()))];
                }
            }
            const QList<quint32> expected = matchedRecordByRecord(index, c);
            const QList<quint32> found = keys.match(c);
            // The first disagreement fails the test, printing the criteria and both match counts.
            if (found != expected) {
                QFAIL(qPrintable(u"criteria "_s + describe(c) + u": "_s +
                                 QString::number(found.size()) + u" found, "_s +
                                 QString::number(expected.size()) + u" expected"_s));
            }
        }
    }
};

ORVANE_TEST_MAIN(TestSearch)
#include "test_search.moc"
