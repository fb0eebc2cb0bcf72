// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/IndexLineReader.h"
#include "check/CatalogueCheck.h"
#include "check/CheckParts.h"
#include "platform/Failure.h"
#include "support/Fixtures.h"
#include "support/Pdf.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace orvane::check;
using namespace Qt::StringLiterals;

namespace {

using Files = QMap<QString, QByteArray>;

// A small sound catalogue: two languages, one format and one subformat, three documents (an RTF
// and a PDF on volume 1, an HTML page on volume 2), every code used.
QByteArray baseParameters() {
    return "<PLANT>\r\nP|Plant\r\n</PLANT>\r\n"
           "<LANGUAGE>\r\nEN|English\r\nFR|Fran\xE7"
           "ais\r\n</LANGUAGE>\r\n"
           "<FORMAT>\r\nSDS|Safety Data Sheet\r\n</FORMAT>\r\n"
           "<SUBFORMAT>\r\nGHS|\r\n</SUBFORMAT>\r\n";
}

QList<QByteArray> baseLines() {
    // Fields are separated by ";::;": product, name, path with backslashes, language, type, volume
    // and SKU, then a closing separator. The file name carries language, format and subformat
    // codes that the check looks up.
    return {
        "P1;::;Name one;::;SDS\\P1-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;1;::;S1;::;",
        "P2;::;Name two;::;HTML\\P2-FR-SDS-GHS-01.htm;::;FR;::;HTML;::;2;::;S2;::;",
        "P3;::;Name three;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S3;::;",
    };
}

// Each document sits under a folder named by its index line's volume, with the path's backslashes
// turned into slashes.
Files baseFiles() {
    return {
        {u"1/SDS/P1-EN-SDS-GHS-01.rtf"_s, "{\\rtf1\\ansi Hello}"},
        {u"2/HTML/P2-FR-SDS-GHS-01.htm"_s, "<html><body><p>Bonjour</p></body></html>"},
        {u"1/PDF/P3-EN-SDS-GHS-01.pdf"_s, "%PDF-1.4\n%%EOF\n"},
    };
}

// A PDF of one page with a picture's worth of drawing and no text, as a scanner makes.
QByteArray scannedPdf() {
    // The temporary folder is removed on return, so the bytes are read back into memory first.
    QTemporaryDir dir;
    const QString path = dir.path() + u"/scan.pdf"_s;
    // One page whose content is an empty byte array, so the PDF holds no text.
    test::writeMinimalPdf(path, {QByteArray()});
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every line ends with CR LF, the last one included.
QByteArray joinLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines) {
        out += line + "\r\n";
    }
    return out;
}

// number is counted from 1, like the line numbers in the reports.
QList<QByteArray> withLine(int number, const QByteArray& line) {
    QList<QByteArray> lines = baseLines();
    lines[number - 1] = line;
    return lines;
}

// Where a key is in both maps, the value from more replaces the one in files.
Files plus(Files files, const Files& more) {
    files.insert(more);
    return files;
}

// The extra lines follow the three sound ones, so they are numbered from 4.
QList<QByteArray> withExtra(const QList<QByteArray>& extra) {
    return baseLines() + extra;
}

// The parameter and index files go at the home folder's top, and every document under its key's
// relative path.
void writeCatalogue(const QString& home, const QByteArray& parameters, const QByteArray& index,
                    const Files& files) {
    test::writeFile(home, QString::fromUtf16(ParameterFileName), parameters);
    test::writeFile(home, QString::fromUtf16(IndexFileName), index);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        test::writeFile(home, it.key(), it.value());
    }
}

// "file:line:kind" for each problem, in the order reported.
QStringList found(const Result& result) {
    QStringList out;
    for (const Problem& p : result.problems) {
        // Gives "norvaviewer.txt:4:overflow", so a row can list its expected problems in the order
        // they are reported.
        out.append(p.file + u':' + QString::number(p.line) + u':' + kindName(p.kind));
    }
    return out;
}

// The full message texts, shown only when a comparison fails.
QString describe(const Result& result) {
    QStringList lines;
    for (const Problem& p : result.problems) {
        lines.append(problemText(p));
    }
    return lines.join(u'\n');
}

