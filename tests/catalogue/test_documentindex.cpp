// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <array>
#include <limits>

#include "catalogue/DocumentIndex.h"
#include "catalogue/HomeFolder.h"
#include "catalogue/IndexFileLoad.h"
#include "catalogue/IndexLine.h"
#include "catalogue/IndexLineReader.h"
#include "catalogue/LoadRecs.h"
#include "platform/ByteScan.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "support/Fixtures.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

// Registers DocumentRecord so that it can be a QTest data column in indexLine_data.
Q_DECLARE_METATYPE(orvane::DocumentRecord)

namespace {

// Fields come in the order of a line: code, name, path, language, type, volume, SKU. Omitted
// fields stay empty and the volume stays 0, just as a short line leaves them.
DocumentRecord rec(const QString& code, const QString& name = {}, const QString& path = {},
                   const QString& language = {}, const QString& type = {}, qint16 volume = 0,
                   const QString& sku = {}) {
    return DocumentRecord{code, name, path, language, type, volume, sku};
}

// Runs a loader on a fresh, loaded index; gives the failure number it raised (0 for none).
template <typename Loader>
qint32 failureOf(Loader&& loader) {
    // Only Failure is caught. Any other exception escapes and fails the test.
    try {
        loader();
    } catch (const Failure& failure) {
        return failure.number;
    }
    return 0;
}

QString describe(const DocumentRecord& r) {
    // Long fields are cut to 40 characters so that a failed comparison prints a readable line. The
    // full records are compared right after.
    return QStringList{r.ProductCode.left(40), r.ProductName.left(40), r.DocumentPath.left(40),
                       r.LanguageCode,         r.DocumentType,         QString::number(r.Volume),
                       r.ProductSku.left(40)}
        .join(u" | ");
}

bool fitsWesternCodePage(const QString& text) {
    for (const QChar c : text) {
        // Latin-1 characters outside 0x80–0x9F survive toLatin1 unchanged and decode back to the
        // same characters in Windows-1252. Characters in 0x80–0x9F would decode to other
        // characters, such as "€", and anything above 0xFF is lost.
        if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) {
            return false;
        }
    }
    return true;
}

// The two parts of the missing-index message that surround the folder searched.
const QString kNotFound = u"Index file (norvaviewer.txt) not found. Looking for it in "_s;
const QString kNotInstalled = u". The Application is not properly installed."_s;

// What LoadRecs shows, noted in `shown` in the order it comes.
SearchingShown searchingShown(QStringList& shown) {
    // loadRecs and missingIndex check that these three are called in exactly this order.
    return {[&shown] { shown << u"status bar"_s; }, [&shown] { shown << u"message"_s; },
            [&shown] { shown << u"repaint"_s; }};
}

}  // namespace

