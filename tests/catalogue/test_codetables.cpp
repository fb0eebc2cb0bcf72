/*
 * Tests how norvaparams.txt is loaded into the language, format and subformat code tables, and how
 * the lookups turn typed text back into a code. The home folder is a temporary directory, saved
 * once for the whole run. Each case writes the file there and loads it through LoadParameterFile
 * while a ScriptedDesktop captures the messages. It then compares the list entries passed to the
 * callback, the filled table slots and the messages. The data rows set out the parser's rules:
 * section tags, trimming, line ends, encodings, the row limit and how a failure stops the rest of
 * the file. The lookup cases read the file directly with ReadParameterFile and check the Get…Code
 * functions.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "catalogue/CodeTables.h"
#include "catalogue/HomeFolder.h"
#include "platform/Failure.h"
#include "support/Fixtures.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// The filled rows of the three tables as "L0 code|description" (L, F, S for the tables).
QStringList filledRows(const CodeTables& tables) {
    QStringList rows;
    const std::pair<QChar, const CodeTable*> all[] = {
        {u'L', &tables.LanguageTable}, {u'F', &tables.FormatTable}, {u'S', &tables.SubformatTable}};
    for (const auto& [letter, table] : all) {
        for (int k = 0; k < CodeTable::RowCount; ++k) {
            const CodeRow& row = table->row(k);
            // A slot counts as filled when its code or its description is set, so a row such as
            // "F2|" still shows. The slot number k is part of each entry, so a later section that
            // overwrites slot 0 is visible in the result.
            if (!row.Code.isEmpty() || !row.Description.isEmpty()) {
                rows.append(QString(letter) + QString::number(k) + u' ' + row.Code + u'|' +
                            row.Description);
            }
        }
    }
    return rows;
}

// The one message expected whenever a line inside a section cannot be stored: a line without a
// bar, an empty line, or a row past the last slot.
const QString kFailure9 = u"9 in  LoadParameterFile  Subscript out of range 136"_s;

}  // namespace

class TestCodeTables : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    // Holds the outcome of one load. The lists are appended to rather than assigned, so entries
    // from every call of the callback are kept.
    struct Loaded {
        CodeTables tables;
        QStringList lang, format, subformat;  // the entries the window's lists get
        QStringList messages;
    };

    // The ScriptedDesktop exists only for the length of the load, so its messages are copied out
    // before it goes out of scope.
    void load(Loaded& loaded) {
        test::ScriptedDesktop desk;
        LoadParameterFile(loaded.tables, [&loaded](const ParameterLists& lists) {
            loaded.lang += lists.languages;
            loaded.format += lists.formats;
            loaded.subformat += lists.subformats;
        });
        loaded.messages = desk.messages();
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // The trailing slash is part of the folder passed in. The missing-file message shows that
        // the loader looks for norvaparams.txt in this folder.
        SaveHomeFolder(home_.path() + u'/');
    }
    // missingFile may leave a folder named like the file, and other cases leave a file, so both
    // are removed before each case.
    void init() {
        QDir dir(home_.path() + u"/norvaparams.txt");
        dir.removeRecursively();
        QFile::remove(home_.path() + u"/norvaparams.txt");
    }

    void parameterFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QStringList>("subformats");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("messages");

        // "<All>" leads every list the window gets, even when no section fills it. Only a missing
        // file leaves the lists without it.
        const QString all = u"<All>"_s;
        // An empty format description is replaced by the code both in the list and in the stored
        // row ("F1 F2|F2"). The next row shows that languages keep the empty description.
        QTest::newRow("format rows, empty description becomes the code")
            << QByteArray("<FORMAT>\nF1|First format\nF2|\n</FORMAT>\n") << QStringList{all}
            << QStringList{all, u"First format"_s, u"F2"_s} << QStringList{all}
            << QStringList{u"F0 F1|First format"_s, u"F1 F2|F2"_s} << QStringList{};
        QTest::newRow("language rows, empty description stays empty")
            << QByteArray("<LANGUAGE>\nEN|English\nFR|\n</LANGUAGE>\n")
            << QStringList{all, u"English"_s, QString()} << QStringList{all} << QStringList{all}
            << QStringList{u"L0 EN|English"_s, u"L1 FR|"_s} << QStringList{};
        QTest::newRow("subformat rows")
            << QByteArray("<SUBFORMAT>\nS1|Short\nS2|\n</SUBFORMAT>\n") << QStringList{all}
            << QStringList{all} << QStringList{all, u"Short"_s, u"S2"_s}
            << QStringList{u"S0 S1|Short"_s, u"S1 S2|S2"_s} << QStringList{};
        // Blanks around the code and the description are trimmed, but tabs are kept as text.
        QTest::newRow("blanks trimmed, tabs kept")
            << QByteArray("<LANGUAGE>\n  EN | English  \n\tDE\t|\tGerman\t\n")
            << QStringList{all, u"English"_s, u"\tGerman\t"_s} << QStringList{all}
            << QStringList{all} << QStringList{u"L0 EN|English"_s, u"L1 \tDE\t|\tGerman\t"_s}
            << QStringList{};
        QTest::newRow("text after a second bar ignored")
            << QByteArray("<FORMAT>\nA|B|C\n") << QStringList{all} << QStringList{all, u"B"_s}
            << QStringList{all} << QStringList{u"F0 A|B"_s} << QStringList{};
        // Rows before any section, between sections and inside PLANT are skipped. An empty line
        // outside a section is no failure.
        QTest::newRow("rows outside sections and in PLANT ignored")
            << QByteArray("X|before\n<PLANT>\nP|plant\n</PLANT>\nY|between\n\n<FORMAT>\nA|a\n")
            << QStringList{all} << QStringList{all, u"a"_s} << QStringList{all}
            << QStringList{u"F0 A|a"_s} << QStringList{};
        // Outside a section a tag must match exactly: "<format>" in lower case, or "<FORMAT>" with
        // a trailing blank, opens nothing, so nothing loads.
        QTest::newRow("tags in other case or with blanks are no tags outside")
            << QByteArray("<format>\nA|a\n<FORMAT> \nB|b\n") << QStringList{all} << QStringList{all}
            << QStringList{all} << QStringList{} << QStringList{};
        // Inside a section an unrecognised tag is stored as a code with an empty description, and
        // then the failure is raised. That stored row never reaches the list, and "B|b" is never
        // read.
        QTest::newRow("a non-tag inside a section is a row without bar")
            << QByteArray("<FORMAT>\nA|a\n<format>\nB|b\n") << QStringList{all}
            << QStringList{all, u"a"_s} << QStringList{all}
            << QStringList{u"F0 A|a"_s, u"F1 <format>|"_s} << QStringList{kFailure9};
        QTest::newRow("any closing tag closes any section")
            << QByteArray("<FORMAT>\nA|a\n</LANGUAGE>\nB|b\n") << QStringList{all}
            << QStringList{all, u"a"_s} << QStringList{all} << QStringList{u"F0 A|a"_s}
            << QStringList{};
        QTest::newRow("an opening tag ends the open section")
            << QByteArray("<FORMAT>\nA|a\n<SUBFORMAT>\nS|s\n") << QStringList{all}
            << QStringList{all, u"a"_s} << QStringList{all, u"s"_s}
            << QStringList{u"F0 A|a"_s, u"S0 S|s"_s} << QStringList{};
        // The second FORMAT section starts again at slot 0, so C overwrites A while B stays in
        // slot 1. The list, though, receives all three entries.
        QTest::newRow("a second section restarts at row 0, list keeps growing")
            << QByteArray("<FORMAT>\nA|a\nB|b\n</FORMAT>\n<FORMAT>\nC|c\n</FORMAT>\n")
            << QStringList{all} << QStringList{all, u"a"_s, u"b"_s, u"c"_s} << QStringList{all}
            << QStringList{u"F0 C|c"_s, u"F1 B|b"_s} << QStringList{};
        // Unlike "nobar" in the next row, an empty line fails before anything is stored for it,
        // and FR is never reached.
        QTest::newRow("empty line inside a section fails before storing")
            << QByteArray("<LANGUAGE>\nEN|English\n\nFR|French\n") << QStringList{all, u"English"_s}
            << QStringList{all} << QStringList{all} << QStringList{u"L0 EN|English"_s}
            << QStringList{kFailure9};
        QTest::newRow("failure stops the file, later sections stay unloaded")
            << QByteArray("<FORMAT>\nA|a\nnobar\n</FORMAT>\n<LANGUAGE>\nEN|English\n")
            << QStringList{all} << QStringList{all, u"a"_s} << QStringList{all}
            << QStringList{u"F0 A|a"_s, u"F1 nobar|"_s} << QStringList{kFailure9};
        QTest::newRow("empty file") << QByteArray() << QStringList{all} << QStringList{all}
                                    << QStringList{all} << QStringList{} << QStringList{};
        // CR LF, a lone CR and a lone LF each end a line, and a last line with no line end is
        // still read.
        QTest::newRow("mixed line ends")
            << QByteArray("<FORMAT>\r\nA|a\rB|b\n</FORMAT>\r\n<LANGUAGE>\rEN|English")
            << QStringList{all, u"English"_s} << QStringList{all, u"a"_s, u"b"_s}
            << QStringList{all} << QStringList{u"L0 EN|English"_s, u"F0 A|a"_s, u"F1 B|b"_s}
            << QStringList{};
        // Bytes that are not valid UTF-8 are read in the Windows-1252 code page, where 0xE4 is "ä"
        // and 0x80 is "€".
        QTest::newRow("Western bytes that are not UTF-8")
            << QByteArray("<LANGUAGE>\nDE|Deutsch \xe4\x80\n") << QStringList{all, u"Deutsch ä€"_s}
            << QStringList{all} << QStringList{all} << QStringList{u"L0 DE|Deutsch ä€"_s}
            << QStringList{};
        // The UTF-8 byte-order mark is skipped before the first tag is matched.
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF<LANGUAGE>\nFR|Fran\xc3\xa7\x61is\n")
                               << QStringList{all, u"Français"_s} << QStringList{all}
                               << QStringList{all} << QStringList{u"L0 FR|Français"_s}
                               << QStringList{};
        // The explicit length of 9 keeps the NULs inside the array. None of these bytes lie inside
        // a section, so nothing loads.
        QTest::newRow("binary bytes and NULs outside sections")
            << QByteArray("\x00\x01\xff\xfe|\x00\n\x7f\x00", 9) << QStringList{all}
            << QStringList{all} << QStringList{all} << QStringList{} << QStringList{};
        QTest::newRow("NUL inside a section is text")
            << QByteArray("<FORMAT>\nA\x00|b\x00\n", 15) << QStringList{all}
            << QStringList{all, u"b\0"_s} << QStringList{all} << QStringList{u"F0 A\0|b\0"_s}
            << QStringList{};
        // A 100,000-character code is stored whole, so no row length limit applies here.
        const QByteArray longCode(100000, 'X');
        QTest::newRow("100,000-character row")
            << QByteArray("<FORMAT>\n" + longCode + "|long\n") << QStringList{all}
            << QStringList{all, u"long"_s} << QStringList{all}
            << QStringList{u"F0 "_s + QString::fromLatin1(longCode) + u"|long"_s} << QStringList{};
    }
    void parameterFile() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, languages);
        QFETCH(QStringList, formats);
        QFETCH(QStringList, subformats);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, messages);
        test::writeFile(home_.path(), u"norvaparams.txt"_s, file);

        Loaded loaded;
        load(loaded);
        QCOMPARE(loaded.messages, messages);
        QCOMPARE(loaded.lang, languages);
        QCOMPARE(loaded.format, formats);
        QCOMPARE(loaded.subformat, subformats);
        // Both sides are sorted because filledRows orders entries table by table and slot by slot,
        // while the data rows list them in any order.
        QStringList sortedRows = filledRows(loaded.tables);
        sortedRows.sort();
        rows.sort();
        QCOMPARE(sortedRows, rows);
    }

    // Writes 52 subformat rows, S0 to S51. Slots 0 to 50 take the first 51 rows, and the 52nd row
    // raises the failure. The loop therefore adds only k < 51 to the expected list.
    void fiftyOneRowsLoadTheFiftySecondFails() {
        QByteArray file = "<SUBFORMAT>\n";
        QStringList expected{u"<All>"_s};
        for (int k = 0; k < 52; ++k) {
            file += "S" + QByteArray::number(k) + "|s" + QByteArray::number(k) + "\n";
            if (k < 51) {
                expected.append(u"s"_s + QString::number(k));
            }
        }
        file += "</SUBFORMAT>\n<LANGUAGE>\nEN|English\n";
        test::writeFile(home_.path(), u"norvaparams.txt"_s, file);

        Loaded loaded;
        load(loaded);
        QCOMPARE(loaded.messages, QStringList{kFailure9});
        QCOMPARE(loaded.subformat, expected);
        // Slot 50 is the last one filled before the failure.
        QCOMPARE(loaded.tables.SubformatTable.row(50).Code, u"S50"_s);
        QCOMPARE(loaded.lang, QStringList{u"<All>"_s});  // never reached
    }

    void missingFile_data() {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("no file") << false;
        QTest::newRow("a folder of that name") << true;
    }
    // Whether the file is absent or a folder stands in its place, the same message appears, naming
    // the folder searched. No list gets any entry, not even "<All>".
    void missingFile() {
        QFETCH(bool, folderInItsPlace);
        if (folderInItsPlace) {
            QDir().mkpath(home_.path() + u"/norvaparams.txt");
        }
        Loaded loaded;
        load(loaded);
        QCOMPARE(loaded.messages,
                 QStringList{u"Parameter file (norvaparams.txt) not found. Looking for it in "_s +
                             home_.path() +
                             u". The Application is not properly installed. Please locate the "
                             u"file now."_s});
        QCOMPARE(loaded.lang.count(), 0);
        QCOMPARE(loaded.format.count(), 0);
        QCOMPARE(loaded.subformat.count(), 0);
        QVERIFY(filledRows(loaded.tables).isEmpty());
        // On unloaded tables the lookups give an empty code for any text, empty text included.
        QCOMPARE(GetFormatCode(u"anything"_s, loaded.tables.FormatTable), QString());
        QCOMPARE(GetLanguageCode(QString(), loaded.tables.LanguageTable), QString());
    }

    // Language lookups match only the description, exactly and case-sensitively, with no trimming.
    // Format and subformat lookups match either the code or the description.
    void lookups_data() {
        QTest::addColumn<QString>("list");  // L, F or S
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");

        QTest::newRow("language by description") << u"L"_s << u"English"_s << u"EN"_s;
        QTest::newRow("language code is not looked up") << u"L"_s << u"EN"_s << QString();
        QTest::newRow("language case counts") << u"L"_s << u"english"_s << QString();
        // Empty text matches the first row with an empty description, XX, ahead of YY.
        QTest::newRow("empty text finds the empty description") << u"L"_s << QString() << u"XX"_s;
        // S1 and S2 share the description "Same", and the earlier row wins.
        QTest::newRow("first equal row wins") << u"L"_s << u"Same"_s << u"S1"_s;
        QTest::newRow("no trimming") << u"L"_s << u" English"_s << QString();
        QTest::newRow("format by description") << u"F"_s << u"First format"_s << u"F1"_s;
        QTest::newRow("format by code") << u"F"_s << u"F1"_s << u"F1"_s;
        QTest::newRow("format description that was the code") << u"F"_s << u"F2"_s << u"F2"_s;
        QTest::newRow("format case counts") << u"F"_s << u"f1"_s << QString();
        QTest::newRow("typed word") << u"F"_s << u"whatever"_s << QString();
        // The result is an empty code here, whichever row the empty text meets.
        QTest::newRow("empty format text meets an unfilled row")
            << u"F"_s << QString() << QString();
        QTest::newRow("subformat by code") << u"S"_s << u"S9"_s << u"S9"_s;
        QTest::newRow("subformat by description") << u"S"_s << u"Nine"_s << u"S9"_s;
    }
    void lookups() {
        QFETCH(QString, list);
        QFETCH(QString, text);
        QFETCH(QString, code);
        test::writeFile(home_.path(), u"norvaparams.txt"_s,
                        "<LANGUAGE>\nEN|English\nS1|Same\nS2|Same\nXX|\nYY|\n</LANGUAGE>\n"
                        "<FORMAT>\nF1|First format\nF2|\n</FORMAT>\n"
                        "<SUBFORMAT>\nS9|Nine\n</SUBFORMAT>\n");
        CodeTables tables;
        ParameterLists lists;
        // ReadParameterFile takes the full path and fills the lists too, but only the tables are
        // checked here.
        ReadParameterFile(home_.path() + u"/norvaparams.txt"_s, tables, lists);
        const QString found = list == u"L"_s   ? GetLanguageCode(text, tables.LanguageTable)
                              : list == u"F"_s ? GetFormatCode(text, tables.FormatTable)
                                               : GetSubformatCode(text, tables.SubformatTable);
        QCOMPARE(found, code);
    }

    void rowOutsideTableRaises() {
        CodeTable table;
        // Slots run from 0 to 50. Both indices outside that range raise Failure, while slot 50 of
        // a fresh table is simply empty.
        QVERIFY_THROWS_EXCEPTION(Failure, table.row(51));
        QVERIFY_THROWS_EXCEPTION(Failure, table.row(-1));
        QCOMPARE(table.row(50).Code, QString());
    }
};

ORVANE_TEST_MAIN(TestCodeTables)
#include "test_codetables.moc"