QString programPath() {
    // The program is looked for relative to the test's own folder, under tools/check.
    return QCoreApplication::applicationDirPath() + u"/../tools/check/orvane-check"_s;
}

}  // namespace

class TestCheck : public QObject {
    Q_OBJECT

private slots:
    // One planted problem (or a few of one kind) per row, on top of the sound catalogue; the
    // check must report exactly those, at those lines.
    void plantedProblems_data() {
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("expected");

        // Every row starts from the sound catalogue and changes one thing: the parameter text, the
        // index lines or the documents.
        const QByteArray params = baseParameters();
        const Files files = baseFiles();
        // The lambdas build a row's input without touching the sound data; without and with each
        // return a changed copy of the files.
        auto index = [](const QList<QByteArray>& lines) { return joinLines(lines); };
        auto without = [&](const QString& name) {
            Files f = files;
            f.remove(name);
            return f;
        };
        auto with = [&](const QString& name, const QByteArray& bytes) {
            Files f = files;
            f[name] = bytes;
            return f;
        };

        QTest::newRow("sound") << params << index(baseLines()) << files << QStringList();
        QTest::newRow("bad volumes, read on")
            << params
            << index({
                   "P1;::;Name one;::;SDS\\P1-EN-SDS-GHS-01.rtf;::;EN;::;RTF;::;x;::;S1;::;",
                   baseLines()[1],
                   "P3;::;Name three;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;40000;::;S3;::;",
                   "P4;::;Four;::;PDF\\P4-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::; ;::;S4;::;",
                   "P5;::;Five;::;PDF\\P5-DE-SDS-GHS-01.pdf;::;DE;::;PDF;::;1;::;S5;::;",
               })
            << with(u"1/PDF/P5-DE-SDS-GHS-01.pdf"_s, "%PDF-1.4\n")
            << QStringList{u"norvaviewer.txt:1:bad-volume"_s, u"norvaviewer.txt:3:bad-volume"_s,
                           u"norvaviewer.txt:4:bad-volume"_s, u"norvaviewer.txt:5:unknown-code"_s};
        QTest::newRow("overflow")
            << params
            << index(withExtra({"P4;::;" + QByteArray(33000, 'n') +
                                ";::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S4;::;"}))
            << files << QStringList{u"norvaviewer.txt:4:overflow"_s};
        // The SKU's closing separator lies too far: a position fault, even though the volume
        // before it was read.
        QTest::newRow("overflow past the volume")
            << params
            << index(withExtra({"P4;::;Four;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;" +
                                QByteArray(33000, 's') + ";::;"}))
            << files << QStringList{u"norvaviewer.txt:4:overflow"_s};
        QTest::newRow("missing separators")
            << params
            << index(withExtra({
                   "P4;::;Four;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S4",
                   "",
                   "P6;::;Six;::;PDF\\P3-EN-SDS-GHS-01.pdf",
               }))
            << files
            << QStringList{u"norvaviewer.txt:4:missing-separator"_s,
                           u"norvaviewer.txt:5:missing-separator"_s,
                           u"norvaviewer.txt:6:missing-separator"_s};
        // P4.pdf and P5-EN.pdf have too few dash parts to give their codes. An empty path cannot
        // be decoded and also names no document.
        QTest::newRow("undecodable paths")
            << params
            << index(withExtra({
                   "P4;::;Four;::;PDF\\P4.pdf;::;EN;::;PDF;::;1;::;S4;::;",
                   "P5;::;Five;::;PDF\\P5-EN.pdf;::;EN;::;PDF;::;1;::;S5;::;",
                   "P6;::;Six;::;;::;EN;::;PDF;::;1;::;S6;::;",
               }))
            << plus(with(u"1/PDF/P4.pdf"_s, "%PDF"), Files{{u"1/PDF/P5-EN.pdf"_s, "%PDF"}})
            << QStringList{u"norvaviewer.txt:4:path-undecodable"_s,
                           u"norvaviewer.txt:5:path-undecodable"_s,
                           u"norvaviewer.txt:6:path-undecodable"_s,
                           u"norvaviewer.txt:6:missing-document"_s};
        // Climbing out with "..", a leading backslash and a drive letter each put the path outside
        // the volume.
        QTest::newRow("paths outside")
            << params
            << index(withExtra({
                   "P4;::;Four;::;..\\..\\P4-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S4;::;",
                   "P5;::;Five;::;\\P5-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S5;::;",
                   "P6;::;Six;::;C:\\P6-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S6;::;",
               }))
            << files
            << QStringList{u"norvaviewer.txt:4:path-outside"_s, u"norvaviewer.txt:5:path-outside"_s,
                           u"norvaviewer.txt:6:path-outside"_s};
        // Volume 3 has no folder at all, and P3's own file is removed; each is reported at its
        // line as a missing document.
        QTest::newRow("missing document and volume folder")
            << params
            << index(withExtra(
                   {"P4;::;Four;::;PDF\\P4-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;3;::;S4;::;"}))
            << without(u"1/PDF/P3-EN-SDS-GHS-01.pdf"_s)
            << QStringList{u"norvaviewer.txt:3:missing-document"_s,
                           u"norvaviewer.txt:4:missing-document"_s};
        // The file exists, but the folder, the name and the extension differ from it in case; this
        // is reported as a case mismatch rather than a missing document.
        QTest::newRow("case mismatch")
            << params
            << index(withLine(1,
                              "P1;::;Name one;::;sds\\p1-EN-SDS-GHS-01.RTF;::;EN;::;RTF;::;1;::;"
                              "S1;::;"))
            << files << QStringList{u"norvaviewer.txt:1:case-mismatch"_s};
        // Only an exact upper-case type is accepted: "pdf", "Rtf" and an empty type are each
        // reported. The summaryCounts test shows that os-type counts as a warning.
        QTest::newRow("types handed to the desktop")
            << params
            << index(withExtra({
                   "P4;::;Four;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;pdf;::;1;::;S4;::;",
                   "P5;::;Five;::;SDS\\P1-EN-SDS-GHS-01.rtf;::;EN;::;Rtf;::;1;::;S5;::;",
                   "P6;::;Six;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;;::;1;::;S6;::;",
               }))
            << files
            << QStringList{u"norvaviewer.txt:4:os-type"_s, u"norvaviewer.txt:5:os-type"_s,
                           u"norvaviewer.txt:6:os-type"_s};
        // An RTF whose body is only spaces counts as empty.
        QTest::newRow("empty RTF") << params << index(baseLines())
                                   << with(u"1/SDS/P1-EN-SDS-GHS-01.rtf"_s, "{\\rtf1\\ansi   }")
                                   << QStringList{u"norvaviewer.txt:1:empty-rtf"_s};
        // The viewer trims spaces only, so a text of line breaks is shown, not reported as
        // missing; but it holds no word the text search could find.
        QTest::newRow("RTF of line breaks")
            << params << index(baseLines())
            << with(u"1/SDS/P1-EN-SDS-GHS-01.rtf"_s, "{\\rtf1\\ansi \\par\\par }")
            << QStringList{u"norvaviewer.txt:1:no-text"_s};
        QTest::newRow("scanned PDF")
            << params << index(baseLines()) << with(u"1/PDF/P3-EN-SDS-GHS-01.pdf"_s, scannedPdf())
            << QStringList{u"norvaviewer.txt:3:no-text"_s};
        // A file with no RTF header is reported the same way as an empty RTF.
        QTest::newRow("no RTF at all") << params << index(baseLines())
                                       << with(u"1/SDS/P1-EN-SDS-GHS-01.rtf"_s, "Hello, plain text")
                                       << QStringList{u"norvaviewer.txt:1:empty-rtf"_s};
        // The HTML path holds PDF bytes.
        QTest::newRow("not HTML") << params << index(baseLines())
                                  << with(u"2/HTML/P2-FR-SDS-GHS-01.htm"_s, "%PDF-1.4\n%%EOF\n")
                                  << QStringList{u"norvaviewer.txt:2:not-html"_s};
        QTest::newRow("unknown codes, once each at the first line")
            << params
            << index(withExtra({
                   "P4;::;Four;::;PDF\\P3-EN-MSDS-GHS-01.pdf;::;DE;::;PDF;::;1;::;S4;::;",
                   "P5;::;Five;::;PDF\\P3-EN-SDS-CLP-01.pdf;::;DE;::;PDF;::;1;::;S5;::;",
                   "P6;::;Six;::;PDF\\P3-EN-sds-ghs-01.pdf;::;en;::;PDF;::;1;::;S6;::;",
               }))
            << plus(files, Files{{u"1/PDF/P3-EN-MSDS-GHS-01.pdf"_s, "%PDF"},
                                 {u"1/PDF/P3-EN-SDS-CLP-01.pdf"_s, "%PDF"},
                                 {u"1/PDF/P3-EN-sds-ghs-01.pdf"_s, "%PDF"}})
            << QStringList{u"norvaviewer.txt:4:unknown-code"_s, u"norvaviewer.txt:4:unknown-code"_s,
                           u"norvaviewer.txt:5:unknown-code"_s};
        QTest::newRow("unused rows")
            << baseParameters()
                   .replace("</LANGUAGE>", "ES|Espa\xF1ol\r\n|Nothing\r\n</LANGUAGE>")
                   .replace("</FORMAT>", "TDS|Technical\r\nLBL|Label\r\n</FORMAT>")
            << index(withExtra({"P4;::;Four;::;PDF\\P4-x-LBL-y-z-GHS-01.pdf;::;EN;::;PDF;::;1;::;"
                                "S4;::;"}))
            << with(u"1/PDF/P4-x-LBL-y-z-GHS-01.pdf"_s, "%PDF")
            << QStringList{u"norvaparams.txt:7:unused-code"_s, u"norvaparams.txt:8:unused-code"_s,
                           u"norvaparams.txt:12:unused-code"_s,
                           u"norvaviewer.txt:4:unknown-code"_s};
        QByteArray many = "<LANGUAGE>\r\nFR|French\r\n";
        for (int k = 0; k < 52; ++k) {
            many += "EN|English\r\n";
        }
        many +=
            "</LANGUAGE>\r\n<FORMAT>\r\nSDS|Safety Data Sheet\r\n</FORMAT>\r\n"
            "<SUBFORMAT>\r\nGHS|\r\n</SUBFORMAT>\r\n";
        QTest::newRow("section overflow") << many << index(baseLines()) << files
                                          << QStringList{u"norvaparams.txt:53:section-overflow"_s};
        QTest::newRow("rows without bar")
            << baseParameters().replace("</LANGUAGE>",
                                        "XX\r\n<language>\r\n\r\nDE|Deutsch\r\n</LANGUAGE>")
            << index(withExtra({"P4;::;Four;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;DE;::;PDF;::;1;::;"
                                "S4;::;"}))
            << files
            << QStringList{u"norvaparams.txt:7:row-without-bar"_s,
                           u"norvaparams.txt:8:row-without-bar"_s,
                           u"norvaparams.txt:9:row-without-bar"_s};
        QTest::newRow("duplicate")
            << params << index(withExtra({baseLines()[2], baseLines()[0], baseLines()[2]})) << files
            << QStringList{u"norvaviewer.txt:4:duplicate"_s, u"norvaviewer.txt:5:duplicate"_s,
                           u"norvaviewer.txt:6:duplicate"_s};
        QTest::newRow("mixed encodings")
            << params
            << index(withExtra(
                   {"P4;::;Caf\xC3\xA9;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S4;::;",
                    "P5;::;Caf\xE9;::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;PDF;::;1;::;S5;::;"}))
            << files << QStringList{u"norvaviewer.txt:5:encoding"_s};
        QTest::newRow("byte-order mark over bytes that are not UTF-8")
            << QByteArray("\xEF\xBB\xBF") + params << index(baseLines()) << files
            << QStringList{u"norvaparams.txt:6:encoding"_s};
    }