class TestDocumentIndex : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    QString indexPath() const { return home_.path() + u"/norvaviewer.txt"_s; }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        SaveHomeFolder(home_.path() + u'/');
    }
    // missingIndex may leave a folder named like the index file, so both a folder and a file are
    // removed.
    void init() {
        QDir(indexPath()).removeRecursively();
        QFile::remove(indexPath());
    }

    void indexLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<DocumentRecord>("record");
        QTest::addColumn<qint32>("failure");

        // Positions are limited to 32767. x32766 places a separator so that its own position or
        // the next field's start falls just past that limit.
        const QString x32766(32766, u'X');
        QTest::newRow("complete") << u"P1;::;N1;::;D1;::;L1;::;T1;::;2;::;S1;::;"_s
                                  << rec(u"P1"_s, u"N1"_s, u"D1"_s, u"L1"_s, u"T1"_s, 2, u"S1"_s)
                                  << 0;
        // A field counts only when its closing separator follows, so the trailing "S1" is dropped.
        QTest::newRow("no seventh separator: SKU empty")
            << u"P1;::;N1;::;D1;::;L1;::;T1;::;2;::;S1"_s
            << rec(u"P1"_s, u"N1"_s, u"D1"_s, u"L1"_s, u"T1"_s, 2) << 0;
        QTest::newRow("extra fields after the seventh ignored")
            << u"P1;::;N1;::;D1;::;L1;::;T1;::;2;::;S1;::;more;::;and more"_s
            << rec(u"P1"_s, u"N1"_s, u"D1"_s, u"L1"_s, u"T1"_s, 2, u"S1"_s) << 0;
        // With exactly one separator, the name takes the rest of the line, inner ";:" and ";::"
        // included.
        QTest::newRow("two fields: name is the rest of the line")
            << u"P1;::;rest ;: of;:: it"_s << rec(u"P1"_s, u"rest ;: of;:: it"_s) << 0;
        QTest::newRow("line ends with the first separator") << u"P1;::;"_s << rec(u"P1"_s) << 0;
        // Without any separator even the code stays empty.
        QTest::newRow("no separator") << u"just some text"_s << rec({}) << 0;
        QTest::newRow("empty line") << QString() << rec({}) << 0;
        // With three separators the name no longer takes the rest: "L and no more" has no closing
        // separator and is dropped.
        QTest::newRow("missing fourth separator: the rest stays empty")
            << u"P;::;N;::;D;::;L and no more"_s << rec(u"P"_s, u"N"_s, u"D"_s) << 0;
        // The volume is parsed only once its closing separator is found, so "x" raises nothing.
        QTest::newRow("missing sixth separator: no volume, no report")
            << u"P;::;N;::;D;::;L;::;T;::;x"_s << rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s) << 0;
        QTest::newRow("empty fields") << u";::;;::;;::;;::;;::;0;::;;::;"_s << rec({}) << 0;
        QTest::newRow("blanks kept")
            << u" P ;::; N ;::; D ;::; L ;::; T ;::; 7 ;::; S ;::;"_s
            << rec(u" P "_s, u" N "_s, u" D "_s, u" L "_s, u" T "_s, 7, u" S "_s) << 0;
        QTest::newRow("volume with tabs and sign")
            << u"P;::;N;::;D;::;L;::;T;::;\t-3\t;::;S;::;"_s
            << rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s, -3, u"S"_s) << 0;
        QTest::newRow("volume with plus")
            << u"P;::;N;::;D;::;L;::;T;::;+5;::;S;::;"_s
            << rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s, 5, u"S"_s) << 0;
        QTest::newRow("volume 32767")
            << u"P;::;N;::;D;::;L;::;T;::;32767;::;S;::;"_s
            << rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s, 32767, u"S"_s) << 0;
        QTest::newRow("volume -32768")
            << u"P;::;N;::;D;::;L;::;T;::;-32768;::;S;::;"_s
            << rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s, -32768, u"S"_s) << 0;
        QTest::newRow("volume with leading zeros")
            << u"P;::;N;::;D;::;L;::;T;::;0000012;::;S;::;"_s
            << rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s, 12, u"S"_s) << 0;
        const DocumentRecord firstFive = rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s);
        // Each bad volume keeps the first five fields. It leaves the volume at 0 and the SKU
        // empty, and raises TypeMismatch or Overflow.
        QTest::newRow("volume empty")
            << u"P;::;N;::;D;::;L;::;T;::;;::;S;::;"_s << firstFive << failures::TypeMismatch;
        QTest::newRow("volume blank")
            << u"P;::;N;::;D;::;L;::;T;::; ;::;S;::;"_s << firstFive << failures::TypeMismatch;
        QTest::newRow("volume letters")
            << u"P;::;N;::;D;::;L;::;T;::;x;::;S;::;"_s << firstFive << failures::TypeMismatch;
        QTest::newRow("volume fraction")
            << u"P;::;N;::;D;::;L;::;T;::;1.5;::;S;::;"_s << firstFive << failures::TypeMismatch;
        QTest::newRow("volume with grouping")
            << u"P;::;N;::;D;::;L;::;T;::;1,000;::;S;::;"_s << firstFive << failures::TypeMismatch;
        QTest::newRow("volume non-ASCII digit")
            << u"P;::;N;::;D;::;L;::;T;::;٣;::;S;::;"_s << firstFive << failures::TypeMismatch;
        QTest::newRow("volume 40000")
            << u"P;::;N;::;D;::;L;::;T;::;40000;::;S;::;"_s << firstFive << failures::Overflow;
        QTest::newRow("volume 32768")
            << u"P;::;N;::;D;::;L;::;T;::;32768;::;S;::;"_s << firstFive << failures::Overflow;
        QTest::newRow("volume of many digits")
            << u"P;::;N;::;D;::;L;::;T;::;99999999999999999999999;::;S;::;"_s << firstFive
            << failures::Overflow;
        // The separator starts at position 32767 (counting from 1), so the next field would start
        // at 32771. The code is still kept.
        QTest::newRow("separator at 32767, next field would start past it")
            << x32766 + u";::;N;::;"_s << rec(x32766) << failures::Overflow;
        // The separator itself starts at 32768, so even the code before it is dropped.
        QTest::newRow("separator at 32768")
            << x32766 + u"X;::;N;::;"_s << rec({}) << failures::Overflow;
        // The separator starts at 32763, so the next field starts at 32763 + 4 = 32767, the last
        // allowed position.
        QTest::newRow("field starting at 32767 is fine")
            << QString(32762, u'X') + u";::;"_s << rec(QString(32762, u'X')) << 0;
        QTest::newRow("100,000 characters without separator")
            << QString(100000, u'Z') << rec({}) << 0;
        // The SKU's closing separator starts at 30 + 100,000 + 1, far past the limit. The first
        // five fields and the volume are kept.
        QTest::newRow("long SKU: its closing separator lies too far")
            << u"P;::;N;::;D;::;L;::;T;::;1;::;"_s + QString(100000, u'S') + u";::;"_s
            << rec(u"P"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s, 1) << failures::Overflow;
        // No separator lies past the limit, so a name of 40,000 characters is fine.
        QTest::newRow("long unterminated name is the rest of the line")
            << u"P;::;"_s + QString(40000, u'N') << rec(u"P"_s, QString(40000, u'N')) << 0;
        // Positions count characters (UTF-16 units), not the bytes of the file.
        const QString wide(20000, u'é');
        // 20,000 "é" are 40,000 bytes in UTF-8 but 20,000 positions, so the separator stays within
        // the limit.
        QTest::newRow("non-ASCII long field within the limit")
            << wide + u";::;N;::;"_s << rec(wide, u"N"_s) << 0;
        QString astral;
        for (int i = 0; i < 16384; ++i) {
            astral += u"𝄞"_s;
        }
        // 16,384 characters of two UTF-16 units each make 32,768 units, so the separator starts at
        // 32769.
        QTest::newRow("characters outside the BMP count two")
            << astral + u";::;N;::;"_s << rec({}) << failures::Overflow;
        QTest::newRow("non-ASCII text")
            << u"Ä€;::;Ñame ™;::;dir\\a-b-c.rtf;::;FR;::;RTF;::;1;::;ß;::;"_s
            << rec(u"Ä€"_s, u"Ñame ™"_s, u"dir\\a-b-c.rtf"_s, u"FR"_s, u"RTF"_s, 1, u"ß"_s) << 0;
        QTest::newRow("NUL characters are text")
            << u"P\0;::;N;::;D;::;L;::;T;::;1;::;\0;::;"_s
            << rec(u"P\0"_s, u"N"_s, u"D"_s, u"L"_s, u"T"_s, 1, u"\0"_s) << 0;
        // After the first ";::;", what remains ("::;B") holds no whole separator, so the name is
        // the rest of the line.
        QTest::newRow("overlapping separators found left to right")
            << u"A;::;::;B"_s << rec(u"A"_s, u"::;B"_s) << 0;
    }
    // AddIndexLine on the text, and the file loader on its bytes, give the same record and
    // failure, in UTF-8 and (where the line fits it) in the Western code page.
    void indexLine() {
        QFETCH(QString, line);
        QFETCH(DocumentRecord, record);
        QFETCH(qint32, failure);

        DocumentIndex fromText;
        fromText.clear();
        QCOMPARE(failureOf([&] { AddIndexLine(fromText, line); }), failure);
        QCOMPARE(fromText.count(), 1);
        QCOMPARE(describe(fromText.record(1)), describe(record));
        QCOMPARE(fromText.record(1), record);

        if (line.isEmpty()) {
            return;  // as a file, an empty line is no line at all (see loadRecs)
        }
        DocumentIndex fromUtf8;
        fromUtf8.clear();
        QCOMPARE(failureOf([&] { AddIndexLines(fromUtf8, line.toUtf8(), TextEncoding::Utf8); }),
                 failure);
        QCOMPARE(fromUtf8.count(), 1);
        QCOMPARE(fromUtf8.record(1), record);

        // toLatin1 gives the Western bytes only when every character fits that code page.
        if (fitsWesternCodePage(line)) {
            DocumentIndex fromWestern;
            fromWestern.clear();
            QCOMPARE(failureOf([&] {
                         AddIndexLines(fromWestern, line.toLatin1(), TextEncoding::Windows1252);
                     }),
                     failure);
            QCOMPARE(fromWestern.record(1), record);
        }
    }

    // The one line reader's outcome, over decoded text and over the bytes alike: how many
    // separators, which fault at which position, and how many fields were read before it.
    void lineOutcome_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("separators");
        QTest::addColumn<int>("fault");
        QTest::addColumn<qsizetype>("faultAt");
        QTest::addColumn<int>("fieldsRead");
        const int none = int(IndexLineFault::None);
        const int position = int(IndexLineFault::Position);
        const int volume = int(IndexLineFault::Volume);
        QTest::newRow("complete") << u"P;::;N;::;D;::;L;::;T;::;2;::;S;::;"_s << 7 << none
                                  << qsizetype(0) << 6;
        QTest::newRow("more than seven counted as seven")
            << u"P;::;N;::;D;::;L;::;T;::;2;::;S;::;x;::;y;::;"_s << 7 << none << qsizetype(0) << 6;
        QTest::newRow("three") << u"P;::;N;::;D;::;rest"_s << 3 << none << qsizetype(0) << 3;
        // The five one-character fields and five separators take 25 characters, so the volume
        // field starts at position 26, counting from 1.
        QTest::newRow("bad volume at its field's start")
            << u"P;::;N;::;D;::;L;::;T;::;x;::;S;::;"_s << 7 << volume << qsizetype(26) << 5;
        // The first separator starts at 32768, and the fault is placed there. The two later
        // separators are still counted, but no field is read.
        QTest::newRow("separator past the limit, the later ones still counted")
            << QString(32767, u'X') + u";::;N;::;D;::;"_s << 3 << position << qsizetype(32768) << 0;
        QTest::newRow("SKU's separator past the limit, after the volume")
            << u"P;::;N;::;D;::;L;::;T;::;1;::;"_s + QString(40000, u'S') + u";::;"_s << 7
            << position << qsizetype(30 + 40000 + 1) << 5;
    }
    void lineOutcome() {
        QFETCH(QString, line);
        QFETCH(int, separators);
        QFETCH(int, fault);
        QFETCH(qsizetype, faultAt);
        QFETCH(int, fieldsRead);
        // A stand-alone volume parser for readIndexLine, written for both views. A nonzero return
        // is what the reader reports as a volume fault at the field's start.
        const auto volume = [](auto field, qint16& value) -> qint32 {
            QString text;
            if constexpr (std::is_same_v<decltype(field), QStringView>) {
                text = field.toString();
            } else {
                text = QString::fromLatin1(field);
            }
            bool ok = false;
            const int number = text.toInt(&ok);
            if (!ok) {
                return failures::TypeMismatch;
            }
            value = qint16(number);
            return 0;
        };
        const auto check = [&](const auto& read) {
            QCOMPARE(read.separators, separators);
            QCOMPARE(int(read.fault), fault);
            QCOMPARE(read.faultAt, faultAt);
            // Counts the leading texts that are not empty. The data rows keep every read field
            // non-empty, so this equals the number read.
            int set = 0;
            while (set < RecordTextFieldCount && !read.texts[set].isEmpty()) {
                ++set;
            }
            QCOMPARE(set, fieldsRead);
        };
        IndexLine<QStringView> text;
        readIndexLine(QStringView(line), text, true, volume);
        check(text);
        // Bytes of an ASCII line sit where its characters do.
        const QByteArray bytes = line.toLatin1();
        IndexLine<QByteArrayView> direct;
        // The same expectations must hold for the byte view, because in an ASCII line bytes and
        // characters sit at the same positions.
        readIndexLine(QByteArrayView(bytes), direct, true, volume);
        check(direct);
    }

    // The file read in blocks gives what its whole bytes give, wherever the blocks end: inside
    // a multi-byte character, a ";::;" separator, a CR LF, the byte-order mark, and with the
    // encoding decided only late in the file.
    void blocksAgreeWithWholeFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A UTF-8 line with a two-byte "é" in the name and a three-byte "™" in the SKU, used
        // across the rows.
        const QByteArray line =
            "P1;::;N\xC3\xA9;::;D-F-S-1.rtf;::;EN;::;RTF;::;1;::;S\xE2\x84\xA2;::;";
        const QByteArray ascii = "P2;::;Name;::;D-F-S-2.pdf;::;DE;::;PDF;::;2;::;S2;::;";
        QTest::newRow("UTF-8, CR LF") << line + "\r\n" + ascii + "\r\n" + line + "\r\n";
        QTest::newRow("UTF-8 beyond the BMP, LF, no last line end")
            << line + "\n" + "P\xF0\x9F\x98\x80;::;x;::;;::;;::;;::;3;::;;::;\n" + ascii;
        QTest::newRow("lone CRs and empty lines") << line + "\r\r" + ascii + "\r\r\n\r" + line;
        QTest::newRow("Western from the first line")
            << "P\xE9;::;N\xAE;::;D;::;L;::;T;::;1;::;S;::;\r\n" + ascii + "\r\n";
        QTest::newRow("ASCII, then a Western byte late")
            << ascii + "\r\n" + ascii + "\r\n" + ascii +
                   "\r\nP\xE9;::;N;::;D;::;L;::;T;::;1;::;S;::;";
        // The late Western byte shows that the file is not UTF-8, so the earlier lines must be
        // decoded again as Western.
        QTest::newRow("UTF-8, then a Western byte late: read again")
            << line + "\r\n" + ascii + "\r\n" + ascii +
                   "\r\nP\xE9;::;N;::;D;::;L;::;T;::;1;::;S;::;";
        // The file ends two bytes into a three-byte sequence.
        QTest::newRow("UTF-8 cut short at the end") << line + "\n" + ascii + "\n\xE2\x84";
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + line + "\r\n" + ascii;
        QTest::newRow("byte-order mark, then bytes that are not UTF-8")
            << "\xEF\xBB\xBF" + line + "\r\n" + ascii +
                   "\r\nP\xE9;::;N;::;D;::;L;::;T;::;1;::;S;::;";
        QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("two bytes") << QByteArray("P;");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("bad volume stops the load")
            << ascii + "\n" + "P;::;N;::;D;::;L;::;T;::;x;::;S;::;\n" + line;
        // The failing line decides nothing while the rest of the file may still show that it
        // is not UTF-8: its record must read as the whole file's encoding reads it.
        QTest::newRow("a failing UTF-8 line, then a Western byte late")
            << line + "\n" + "P;::;N\xC3\xA9;::;D;::;L;::;T;::;x;::;S;::;\n" + ascii + "\nP\xE9;";
        QTest::newRow("a failing UTF-8 line, then UTF-8 cut short at the end")
            << line + "\n" + "P;::;N\xC3\xA9;::;D;::;L;::;T;::;x;::;S;::;\n" + ascii + "\n\xE2\x84";
        // The 33,000 bytes before the first separator push it past the position limit, so that
        // line fails with Overflow.
        QTest::newRow("long line, decoded")
            << ascii + "\n" + QByteArray(33000, 'x') + ";::;N;::;\n" + ascii;
    }
    void blocksAgreeWithWholeFile() {
        QFETCH(QByteArray, bytes);
        DocumentIndex whole;
        whole.clear();
        // The reference result: all bytes added at once, in the encoding detected for the whole
        // file.
        const qint32 wholeFailure =
            failureOf([&] { AddIndexLines(whole, bytes, detectEncoding(bytes)); });
        const QString path = test::writeFile(home_.path(), u"blocks.txt"_s, bytes);
        // Block sizes from 1 byte up to 1 MiB make block ends fall inside the four-byte separator,
        // the three-byte mark, multi-byte characters and CR LF pairs.
        for (const qsizetype blockSize : {1, 2, 3, 4, 5, 7, 16, 64, 1 << 20}) {
            DocumentIndex blocks;
            QList<int> statements;
            const qint32 failure = failureOf([&] {
                LoadIndexFile(blocks, path, blockSize, [&](int s) { statements.append(s); });
            });
            QCOMPARE(failure, wholeFailure);
            QCOMPARE(blocks.count(), whole.count());
            for (qint32 r = 1; r <= whole.count(); ++r) {
                QCOMPARE(describe(blocks.record(r)), describe(whole.record(r)));
                QCOMPARE(blocks.record(r), whole.record(r));
            }
            // A failing line fails while its block's lines are read.
            if (failure != 0) {
                // The failure is reported with the same last note, 260, at every block size.
                QCOMPARE(statements.last(), 260);
            }
        }
    }

    // A large file is read in two parts on two threads and the second part's store appended:
    // wherever the cut falls, the records, their stored bytes, the failure and the last note
    // must be those of reading the file on one thread.
    void twoPartsAgreeWithOneThread_data() {
        // Reuses every block-reading row, then adds files shaped to test where the cut falls.
        blocksAgreeWithWholeFile_data();
        const QByteArray a = "A1;::;Glue;::;D-1.pdf;::;EN;::;PDF;::;1;::;S1;::;";
        const QByteArray b = "B2;::;Gr\xC3\xBCn;::;D-2.rtf;::;DE;::;RTF;::;2;::;S2;::;";
        const QByteArray western = "W3;::;Gr\xFCn;::;D-3.rtf;::;FR;::;RTF;::;-3;::;S\xAE;::;";
        const QByteArray bad = "X;::;N;::;D;::;L;::;T;::;x;::;S;::;";
        QByteArray run;
        for (int i = 0; i < 6; ++i) {
            run += a + "\n";
        }
        QTest::newRow("one product's sheets across the cut") << run + run;
        QByteArray products;
        for (int i = 0; i < 24; ++i) {
            products += "P" + QByteArray::number(i % 7) + ";::;N;::;p" + QByteArray::number(i) +
                        ";::;L" + QByteArray::number(i % 3) + ";::;T;::;" + QByteArray::number(i) +
                        ";::;\r\n";
        }
        QTest::newRow("products and tags coming back, CR LF") << products;
        QTest::newRow("UTF-8 across the cut, byte-order mark")
            << "\xEF\xBB\xBF" + a + "\n" + b + "\n" + a + "\n" + b + "\n" + b + "\n";
        QTest::newRow("Western throughout") << western + "\n" + a + "\n" + western + "\n" + a;
        QTest::newRow("UTF-8, then Western in the second part")
            << b + "\n" + a + "\n" + b + "\n" + a + "\n" + a + "\n" + western + "\n";
        QTest::newRow("Western, then UTF-8 in the second part")
            << western + "\n" + a + "\n" + a + "\n" + b + "\n" + b + "\n";
        QTest::newRow("a failing line in each part")
            << a + "\n" + bad + "\n" + b + "\n" + a + "\n" + bad + "\n" + b + "\n";
        QTest::newRow("a failing line late") << a + "\n" + b + "\n" + a + "\n" + b + "\n" + bad;
        QTest::newRow("a failing UTF-8 line, then Western late")
            << a + "\n" + b + "\n" + "X;::;\xC3\xA9;::;;::;;::;;::;x;::;\n" + a + "\n" + western;
        QTest::newRow("empty lines and lone CRs") << a + "\n\n\r" + b + "\r\n\n" + a + "\r" + b;
    }
    void twoPartsAgreeWithOneThread() {
        QFETCH(QByteArray, bytes);
        const QString path = test::writeFile(home_.path(), u"parts.txt"_s, bytes);
        // The first member is the size from which a second thread is used; the small case below
        // passes one more than the file's size to stay on one thread. The maximum therefore keeps
        // every file on one thread, giving the reference result.
        const IndexLoadSplit oneThread{std::numeric_limits<qint64>::max(), -1};
        for (const qsizetype blockSize : {3, 1 << 20}) {
            DocumentIndex one;
            QList<int> oneNotes;
            const qint32 oneFailure = failureOf([&] {
                LoadIndexFile(
                    one, path, blockSize, [&](int s) { oneNotes.append(s); }, oneThread);
            });
            // Every place to look for the cut from; in small blocks or a long file, those
            // around its line ends.
            QList<qint64> cuts;
            for (qint64 at = 0; at <= bytes.size(); ++at) {
                // For files up to 4096 bytes read in larger blocks, every offset is tried.
                // Otherwise only the two ends are tried, plus offsets within two bytes of a '\n'
                // (the window runs from at − 2 to at + 2).
                if ((bytes.size() <= 4096 && blockSize > 3) || at == 0 || at == bytes.size() ||
                    bytes.mid(std::max<qint64>(at - 2, 0), 5).contains('\n')) {
                    cuts.append(at);
                }
            }
            for (const qint64 cutFrom : cuts) {
                DocumentIndex two;
                QList<int> notes;
                const qint32 failure = failureOf([&] {
                    LoadIndexFile(
                        two, path, blockSize, [&](int s) { notes.append(s); },
                        IndexLoadSplit{0, cutFrom});
                });
                const QByteArray where = "cut from " + QByteArray::number(cutFrom) +
                                         ", blocks of " + QByteArray::number(blockSize);
                QVERIFY2(failure == oneFailure, where);
                QVERIFY2(two.count() == one.count(), where);
                // storedAlike compares the stored bytes, not only the records read back, so the
                // appended second part must be stored as one thread would have stored it.
                QVERIFY2(two.storedAlike(one), where);
                // A failure is reported at the step the load had reached.
                QCOMPARE(notes.first(), 220);
                // The last note is compared only on failure, since it marks how far the load got.
                if (failure != 0) {
                    QVERIFY2(notes.last() == oneNotes.last(), where);
                }
            }
            // Below the size that pays for a second thread, the file is read on this one: the
            // notes are exactly one thread's.
            DocumentIndex small;
            QList<int> notes;
            failureOf([&] {
                LoadIndexFile(
                    small, path, blockSize, [&](int s) { notes.append(s); },
                    IndexLoadSplit{bytes.size() + 1, 0});
            });
            QCOMPARE(notes, oneNotes);
            QVERIFY(small.storedAlike(one));
        }
    }

    // Appending another store's records in bulk stores them as appending them one by one does:
    // products found among the last ones appended (the first store's, then the second's), tags
    // known by their texts, and one by one where the tags pass the number kept known.
    void appendRecordsAgreesWithOneByOne_data() {
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("tags");
        QTest::addColumn<int>("firstTagsApart");
        QTest::addColumn<bool>("emptyTexts");
        QTest::newRow("few products") << 2 << 3 << 0 << false;
        QTest::newRow("more products than the recent list") << 9 << 5 << 0 << false;
        QTest::newRow("many products, many tags") << 200 << 60 << 0 << false;
        QTest::newRow("tags beyond those kept known") << 9 << 5 << 65530 << false;
        QTest::newRow("products with empty codes and names") << 40 << 5 << 0 << true;
    }
    void appendRecordsAgreesWithOneByOne() {
        QFETCH(int, products);
        QFETCH(int, tags);
        QFETCH(int, firstTagsApart);
        QFETCH(bool, emptyTexts);
        // The seed depends on the row, so each row always generates the same records.
        QRandomGenerator random(products * 1000 + tags);
        QList<std::array<QByteArray, RecordTextFieldCount>> records;
        // Each of these records has its own language, giving firstTagsApart distinct tags before
        // the random records.
        for (int i = 0; i < firstTagsApart; ++i) {
            records.append({"F", "n", "p", "L" + QByteArray::number(i), "T", ""});
        }
        int product = 0;
        for (int i = 0; i < 400; ++i) {
            // A new product is drawn about one time in three; otherwise the previous product
            // repeats, so runs of the same product occur.
            if (random.bounded(3) == 0) {
                product = int(random.bounded(products));  // else the same product again
            }
            const int tag = int(random.bounded(tags));
            QByteArray code = "P" + QByteArray::number(product);
            QByteArray name = product % 2 == 0 ? QByteArray("name") : QByteArray();
            if (emptyTexts) {
                // Empty codes and names, alone and together, so that a part may begin or end
                // with them.
                code = product % 3 == 0 ? QByteArray() : code;
                name = product % 4 == 0 ? QByteArray() : "name" + QByteArray::number(product);
            }
            // The sixth text is the SKU. The volume, r % 11 − 5, runs from −5 to 5 and is passed
            // separately.
            records.append({code, name, "path-" + QByteArray::number(i),
                            "L" + QByteArray::number(tag % 7), "T" + QByteArray::number(tag / 7),
                            QByteArray::number(i % 5)});
        }
        const auto append = [&](DocumentIndex& index, qsizetype from, qsizetype to) {
            for (qsizetype r = from; r < to; ++r) {
                QByteArrayView texts[RecordTextFieldCount];
                std::copy(records[r].begin(), records[r].end(), std::begin(texts));
                index.appendRecord(texts, qint16(r % 11 - 5));
            }
        };
        DocumentIndex whole;
        whole.clear();
        append(whole, 0, records.size());
        DocumentIndex more;  // and 30 more records appended after
        more.clear();
        append(more, 0, records.size());
        append(more, 0, 30);
        // Past many tags, a few cuts are enough (each appends some 65,000 records).
        const qsizetype step = firstTagsApart > 0 ? 150 : 7;
        // The cut starts at firstTagsApart, so the first part always holds all the distinct tags
        // before the second part is appended.
        for (qsizetype cut = firstTagsApart; cut <= records.size(); cut += step) {
            DocumentIndex first;
            DocumentIndex second;
            first.clear();
            second.clear();
            append(first, 0, cut);
            append(second, cut, records.size());
            first.appendRecords(std::move(second));
            // appendRecords takes the second store's records, leaving it empty.
            QCOMPARE(second.count(), 0);
            QVERIFY2(first.storedAlike(whole), QByteArray::number(cut));
            // The last record is read back as well, because storedAlike alone does not show that
            // the appended records decode correctly.
            QCOMPARE(first.record(first.count()), whole.record(whole.count()));
            // Appending goes on as it would have.
            append(first, 0, 30);
            QVERIFY2(first.storedAlike(more), QByteArray::number(cut));
        }
    }

    // A default-constructed index is not loaded, and LastRecord raises until clear(). Records are
    // numbered from 1, so 0 and count + 1 raise. unload() returns the index to not loaded, with a
    // count of 0.
    void storeStates() {
        DocumentIndex index;
        QVERIFY(!index.isLoaded());
        QCOMPARE(failureOf([&] { index.LastRecord(); }), failures::SubscriptOutOfRange);
        index.clear();
        QVERIFY(index.isLoaded());
        QCOMPARE(index.LastRecord(), 0);
        AddIndexLine(index, u"A;::;B;::;"_s);
        AddIndexLine(index, u"C;::;D;::;"_s);
        QCOMPARE(index.LastRecord(), 2);
        QCOMPARE(index.text(2, RecordField::ProductCode), u"C"_s);
        QCOMPARE(index.text(1, RecordField::ProductName), u"B"_s);
        QCOMPARE(failureOf([&] { index.record(0); }), failures::SubscriptOutOfRange);
        QCOMPARE(failureOf([&] { index.record(3); }), failures::SubscriptOutOfRange);
        index.unload();
        QVERIFY(!index.isLoaded());
        QCOMPARE(index.count(), 0);
    }

    // Records are kept with their products and tags shared where they repeat and with lengths
    // of one to three bytes: every record must read back exactly as appended, whatever the
    // order of repeats (a product listed again after others, texts that join alike).
    void recordsReadBackAsAppended_data() {
        QTest::addColumn<QList<DocumentRecord>>("records");
        // 127 and 128 sit on either side of the step from a one-byte to a two-byte length.
        const QString long127(127, u'x');
        const QString long128(128, u'y');
        const QString long20000 = QString(20000, u'\u00e9');  // 40,000 bytes: three-byte length
        QTest::newRow("a product's sheets") << QList<DocumentRecord>{
            rec(u"A1"_s, u"Glue"_s, u"p-1"_s, u"EN"_s, u"PDF"_s, 1, u"s1"_s),
            rec(u"A1"_s, u"Glue"_s, u"p-2"_s, u"DE"_s, u"RTF"_s, 2, u"s2"_s),
            rec(u"A1"_s, u"Glue"_s, u"p-3"_s, u"EN"_s, u"PDF"_s, 1, u"s3"_s)};
        QTest::newRow("same code, other name, and back") << QList<DocumentRecord>{
            rec(u"A1"_s, u"Glue"_s), rec(u"A1"_s, QString()), rec(u"A1"_s, u"Glue"_s),
            rec(u"A1"_s, u"glue"_s), rec(u"A1"_s, u"Glue"_s)};
        // "ab" + "" and "a" + "b" join to the same bytes, so a product or tags entry shared on
        // joined text alone would read back wrongly.
        QTest::newRow("texts that join alike")
            << QList<DocumentRecord>{rec(u"ab"_s, QString(), u"p"_s, u"ab"_s, QString()),
                                     rec(u"a"_s, u"b"_s, u"p"_s, u"a"_s, u"b"_s),
                                     rec(QString(), u"ab"_s, u"p"_s, QString(), u"ab"_s),
                                     rec(u"ab"_s, QString(), u"p"_s, u"ab"_s, QString())};
        // P1 and P3 come back after five other products.
        QTest::newRow("more products between repeats")
            << QList<DocumentRecord>{rec(u"P1"_s), rec(u"P2"_s), rec(u"P3"_s), rec(u"P4"_s),
                                     rec(u"P5"_s), rec(u"P6"_s), rec(u"P1"_s), rec(u"P3"_s)};
        QTest::newRow("lengths across a byte") << QList<DocumentRecord>{
            rec(long127, long128, long128, long127, long128, 3, long127),
            rec(long128, long127, long127, long128, long127, -3, long128),
            rec(long20000, u"n"_s, long20000, long20000, QString(), 0, long20000)};
        QTest::newRow("all empty") << QList<DocumentRecord>{rec({}), rec({}), rec({})};
    }
    void recordsReadBackAsAppended() {
        QFETCH(QList<DocumentRecord>, records);
        DocumentIndex index;
        index.clear();
        for (const DocumentRecord& r : records) {
            QByteArray utf8[RecordTextFieldCount] = {
                r.ProductCode.toUtf8(),  r.ProductName.toUtf8(),  r.DocumentPath.toUtf8(),
                r.LanguageCode.toUtf8(), r.DocumentType.toUtf8(), r.ProductSku.toUtf8()};
            QByteArrayView texts[RecordTextFieldCount];
            std::copy(std::begin(utf8), std::end(utf8), std::begin(texts));
            index.appendRecord(texts, r.Volume);
        }
        QCOMPARE(index.count(), qint32(records.size()));
        for (qint32 n = 1; n <= index.count(); ++n) {
            QCOMPARE(describe(index.record(n)), describe(records[n - 1]));
            QCOMPARE(index.record(n), records[n - 1]);
        }
        // A record's product and tags numbers stand for its texts.
        for (qint32 a = 0; a < index.count(); ++a) {
            for (qint32 b = 0; b < index.count(); ++b) {
                if (index.productAt(a) == index.productAt(b)) {
                    QCOMPARE(records[a].ProductName, records[b].ProductName);
                    QCOMPARE(records[a].ProductCode, records[b].ProductCode);
                }
                if (index.tagsAt(a) == index.tagsAt(b)) {
                    QCOMPARE(records[a].LanguageCode, records[b].LanguageCode);
                    QCOMPARE(records[a].DocumentType, records[b].DocumentType);
                }
            }
        }
    }

    // A copy shares the records and keeps them while the index it came from is loaded again,
    // appended to or unloaded (the full-text scan reads such a copy on its own thread).
    void copiesKeepTheirRecords() {
        DocumentIndex index;
        index.clear();
        AddIndexLine(index, u"A;::;Glue;::;p-1;::;EN;::;PDF;::;1;::;s1;::;"_s);
        AddIndexLine(index, u"A;::;Glue;::;p-2;::;DE;::;PDF;::;2;::;s2;::;"_s);
        const QList<DocumentRecord> before = {index.record(1), index.record(2)};

        DocumentIndex copy = index;
        AddIndexLine(index, u"B;::;Paint;::;p-3;::;EN;::;PDF;::;1;::;s3;::;"_s);
        QCOMPARE(index.count(), 3);
        QCOMPARE(index.record(1), before[0]);
        QCOMPARE(index.record(3).ProductName, u"Paint"_s);
        QCOMPARE(copy.count(), 2);
        QCOMPARE(copy.record(2), before[1]);

        DocumentIndex second = index;
        // clear() on the original must not empty the copies taken earlier.
        index.clear();
        AddIndexLine(index, u"C;::;Oil;::;;::;;::;;::;1;::;;::;"_s);
        QCOMPARE(second.count(), 3);
        QCOMPARE(second.record(3).ProductCode, u"B"_s);
        index.unload();
        QCOMPARE(copy.record(1), before[0]);
        QCOMPARE(second.record(2), before[1]);
        QCOMPARE(index.count(), 0);
        // The copy, changed in its turn, leaves the other copies alone.
        AddIndexLine(copy, u"D;::;Wax;::;;::;;::;;::;1;::;;::;"_s);
        QCOMPARE(copy.count(), 3);
        QCOMPARE(second.count(), 3);
        QCOMPARE(second.record(3).ProductCode, u"B"_s);
    }

    // The scan for "-CODE-" over all records' paths at once agrees with each path on its own:
    // hits in the SKU or across into it, at a path's ends, in empty paths, and paths of 45
    // bytes, whose length is written as the byte '-' just before them.
    void pathCodesAgreeWithEachPath() {
        QRandomGenerator random(5);
        const QString pieces[] = {u"-"_s, u"F1"_s, u"-F1-"_s, u"x"_s, u"\u00e9"_s, u"-F"_s};
        DocumentIndex index;
        index.clear();
        QStringList paths;
        for (int r = 0; r < 3000; ++r) {
            auto text = [&] {
                QString t;
                if (random.bounded(6) == 0) {
                    t = QString(45, u'-');  // the length byte is a dash too
                    t[int(random.bounded(45))] = u'x';
                    return t;
                }
                for (int n = int(random.bounded(6)); n > 0; --n) {
                    t += pieces[random.bounded(int(std::size(pieces)))];
                }
                return t;
            };
            const QString path = text();
            paths.append(path);
            AddIndexLine(index,
                         u"C;::;N;::;"_s + path + u";::;EN;::;PDF;::;1;::;"_s + text() + u";::;"_s);
        }
        // The empty code matches "--", and "1-F" needs a hit that crosses a dash inside the path.
        for (const QString& code : {u"F1"_s, u"F"_s, u""_s, u"x"_s, u"\u00e9"_s, u"1-F"_s}) {
            std::vector<quint32> expected;
            for (int r = 0; r < paths.size(); ++r) {
                // Expected hits are record numbers counted from 0.
                if (paths[r].contains(u'-' + code + u'-')) {
                    expected.push_back(quint32(r));
                }
            }
            const QByteArray utf8 = code.toUtf8();
            QCOMPARE(RecordsWithPathCode(index, utf8), expected);
            // With the third argument true, only the first hit is returned.
            const std::vector<quint32> first = RecordsWithPathCode(index, utf8, true);
            QCOMPARE(first, expected.empty() ? expected : std::vector<quint32>{expected[0]});
        }
    }

    // The one scan over all products' texts finds what one look per product finds, whatever
    // the texts around a hit: the lengths before a text ('K' is a length of 75), the other
    // text of the product, the next product, and in any run of products.
    void productsHoldingAgreeWithEachProduct() {
        QRandomGenerator random(7);
        const QByteArray pieces[] = {"K", "k7", "7", "K7K", "x", "\xc3\xa9", "-"};
        DocumentIndex index;
        index.clear();
        for (int r = 0; r < 2000; ++r) {
            auto text = [&] {
                QByteArray t;
                const int kind = int(random.bounded(8));
                if (kind == 0) {
                    t = QByteArray(75, 'x');  // its length is written as 'K'
                    t[int(random.bounded(75))] = '7';
                    return t;
                }
                if (kind == 1) {
                    t = QByteArray(200, 'k');  // a two-byte length
                    return t;
                }
                for (int n = int(random.bounded(5)); n > 0; --n) {
                    t += pieces[random.bounded(int(std::size(pieces)))];
                }
                return t;
            };
            AddIndexLine(index, QString::fromUtf8(text() + ";::;" + text() +
                                                  ";::;P.pdf;::;EN;::;PDF;::;1;::;S;::;"));
        }
        // Repeated products make productCount lower than the 2,000 lines added. More than 1,000
        // still means many distinct products to scan.
        const quint32 count = index.productCount();
        QVERIFY(count > 1000);
        for (const QByteArray needle : {"K7", "K", "7K", "K7K", "KK", "\xc3\xa9", "7X", "-"}) {
            for (const bool names : {false, true}) {
                std::vector<qint8> expected(count, 0);
                for (quint32 p = 0; p < count; ++p) {
                    // The per-product reference. The "xk7" cases in productsHoldingAtTheirEdges
                    // show that lower-case text matches an upper-case needle.
                    expected[p] = bytescan::containsUpperCased(
                        names ? index.productName(p) : index.productCode(p), needle);
                }
                std::vector<qint8> whole(count, 0);
                index.markProductsHoldingUpperCased(needle, names, 0, count, whole);
                QCOMPARE(whole, expected);
                // In parts, as two threads would ask; the products outside are left alone.
                const auto cut = quint32(random.bounded(count));
                std::vector<qint8> parts(count, 0);
                index.markProductsHoldingUpperCased(needle, names, 0, cut, parts);
                QCOMPARE(std::vector<qint8>(parts.begin() + cut, parts.end()),
                         std::vector<qint8>(count - cut, 0));
                index.markProductsHoldingUpperCased(needle, names, cut, count + 5, parts);
                QCOMPARE(parts, expected);
            }
        }
    }

    // A product's code (or name) lies right after the one before it, with nothing between:
    // a needle across that seam, across an empty text or from a code into its name is in
    // neither, whatever part of the products is scanned.
    void productsHoldingAtTheirEdges_data() {
        QTest::addColumn<QByteArrayList>("codes");
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<QList<int>>("codesHolding");
        QTest::addColumn<QList<int>>("namesHolding");
        const QByteArray longK7 = QByteArray(198, 'x') + "K7";  // two length bytes
        QTest::newRow("across the seam of two codes")
            << QByteArrayList{"AK", "7B"} << QByteArrayList{"n1", "n2"} << QByteArray("K7")
            << QList<int>{} << QList<int>{};
        QTest::newRow("across the seam of two names")
            << QByteArrayList{"c1", "c2"} << QByteArrayList{"xk", "7y"} << QByteArray("K7")
            << QList<int>{} << QList<int>{};
        QTest::newRow("across an empty code")
            << QByteArrayList{"AK", "", "7B"} << QByteArrayList{"n1", "n2", "n3"}
            << QByteArray("K7") << QList<int>{} << QList<int>{};
        QTest::newRow("each side of an empty code and name")
            << QByteArrayList{"K7", "", "k7"} << QByteArrayList{"k7", "", "K7"} << QByteArray("K7")
            << QList<int>{0, 2} << QList<int>{0, 2};
        QTest::newRow("from a code into its name")
            << QByteArrayList{"AK", "BK"} << QByteArrayList{"7B", "7C"} << QByteArray("K7")
            << QList<int>{} << QList<int>{};
        // A 75-byte code's length is written as 'K' and a 55-byte name's as '7'. Neither text
        // holds "K7", though those length bytes sit next to each other in the store.
        QTest::newRow("the lengths of a code and name read as K7")
            << QByteArrayList{QByteArray(75, 'x')} << QByteArrayList{QByteArray(55, 'y')}
            << QByteArray("K7") << QList<int>{} << QList<int>{};
        // longK7 is 200 bytes, long enough for a two-byte length. The third code ends with "K" and
        // its name starts with "7n3", and that crossing must not count.
        QTest::newRow("a long code ending with the needle, then one beginning with it")
            << QByteArrayList{longK7, "K7", longK7.chopped(1)} << QByteArrayList{"n1", "n2", "7n3"}
            << QByteArray("K7") << QList<int>{0, 1} << QList<int>{};
        // "K7K" is longer than every code and than the name "7K", so only the name "K7K" holds it.
        QTest::newRow("the needle is the whole text, or longer")
            << QByteArrayList{"K7", "K7", "K"} << QByteArrayList{"K7K", "7K", "n"}
            << QByteArray("K7K") << QList<int>{} << QList<int>{0};
        QTest::newRow("every product of a run")
            << QByteArrayList{"K7", "xk7", "K7x", "xK7x"} << QByteArrayList{"1", "2", "3", "4"}
            << QByteArray("K7") << QList<int>{0, 1, 2, 3} << QList<int>{};
    }
    void productsHoldingAtTheirEdges() {
        QFETCH(QByteArrayList, codes);
        QFETCH(QByteArrayList, names);
        QFETCH(QByteArray, needle);
        QFETCH(QList<int>, codesHolding);
        QFETCH(QList<int>, namesHolding);
        DocumentIndex index;
        index.clear();
        for (qsizetype p = 0; p < codes.size(); ++p) {
            const QByteArrayView texts[RecordTextFieldCount] = {codes[p], names[p], "p.pdf",
                                                                "EN",     "PDF",    "S"};
            index.appendRecord(texts, 1);
        }
        const quint32 count = index.productCount();
        QCOMPARE(count, quint32(codes.size()));
        for (const bool inNames : {false, true}) {
            const QList<int>& holding = inNames ? namesHolding : codesHolding;
            for (quint32 p = 0; p < count; ++p) {  // the table reads as one product at a time
                QCOMPARE(holding.contains(int(p)),
                         bytescan::containsUpperCased(
                             inNames ? index.productName(p) : index.productCode(p), needle));
            }
            // Every range [first, end) is tried, empty ones included. Products outside the range
            // must stay 0.
            for (quint32 first = 0; first <= count; ++first) {
                for (quint32 end = first; end <= count; ++end) {
                    std::vector<qint8> expected(count, 0);
                    for (const int p : holding) {
                        expected[size_t(p)] = quint32(p) >= first && quint32(p) < end ? 1 : 0;
                    }
                    std::vector<qint8> found(count, 0);
                    index.markProductsHoldingUpperCased(needle, inNames, first, end, found);
                    const QByteArray where = (inNames ? "names " : "codes ") +
                                             QByteArray::number(first) + " to " +
                                             QByteArray::number(end);
                    QVERIFY2(found == expected, where.constData());
                }
            }
        }
    }

    void loadRecs_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("messages");

        const QByteArray good = "P1;::;N1;::;a-b-c-d.rtf;::;EN;::;RTF;::;1;::;S1;::;\r\n";
        QTest::newRow("sound file") << good + good + good << 3 << QStringList{};
        QTest::newRow("empty file") << QByteArray() << 0 << QStringList{};
        // The "\n" after the CR LF ends an empty line, and that empty line still makes a record,
        // while an empty file makes none.
        QTest::newRow("blank line at the end is a record") << good + "\n" << 2 << QStringList{};
        QTest::newRow("mixed line ends") << QByteArray("a\r\nb\rc\nd") << 4 << QStringList{};
        // The failing line is stored with its first fields, and nothing after it is read, giving 5
        // records.
        QTest::newRow("bad volume on the fifth line ends the load")
            << good + good + good + good + "P5;::;N5;::;D5;::;L5;::;T5;::;x;::;S5;::;\n" + good << 5
            << QStringList{u"13 in  LoadRecs  Type mismatch 260"_s};
        QTest::newRow("volume 40000") << good + "P;::;N;::;D;::;L;::;T;::;40000;::;S;::;\n" + good
                                      << 2 << QStringList{u"6 in  LoadRecs  Overflow 260"_s};
        // A long line with no separator is only a record with empty fields.
        QTest::newRow("100,000-character line")
            << good + QByteArray(100000, 'x') + "\n" + good << 3 << QStringList{};
        // The separator after 40,000 bytes is past the limit, so that line fails. The records are
        // the good line and the failing one.
        QTest::newRow("overflowing position")
            << good + QByteArray(40000, 'x') + ";::;\n" + good << 2
            << QStringList{u"6 in  LoadRecs  Overflow 260"_s};
        // The explicit length keeps all 15 bytes, NULs included. The single "\n" splits them into
        // two records.
        QTest::newRow("binary bytes and NULs")
            << QByteArray("\x00\x01\x02\xff\xfe\x80;::;\x00\n\x7f\x00\xc3", 15) << 2
            << QStringList{};
    }
    void loadRecs() {
        QFETCH(QByteArray, file);
        QFETCH(int, records);
        QFETCH(QStringList, messages);
        test::writeFile(home_.path(), u"norvaviewer.txt"_s, file);

        test::ScriptedDesktop desk;
        DocumentIndex index;
        QStringList shown;
        LoadRecs(index, searchingShown(shown));
        // The three callbacks come in this order even when the file makes a message appear.
        QCOMPARE(shown, (QStringList{u"status bar"_s, u"message"_s, u"repaint"_s}));
        QCOMPARE(desk.messages(), messages);
        QVERIFY(index.isLoaded());
        QCOMPARE(index.LastRecord(), records);
    }

    void failingLineKeepsItsFirstFields() {
        QByteArray file;
        for (int i = 1; i <= 4; ++i) {
            file += "P" + QByteArray::number(i) + ";::;N;::;D;::;L;::;T;::;1;::;S;::;\n";
        }
        file += "P5;::;N5;::;D5;::;L5;::;T5;::;x;::;S5;::;\nP6;::;N6;::;\n";
        test::writeFile(home_.path(), u"norvaviewer.txt"_s, file);
        test::ScriptedDesktop desk;
        DocumentIndex index;
        LoadRecs(index, {});
        // The fifth line is stored even though it fails, and P6 is never read.
        QCOMPARE(index.LastRecord(), 5);
        // Only the first five fields survive; the volume stays 0 and the SKU stays empty.
        QCOMPARE(index.record(5), rec(u"P5"_s, u"N5"_s, u"D5"_s, u"L5"_s, u"T5"_s));
        QCOMPARE(index.record(4).ProductCode, u"P4"_s);
    }

    // Twelve lines of one product keep the file's order rather than being grouped.
    void linesKeepTheirOrder() {
        QByteArray file;
        for (int i = 1; i <= 12; ++i) {
            file += "SAME;::;Name " + QByteArray::number(i) + ";::;\n";
        }
        test::writeFile(home_.path(), u"norvaviewer.txt"_s, file);
        test::ScriptedDesktop desk;
        DocumentIndex index;
        LoadRecs(index, {});
        QCOMPARE(index.LastRecord(), 12);
        QCOMPARE(index.text(10, RecordField::ProductName), u"Name 10"_s);
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("UTF-8") << QByteArray("P;::;Fran\xc3\xa7\x61is \xe2\x84\xa2;::;")
                               << u"Français ™"_s;
        QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBFP;::;Fran\xc3\xa7\x61is;::;") << u"Français"_s;
        // In Windows-1252, 0xE7 is "ç" and 0x99 is "™".
        QTest::newRow("Western code page")
            << QByteArray("P;::;Fran\xe7\x61is \x99;::;") << u"Français ™"_s;
        // The byte-order mark settles on UTF-8 even though invalid bytes follow. They decode as
        // QString::fromUtf8 decodes them, and no message appears.
        QTest::newRow("byte-order mark, then invalid bytes")
            << QByteArray("\xEF\xBB\xBFP;::;a\xff\xfe b;::;") << QString::fromUtf8("a\xff\xfe b");
    }
    void encodings() {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        test::writeFile(home_.path(), u"norvaviewer.txt"_s, file);
        test::ScriptedDesktop desk;
        DocumentIndex index;
        LoadRecs(index, {});
        QVERIFY(desk.messages().isEmpty());
        QCOMPARE(index.LastRecord(), 1);
        QCOMPARE(index.text(1, RecordField::ProductCode), u"P"_s);
        QCOMPARE(index.text(1, RecordField::ProductName), name);
    }

    // The loader over a whole file and AddIndexLine over the file's decoded lines agree.
    void fileAndLinesAgree() {
        QByteArray file;
        const char* lines[] = {
            "P1;::;N1;::;a-b-c.rtf;::;EN;::;RTF;::;1;::;S1;::;",
            "",
            "no separators at all",
            "Only;::;two fields;: here",
            "P;::;N;::;D;::;L",
            "\xe9t\xe9;::;caf\xe9;::;x-y-z;::;FR;::;PDF;::; 12 ;::;sku;::;extra;::;",
            " P ;::; N ;::; D ;::; L ;::; T ;::; -4 ;::; S ;::;",
        };
        for (const char* line : lines) {
            file += line;
            file += "\r\n";
        }
        file += "last;::;N;::;D;::;L;::;T;::;2;::;S;::;\n";
        // The 33,000-character code overflows and stops both readers, so "never read" is never
        // read.
        file += QByteArray(33000, 'q') + ";::;tail;::;\n";
        file += "never read;::;\n";

        DocumentIndex fromBytes;
        fromBytes.clear();
        QCOMPARE(failureOf([&] { AddIndexLines(fromBytes, file, detectEncoding(file)); }),
                 failures::Overflow);

        DocumentIndex fromLines;
        fromLines.clear();
        const QString path = test::writeFile(home_.path(), u"agree.txt"_s, file);
        // TextLines decodes the file line by line, giving a second route through AddIndexLine to
        // compare with AddIndexLines.
        TextLines reader(path);
        QString line;
        QCOMPARE(failureOf([&] {
                     while (reader.next(line)) {
                         AddIndexLine(fromLines, line);
                     }
                 }),
                 failures::Overflow);
        QCOMPARE(fromBytes.count(), fromLines.count());
        // The seven listed lines, "last" and the overflowing line make 9 records.
        QCOMPARE(fromBytes.count(), 9);
        for (qint32 n = 1; n <= fromBytes.count(); ++n) {
            QCOMPARE(fromBytes.record(n), fromLines.record(n));
        }
        // Record 6 holds the Western bytes, so the file as a whole was decoded as Western.
        QCOMPARE(fromBytes.text(6, RecordField::ProductName), u"café"_s);
    }

    void missingIndex_data() {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("no file") << false;
        QTest::newRow("a folder of that name") << true;
    }
    void missingIndex() {
        QFETCH(bool, folderInItsPlace);
        if (folderInItsPlace) {
            QDir().mkpath(indexPath());
        }
        test::ScriptedDesktop desk;
        DocumentIndex index;
        QStringList shown;
        LoadRecs(index, searchingShown(shown));
        QCOMPARE(shown, (QStringList{u"status bar"_s, u"message"_s, u"repaint"_s}));
        // The message names the file and the folder actually searched.
        QCOMPARE(desk.messages(), QStringList{kNotFound + home_.path() + kNotInstalled});
        // A missing index leaves the store not loaded at all, unlike an unreadable one.
        QVERIFY(!index.isLoaded());
        QCOMPARE(failureOf([&] { index.LastRecord(); }), failures::SubscriptOutOfRange);
    }

    void indexInProgramFolderWithoutSetting() {
        const QString settings = SettingsStore::defaultPath();
        // With the settings file moved aside, LoadRecs must find the index in the program folder
        // set for testing.
        QFile::rename(settings, settings + u".away"_s);
        QTemporaryDir program;
        setProgramFolderForTesting(program.path());
        test::writeFile(program.path(), u"norvaviewer.txt"_s, "A;::;B;::;\n");
        test::ScriptedDesktop desk;
        DocumentIndex index;
        LoadRecs(index, {});
        // Both changes are undone before the checks, since a failing QCOMPARE returns at once and
        // would leave them in place.
        setProgramFolderForTesting(QString());
        QFile::rename(settings + u".away"_s, settings);
        QVERIFY(desk.messages().isEmpty());
        QCOMPARE(index.LastRecord(), 1);
    }

    // Lines cut straight from the bytes agree with AddIndexLine on the decoded line, over many
    // generated lines: every byte of the Western code page in the fields, separators (whole,
    // broken and overlapping) at every place of a line, near its end included; in UTF-8 too.
    void generatedLinesAgree() {
        QRandomGenerator random(5);
        // The whole separator appears three times so that it is drawn more often than the broken
        // ones.
        const QByteArray pieces[] = {";::;",
                                     ";::;",
                                     ";::;",
                                     ";",
                                     ":",
                                     "::;",
                                     ";::",
                                     ";:;",
                                     "7",
                                     " ",
                                     "ab",
                                     "\t",
                                     QByteArray(1, '\0')};
        for (int n = 0; n < 4000; ++n) {
            QByteArray line;
            const int parts = int(random.bounded(24));
            for (int p = 0; p < parts; ++p) {
                if (random.bounded(2) == 0) {
                    line += pieces[random.bounded(int(std::size(pieces)))];
                } else {
                    // Any byte but a line end.
                    char byte = char(random.bounded(256));
                    // A line end is replaced with a high byte so that the bytes stay one line.
                    line += (byte == '\r' || byte == '\n') ? char(0x80 + n % 128) : byte;
                }
            }
            if (n % 256 < 128) {
                line += char(0x80 + n % 128);  // every high byte at the end of a line too
            }
            // The Western decoding is the reference text. The same text is then also checked as
            // UTF-8 bytes.
            const QString text = decodeText(line, TextEncoding::Windows1252);
            auto check = [&](const QByteArray& bytes, TextEncoding encoding) {
                DocumentIndex fromText;
                fromText.clear();
                const qint32 textFailure = failureOf([&] { AddIndexLine(fromText, text); });
                DocumentIndex fromBytes;
                fromBytes.clear();
                const qint32 bytesFailure =
                    failureOf([&] { AddIndexLines(fromBytes, bytes, encoding); });
                const QString what = encodingName(encoding) + u": "_s +
                                     QString::fromLatin1(bytes.toPercentEncoding(" ;:"));
                QVERIFY2(bytesFailure == textFailure, qPrintable(what));
                if (bytes.isEmpty()) {
                    QCOMPARE(fromBytes.count(), 0);  // no line at all
                    return;
                }
                QCOMPARE(fromBytes.count(), 1);
                QVERIFY2(fromBytes.record(1) == fromText.record(1),
                         qPrintable(what + u"\n"_s + describe(fromBytes.record(1)) + u"\n"_s +
                                    describe(fromText.record(1))));
            };
            check(line, TextEncoding::Windows1252);
            // Stops at the first line that disagrees, rather than reporting up to 4,000 failures.
            if (QTest::currentTestFailed()) {
                return;
            }
            check(text.toUtf8(), TextEncoding::Utf8);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }

    void secondLoadReplacesRecords() {
        test::writeFile(home_.path(), u"norvaviewer.txt"_s, "A;::;\nB;::;\nC;::;\n");
        test::ScriptedDesktop desk;
        DocumentIndex index;
        LoadRecs(index, {});
        test::writeFile(home_.path(), u"norvaviewer.txt"_s, "D;::;\n");
        // A second load replaces the records rather than adding to them.
        LoadRecs(index, {});
        QCOMPARE(index.LastRecord(), 1);
        QCOMPARE(index.text(1, RecordField::ProductCode), u"D"_s);
    }

    void unreadableIndex() {
        if (geteuid() == 0) {
            QSKIP("permissions do not bind the superuser");
        }
        const QString path = test::writeFile(home_.path(), u"norvaviewer.txt"_s, "A;::;\n");
        // Write-only permission makes the file exist but unreadable. The index is then loaded but
        // empty, whereas a missing file leaves it not loaded.
        QFile(path).setPermissions(QFileDevice::WriteOwner);
        test::ScriptedDesktop desk;
        DocumentIndex index;
        LoadRecs(index, {});
        QCOMPARE(desk.messages(), QStringList{u"70 in  LoadRecs  Permission denied 220"_s});
        QVERIFY(index.isLoaded());
        QCOMPARE(index.LastRecord(), 0);
    }
};

ORVANE_TEST_MAIN(TestDocumentIndex)
#include "test_documentindex.moc"