    void plantedProblems() {
        QFETCH(QByteArray, parameters);
        QFETCH(QByteArray, index);
        QFETCH(Files, files);
        QFETCH(QStringList, expected);
        QTemporaryDir home;
        writeCatalogue(home.path(), parameters, index, files);

        // checkCatalogue runs with its default options, so the documents are looked up too.
        const Result result = checkCatalogue(home.path());
        // On a mismatch the failure shows the full messages of what was found.
        QVERIFY2(found(result) == expected, qPrintable(describe(result)));
        // Status 1 follows any problem, warnings alone included, as in the case-mismatch and
        // os-type rows.
        QCOMPARE(result.exitCode(), expected.isEmpty() ? 0 : 1);
        // Both data files are always written here, so nothing should count as unreadable.
        QVERIFY(result.summary.unreadable.isEmpty());
    }

    // Unlike the viewer, the check reads on past each line the viewer's load stops at; what it
    // loads must still be exactly what the viewer makes of each line on its own.
    void readOnLoadsEachLineAsTheViewer_data() {
        QTest::addColumn<QByteArray>("bytes");
        // good has a Windows-1252 byte in its name; bad's volume "vol" makes the viewer's load
        // stop at it.
        const QByteArray good = "A;::;Caf\xE9;::;x-F-S-1;::;EN;::;RTF;::;1;::;K;::;";
        const QByteArray bad = "B;::;N;::;y-F-S-2;::;FR;::;PDF;::;vol;::;K2;::;";
        QTest::newRow("western, CR LF") << good + "\r\n" + bad + "\r\n" + good + "\r\n" + bad;
        QTest::newRow("bad first and last, LF")
            << bad + "\n" + good + "\n" + bad + "\n" + bad + "\n" + good + "\n" + bad + "\n";
        // Lone CR characters end lines here, and the doubled ones make empty lines.
        QTest::newRow("lone CR, empty lines") << bad + "\r\r" + good + "\r" + bad + "\r\r";
        // Here the mark's UTF-8 is true, and the only good line has a different path and volume.
        QTest::newRow("UTF-8 with a mark")
            << "\xEF\xBB\xBF" + bad +
                   "\r\nA;::;Caf\xC3\xA9;::;p-F-S;::;EN;::;RTF;::;2;::;K;::;\r\n" + bad;
        QTest::newRow("mark over bytes that are not UTF-8")
            << "\xEF\xBB\xBF" + bad + "\r\n" + good + "\r\n" + bad + "\r\n" + good;
        // The 40000-byte line has too few fields; it follows a bad line to show that reading on
        // stays in step.
        QTest::newRow("long line after a bad one")
            << bad + "\n" + "L;::;" + QByteArray(40000, 'z') + ";::;p;::;" + "\n" + good;
    }

    void readOnLoadsEachLineAsTheViewer() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir home;
        const QString path = test::writeFile(home.path(), u"norvaviewer.txt"_s, bytes);

        IndexScan scan;
        std::vector<Problem> problems;
        // The check's scan reads the whole file, fills scan.index, keeps one entry in scan.lines
        // per record and collects problems.
        scanIndexFile(path, scan, problems);

        DocumentIndex viewer;
        viewer.clear();
        // The viewer's path rebuilt line by line: the encoding is found from the whole file, the
        // mark is skipped and each line is decoded and added. A Failure would end the viewer's
        // load, so it is caught and counted, and the next line is read.
        const TextEncoding encoding = detectEncoding(bytes);
        LineSplitter lines(QByteArrayView(bytes).sliced(byteOrderMarkLength(bytes)));
        QByteArrayView line;
        qint64 failures = 0;
        while (lines.next(line)) {
            try {
                AddIndexLine(viewer, decodeText(line, encoding));
            } catch (const Failure&) {
                ++failures;
            }
        }
        // Both sides must load the same number of records, and the scan must keep one line entry
        // for each record.
        QCOMPARE(scan.index.count(), viewer.count());
        QCOMPARE(qint64(scan.lines.size()), qint64(viewer.count()));
        // Records are numbered from 1, and each must match field for field.
        for (qint32 n = 1; n <= viewer.count(); ++n) {
            QCOMPARE(scan.index.record(n), viewer.record(n));
        }
        // Only bad volumes and overflows are the stops that throw in the viewer, so their count
        // must equal the failures caught.
        const auto stops = std::count_if(problems.begin(), problems.end(), [](const Problem& p) {
            return p.kind == Kind::BadVolume || p.kind == Kind::Overflow;
        });
        QCOMPARE(qint64(stops), failures);
    }

    // On a sound parameter file the check's own row scan and the viewer's reader agree.
    void parameterRowsAsTheViewer() {
        const QString sample =
            QStringLiteral(ORVANE_SOURCE_DIR "/examples/catalogue/norvaparams.txt");
        if (!QFile::exists(sample)) {
            QSKIP("no sample catalogue");
        }
        QTemporaryDir home;
        // A second FORMAT section with a padded description and a third field makes both readers
        // handle the same odd row the same way. The sample file is checked as the second input.
        QByteArray bytes = baseParameters() + "<FORMAT>\r\nX1| First again |x\r\n</FORMAT>\r\n";
        QFile file(sample);
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const QByteArray& input : {bytes, file.readAll()}) {
            const QString path = test::writeFile(home.path(), u"norvaparams.txt"_s, input);
            ParameterScan scan;
            std::vector<Problem> problems;
            scanParameterFile(path, scan, problems);
            // Neither input should give the check anything to report.
            QVERIFY(problems.empty());
            CodeTables tables;
            ParameterLists lists;
            ReadParameterFile(path, tables, lists);
            // The viewer's tables are listed in the order of scan.tables; PLANT is not among them.
            const CodeTable* viewer[] = {&tables.LanguageTable, &tables.FormatTable,
                                         &tables.SubformatTable};
            for (int k = 0; k < TableKindCount; ++k) {
                const auto& rows = scan.tables[size_t(k)];
                for (int n = 0; n < CodeTable::RowCount; ++n) {
                    // Past the scan's last row a null string is compared, which QString treats as
                    // equal to the viewer's empty code and description.
                    const QString code = size_t(n) < rows.size() ? rows[size_t(n)].code : QString();
                    const QString text =
                        size_t(n) < rows.size() ? rows[size_t(n)].description : QString();
                    QCOMPARE(code, viewer[k]->row(n).Code);
                    QCOMPARE(text, viewer[k]->row(n).Description);
                }
            }
        }
    }

    // The sample catalogue that ships with the program loads, decodes and shows everywhere.
    void sampleCatalogue() {
        const QString sample = QStringLiteral(ORVANE_SOURCE_DIR "/examples/catalogue");
        if (!QFile::exists(sample + u"/norvaviewer.txt"_s)) {
            QSKIP("no sample catalogue");
        }
        // Warnings are allowed here; only errors and unreadable files fail the test.
        const Result result = checkCatalogue(sample);
        QVERIFY(result.summary.unreadable.isEmpty());
        QVERIFY2(result.summary.errors == 0, qPrintable(describe(result)));
        QVERIFY(result.summary.records > 0);
    }

    void unreadableCatalogue_data() {
        QTest::addColumn<bool>("withParameters");
        QTest::addColumn<bool>("withIndex");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no parameter file") << false << true << QStringList();
        QTest::newRow("no index file") << true << false << QStringList();
        QTest::newRow("neither") << false << false << QStringList();
    }

    // A missing data file makes the exit status 2; whatever can still be read is checked.
    void unreadableCatalogue() {
        QFETCH(bool, withParameters);
        QFETCH(bool, withIndex);
        QTemporaryDir home;
        writeCatalogue(home.path(), baseParameters(),
                       joinLines(withLine(2, "P2;::;N;::;p-SDS-GHS-1;::;FR;::;HTML;::;x;::;;::;")),
                       baseFiles());
        if (!withParameters) {
            QFile::remove(home.filePath(u"norvaparams.txt"_s));
        }
        if (!withIndex) {
            QFile::remove(home.filePath(u"norvaviewer.txt"_s));
        }
        const Result result = checkCatalogue(home.path());
        QCOMPARE(result.exitCode(), 2);
        // Each false flag adds one: with neither file the count is 2.
        QCOMPARE(result.summary.unreadable.size(), qsizetype(!withParameters + !withIndex));
        // The index is still checked when only the parameter file is gone.
        QCOMPARE(found(result).contains(u"norvaviewer.txt:2:bad-volume"_s), withIndex);
        // An encoding is recorded for each file that could be read.
        QCOMPARE(result.summary.encodings.size(), size_t(withParameters + withIndex));

        // A home folder that does not exist also gives status 2, with a single unreadable entry.
        const Result nowhere = checkCatalogue(home.filePath(u"nowhere"_s));
        QCOMPARE(nowhere.exitCode(), 2);
        QCOMPARE(nowhere.summary.unreadable.size(), 1);
    }

    void summaryCounts() {
        QTemporaryDir home;
        // The mark makes the index UTF-8. P4 adds type TXT on volume 2 and has no file.
        writeCatalogue(home.path(), baseParameters(),
                       "\xEF\xBB\xBF" + joinLines(withExtra(
                                            {"P4;::;N;::;a-SDS-GHS-1;::;EN;::;TXT;::;2;::;;::;"})),
                       baseFiles());
        Options options;
        // With look-ups off, P4's absent file is not reported and the summary says so.
        options.lookUpDocuments = false;
        const Result result = checkCatalogue(home.path(), options);
        QCOMPARE(found(result), QStringList{u"norvaviewer.txt:4:os-type"_s});
        const Summary& s = result.summary;
        QCOMPARE(s.records, 4);
        // Volume 1 holds P1 and P3; volume 2 holds P2 and P4.
        QCOMPARE(s.volumes, (std::map<qint16, qint64>{{1, 2}, {2, 2}}));
        QCOMPARE(s.types, (std::map<QString, qint64>{
                              {u"HTML"_s, 1}, {u"PDF"_s, 1}, {u"RTF"_s, 1}, {u"TXT"_s, 1}}));
        QCOMPARE(s.languages, (std::map<QString, qint64>{{u"EN"_s, 3}, {u"FR"_s, 1}}));
        // The parameter file's \xE7 makes it Windows-1252; the index's mark makes it UTF-8.
        QCOMPARE(s.encodings, (std::map<QString, QString>{{u"norvaparams.txt"_s, u"Windows-1252"_s},
                                                          {u"norvaviewer.txt"_s, u"UTF-8"_s}}));
        QVERIFY(!s.documentsLookedUp);
        QCOMPARE(s.errors, 0);
        // The single problem, TXT as the type, counts as a warning, not an error.
        QCOMPARE(s.warnings, 1);
    }

    // The JSON lines: keys in their fixed order, strings escaped so every line parses.
    void jsonShape() {
        // The message carries a quote, a backslash, a tab, a non-ASCII letter and the control
        // character U+0001, each of which needs escaping.
        const Problem problem{u"norvaviewer.txt"_s, 12, Severity::Warning, Kind::CaseMismatch,
                              u"path \"a\\b\"\tcaf\u00e9\u0001 ok"_s};
        const QByteArray line = problemJson(problem);
        // The key order is fixed: file, line, severity, kind, message.
        static const QRegularExpression shape(
            u"^\\{\"file\":\"[^\"]*\",\"line\":\\d+,\"severity\":\"(error|warning)\","
            u"\"kind\":\"[a-z-]+\",\"message\":\".*\"\\}$"_s);
        QVERIFY2(shape.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value(u"file"_s).toString(), u"norvaviewer.txt"_s);
        QCOMPARE(object.value(u"line"_s).toInteger(), 12);
        QCOMPARE(object.value(u"severity"_s).toString(), u"warning"_s);
        QCOMPARE(object.value(u"kind"_s).toString(), u"case-mismatch"_s);
        QCOMPARE(object.value(u"message"_s).toString(), problem.message);

        Summary summary;
        summary.home = u"/x/\"y\""_s;
        summary.records = 3;
        // A negative volume and an empty type name must still come out as valid JSON object keys.
        summary.volumes = {{-1, 1}, {2, 2}};
        summary.types = {{QString(), 1}, {u"RTF"_s, 2}};
        summary.unreadable = {u"cannot read it"_s};
        const QJsonObject s = QJsonDocument::fromJson(summaryJson(summary), &error)
                                  .object()
                                  .value(u"summary"_s)
                                  .toObject();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(s.value(u"home"_s).toString(), summary.home);
        QCOMPARE(s.value(u"records"_s).toInteger(), 3);
        QCOMPARE(s.value(u"volumes"_s).toObject().value(u"-1"_s).toInteger(), 1);
        QCOMPARE(s.value(u"types"_s).toObject().value(QString()).toInteger(), 1);
        QCOMPARE(s.value(u"unreadable"_s).toArray().size(), 1);
    }

    // Every kind name is distinct and stable: scripts match on them.
    void kindNames() {
        // The names are listed in the order of Kind's values.
        const QStringList expected = {
            u"bad-volume"_s,       u"overflow"_s,        u"missing-separator"_s,
            u"path-undecodable"_s, u"path-outside"_s,    u"missing-document"_s,
            u"case-mismatch"_s,    u"os-type"_s,         u"empty-rtf"_s,
            u"not-html"_s,         u"unknown-code"_s,    u"unused-code"_s,
            u"section-overflow"_s, u"row-without-bar"_s, u"duplicate"_s,
            u"encoding"_s,         u"no-text"_s};
        QStringList names;
        // Kind::NoText is taken as the last value, so the loop covers every kind from 0.
        for (int k = 0; k <= int(Kind::NoText); ++k) {
            names.append(kindName(Kind(k)));
        }
        QCOMPARE(names, expected);
    }

    // The program itself: its exit status, its two output forms and --no-documents.
    void program_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("text") << QStringList() << 1
                              << QStringList{u"missing-document"_s, u"bad-volume"_s};
        QTest::newRow("json") << QStringList{u"--json"_s} << 1
                              << QStringList{u"missing-document"_s, u"bad-volume"_s};
        QTest::newRow("json without look-ups")
            << QStringList{u"--json"_s, u"--no-documents"_s} << 1 << QStringList{u"bad-volume"_s};
        QTest::newRow("unknown option") << QStringList{u"--fast"_s} << 2 << QStringList();
    }

    void program() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, kinds);
        if (!QFile::exists(programPath())) {
            QSKIP("orvane-check is not built");
        }
        QTemporaryDir home;
        Files files = baseFiles();
        files.remove(u"1/SDS/P1-EN-SDS-GHS-01.rtf"_s);
        writeCatalogue(home.path(), baseParameters(),
                       joinLines(withLine(3,
                                          "P3;::;\"Three\";::;PDF\\P3-EN-SDS-GHS-01.pdf;::;EN;::;"
                                          "PDF;::;x;::;S3;::;")),
                       files);
        QProcess process;
        // The home folder is always the last argument.
        process.start(programPath(), arguments << home.path());
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), exitCode);
        // The last line is the summary in both forms.
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        // An unknown option gives status 2 and a usage text on standard error, with no checking.
        if (exitCode == 2) {
            QVERIFY(process.readAllStandardError().contains("usage"));
            return;
        }
        QStringList seen;
        if (arguments.contains(u"--json"_s)) {
            // Every line but the last is one problem.
            for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
                const QJsonObject object = QJsonDocument::fromJson(lines[k]).object();
                seen.append(object.value(u"kind"_s).toString());
            }
            const QJsonObject summary =
                QJsonDocument::fromJson(lines.last()).object().value(u"summary"_s).toObject();
            QCOMPARE(summary.value(u"records"_s).toInteger(), 3);
            // Both kinds expected are errors, so the error count equals their number.
            QCOMPARE(summary.value(u"errors"_s).toInteger(), kinds.size());
        } else {
            // A text problem line reads "file:line: severity: message [kind]"; other lines are
            // skipped.
            static const QRegularExpression problemLine(
                u"^norvaviewer\\.txt:\\d+: \\w+: .* \\[([a-z-]+)\\]$"_s);
            for (const QByteArray& line : lines) {
                const auto match = problemLine.match(QString::fromUtf8(line));
                if (match.hasMatch()) {
                    seen.append(match.captured(1));
                }
            }
            // The last text line is the summary, which mentions the errors.
            QVERIFY(lines.last().contains("error"));
        }
        QCOMPARE(seen, kinds);
    }

    void programHelp() {
        if (!QFile::exists(programPath())) {
            QSKIP("orvane-check is not built");
        }
        QProcess process;
        process.start(programPath(), {u"--help"_s});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray help = process.readAllStandardOutput();
        // The loop stops at Kind::Encoding, so no-text need not appear in the help.
        for (int k = 0; k <= int(Kind::Encoding); ++k) {
            QVERIFY2(help.contains(kindName(Kind(k)).toUtf8()), qPrintable(kindName(Kind(k))));
        }
    }
};

ORVANE_TEST_MAIN(TestCheck)
#include "test_check.moc"
