// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The RTF reader on real documents written by other programs (the shared corpus): every file
// loads, and a chosen set shows what a reader must see in it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

#include "formats/RtfReader.h"
#include "formats/RtfTokenizer.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

namespace {

// The folder name is ORVANE_CORPUS_DIR pasted before "/rtf" inside one string literal, so the
// corpus location is fixed when the tests are compiled, not when they run.
QString corpusFolder() {
    return QStringLiteral(ORVANE_CORPUS_DIR "/rtf");
}

// A file that cannot be opened gives an empty array rather than a failure, so a caller then reads
// an empty input; truncatedFilesLoad rejects that case with its own isEmpty check.
QByteArray corpusFile(const QString& name) {
    QFile file(corpusFolder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every picture in the document, cells included, with whether it was decoded (a placeholder
// is named rtf-placeholder:...).
struct PictureCount {
    // Every image fragment found, whether decoded or not, so shown minus decoded is the number of
    // placeholders.
    int shown = 0;
    // Only images whose name starts with rtf-picture: count here; for example, the wmf-only row of
    // pictures_data expects 1 shown and 0 decoded.
    int decoded = 0;
};

// Walks the frame's children in order and recurses into each child frame, such as a table, because
// a cell's blocks belong to that frame and not to the one holding it; the totals add up in the
// caller's struct across the whole recursion, so the caller starts from a fresh PictureCount.
void countPictures(QTextFrame* frame, PictureCount& count) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame()) {
            countPictures(it.currentFrame(), count);
            continue;
        }
        for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
            const QTextCharFormat format = f.fragment().charFormat();
            if (format.isImageFormat()) {
                ++count.shown;
                // A name without this prefix still counts as shown, so a placeholder raises shown
                // alone.
                if (format.toImageFormat().name().startsWith(u"rtf-picture:"_s)) {
                    ++count.decoded;
                }
            }
        }
    }
}

}  // namespace

class RtfCorpusTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFileLoads();
    void wordsInOrder_data();
    void wordsInOrder();
    void noTableTextLeaks();
    void links();
    void pictures_data();
    void pictures();
    void truncatedFilesLoad_data();
    void truncatedFilesLoad();
    void everyFileBuildsTheSameInSteps();
};

// The logging rule is set before the skip check and holds for the rest of the process; a QSKIP in
// initTestCase skips every test function of the class, not only this one.
void RtfCorpusTest::initTestCase() {
    // Cut pictures make the JPEG decoder complain once per cut; the complaints are expected.
    QLoggingCategory::setFilterRules(u"qt.gui.imageio.jpeg=false"_s);
    if (!QDir(corpusFolder()).exists()) {
        // The corpus of documents written by other programs lies beside the source tree, not in
        // it; configure with -DORVANE_CORPUS_DIR=<folder> when it lies elsewhere.
        QSKIP(qPrintable(u"no RTF corpus at "_s + corpusFolder() +
                         u" (set ORVANE_CORPUS_DIR when configuring)"_s));
    }
}

void RtfCorpusTest::everyFileLoads() {
    // Sorted by name, so files load in the same order on every run and the slowest file reported
    // depends only on the timings.
    const QStringList names = QDir(corpusFolder()).entryList({u"*.rtf"_s}, QDir::Files, QDir::Name);
    // The lower bound catches a corpus that was copied only in part: with fewer than 191 files the
    // test fails instead of passing over a smaller set.
    QVERIFY(names.size() >= 191);
    qint64 slowest = 0;
    QString slowestName;
    for (const QString& name : names) {
        const QByteArray bytes = corpusFile(name);
        QElapsedTimer timer;
        timer.start();
        // The timer spans both reading the bytes and taking the plain text, so the figure logged
        // covers both.
        const auto document = orvane::rtf::readRtf(bytes);
        const QString text = orvane::rtf::plainText(*document);
        if (timer.elapsed() > slowest) {
            slowest = timer.elapsed();
            slowestName = name;
        }
        // Whatever starts like RTF yields a document; the rest (no header) yields nothing.
        if (!orvane::rtf::looksLikeRtf(bytes)) {
            QVERIFY2(document->isEmpty(), qPrintable(name));
        }
    }
    // A figure for the log, not a limit: timings belong to the benchmark.
    qInfo("%lld files; slowest %s in %lld ms", static_cast<long long>(names.size()),
          qPrintable(slowestName), static_cast<long long>(slowest));
}

void RtfCorpusTest::wordsInOrder_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("Cyrillic, cp1251")
        << u"striprtf-py__bytes.rtf"_s
        << QStringList{u"УХВАЛА"_s, u"27 грудня 2018 року"_s, u"м. Київ"_s};
    QTest::newRow("Cyrillic in a nested table")
        << u"RtfPipe__Issue34.rtf"_s << QStringList{u"У Х В А Л А"_s, u"Б.І. Гулько"_s};
    QTest::newRow("Greek, cp1253")
        << u"rtfparserkit__testGreekEncoding.rtf"_s << QStringList{u"Unicode €Ω"_s};
    QTest::newRow("Greek, unicode") << u"RtfPipe__Test01.rtf"_s << QStringList{u"[Γ]"_s};
    QTest::newRow("Japanese, cp932")
        << u"tika__testRTF-ms932.rtf"_s
        << QStringList{u"Hello"_s, u"こんにちは"_s, u"Test"_s, u"テスト"_s};
    QTest::newRow("Japanese double-byte hex")
        << u"rtfparserkit__testMultiByteHex.rtf"_s << QStringList{u"お元気ですか？"_s};
    QTest::newRow("Japanese, Chinese, Korean in one file")
        << u"striprtf-R__mac.rtf"_s
        << QStringList{u"このファイルは、Office for Macで作られました"_s,
                       u"此文件是由“Office for Mac”创建的。"_s,
                       u"이 파일은 \"Office for Mac\"에 의해 작성되었습니다."_s};
    QTest::newRow("Chinese table, cells in order")
        << u"striprtf-R__chinese-sas.rtf"_s
        << QStringList{u"SAS 系统"_s, u"姓名\t性别\t年龄\t身高（英寸）\t体重（磅）\n"_s,
                       u"阿尔弗雷德\t男\t14\t69\t112.5\n"_s};
    QTest::newRow("Chinese, cp936") << u"striprtf-py__issue_28.rtf"_s
                                    << QStringList{u"印刷情况反映："_s, u"市政府情况反映："_s};
    QTest::newRow("Korean, cp949") << u"rtfparserkit__testKoreanEncoding.rtf"_s
                                   << QStringList{u"MS Project Addin ProjectPlus"_s};
    QTest::newRow("list labels") << u"RtfPipe__ListWord.rtf"_s
                                 << QStringList{u"Paragraph\n"_s,  u"\tBullet\n"_s,
                                                u"\tBullet 2\n"_s, u"Paragraph 2\n"_s,
                                                u"1.\tList 1\n"_s, u"2.\tList 2\n"_s};
    QTest::newRow("table with merged cells")
        << u"RtfPipe__docu-RtfTestDocument.rtf"_s
        << QStringList{u"Heading 1"_s, u"1.\tBold"_s, u"1,1\t1,2\t1,3\n2,1\t2,2\t2,3\n"_s};
    QTest::newRow("nested tables")
        << u"pandoc__table_nested.rtf"_s
        << QStringList{
               u"Level two before Deep A Deep B Deep C Deep D Level two after Outer after"_s,
               u"Outside table"_s};
    QTest::newRow("bin in a skipped destination")
        << u"libreoffice-core__bin-skipping.rtf"_s << QStringList{u"text"_s};
    QTest::newRow("text after an early closing brace")
        << u"striprtf-R__brace_mismatch_2.rtf"_s << QStringList{u"Test line."_s};
    QTest::newRow("deep nesting") << u"RtfPipe__Issue52.rtf"_s
                                  << QStringList{u"Chinese Patent Application No."_s,
                                                 u"Please acknowledge receipt"_s};
}

void RtfCorpusTest::wordsInOrder() {
    QFETCH(QString, file);
    QFETCH(QStringList, pieces);
    // Each piece is searched from the end of the previous match, so the pieces must appear in the
    // listed order and must not overlap; for example, a first piece found at 10 with 6 characters
    // moves the next search to 16.
    const QString text = orvane::rtf::plainText(*orvane::rtf::readRtf(corpusFile(file)));
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype at = text.indexOf(piece, from);
        QVERIFY2(at >= 0, qPrintable(u"missing after %1: %2\n--- text:\n%3"_s.arg(from).arg(
                              piece, text.left(2000))));
        from = at + piece.size();
    }
    // This check runs on every row, whichever file it names: the marker phrase must never reach
    // the plain text.
    QVERIFY2(!text.contains(u"MUST NOT IMPORT"_s), qPrintable(file));
}

void RtfCorpusTest::noTableTextLeaks() {
    // Font names, style names, colour-table separators, document info, headers and footers:
    // checked on files whose tables hold names that their text never uses.
    const struct {
        const char* file;
        QStringList absent;
    } cases[] = {
        {"RtfPipe__docu-RtfTestDocument.rtf",
         {u"Times New Roman"_s, u"Calibri"_s, u"Default Paragraph Font"_s, u";"_s}},
        {"tika__testRTFWithCurlyBraces.rtf",
         {u"Times New Roman"_s, u"Verdana"_s, u"Arial"_s, u"Normal"_s}},
        {"striprtf-py__bytes.rtf", {u"Times New Roman"_s, u"Calibri"_s, u"Roboto"_s}},
        {"osxcart__p058b_link.rtf", {u"HYPERLINK"_s, u"oreilly"_s}},
        {"RtfPipe__Issue23.rtf", {u"HYPERLINK"_s}},
        {"tika__testRTFIgnoredControlWord.rtf", {u"StarWriter"_s, u"Default;"_s}},
    };
    for (const auto& c : cases) {
        const QString text =
            orvane::rtf::plainText(*orvane::rtf::readRtf(corpusFile(QLatin1String(c.file))));
        // A case whose text came out empty would pass every absence check trivially, so some text
        // is required before the names are checked.
        QVERIFY2(!text.trimmed().isEmpty(), c.file);
        for (const QString& absent : c.absent) {
            // This is a plain substring test, so the ";" entry means no semicolon at all may
            // appear in that file's text, not only a colour-table separator.
            QVERIFY2(!text.contains(absent), qPrintable(QLatin1String(c.file) + u": "_s + absent));
        }
    }
}

void RtfCorpusTest::links() {
    const auto document = orvane::rtf::readRtf(corpusFile(u"osxcart__p058b_link.rtf"_s));
    QTextCursor cursor = document->find(u"this book's web site"_s);
    QVERIFY(!cursor.isNull());
    // The cursor moves to just after the phrase's first character, because charFormat reads the
    // character before the cursor's position.
    cursor.setPosition(cursor.selectionStart() + 1);
    QVERIFY(cursor.charFormat().isAnchor());
    QCOMPARE(cursor.charFormat().anchorHref(), u"http://www.oreilly.com/catalog/rtfpg/"_s);
    QVERIFY(cursor.charFormat().fontUnderline());
}

void RtfCorpusTest::pictures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("decoded");
    QTest::newRow("png in shppict") << u"RtfPipe__Issue37.rtf"_s << 2 << 2;
    QTest::newRow("jpeg") << u"osxcart__RtfInterpreterTest_4.rtf"_s << 1 << 1;
    QTest::newRow("png, jpeg and wmf in tables")
        << u"RtfPipe__phprtflite-image_from_strings.rtf"_s << 7 << 5;
    QTest::newRow("png preferred over its wmf")
        << u"osxcart__RtfInterpreterTest_22.rtf"_s << 1 << 1;
    QTest::newRow("wmf alone in nonshppict") << u"rtf-parser-rs__file-with-image.rtf"_s << 1 << 0;
}

void RtfCorpusTest::pictures() {
    QFETCH(QString, file);
    QFETCH(int, shown);
    QFETCH(int, decoded);
    const auto document = orvane::rtf::readRtf(corpusFile(file));
    PictureCount count;
    // Counting starts at the root frame, so pictures inside table cells are counted as well.
    countPictures(document->rootFrame(), count);
    QCOMPARE(count.shown, shown);
    QCOMPARE(count.decoded, decoded);
}

void RtfCorpusTest::truncatedFilesLoad_data() {
    QTest::addColumn<QString>("file");
    for (const char* name :
         {"RtfPipe__Issue51.rtf", "RtfPipe__phprtflite-image_from_strings.rtf",
          "striprtf-R__chinese-sas.rtf", "RtfPipe__Issue50-1.rtf", "pandoc__writer.rtf",
          "tika__testBinControlWord.rtf", "striprtf-R__mac.rtf"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void RtfCorpusTest::truncatedFilesLoad() {
    // Cut at 400 spread lengths, every one of them ending part-way through something.
    QFETCH(QString, file);
    const QByteArray whole = corpusFile(file);
    QVERIFY(!whole.isEmpty());
    // The step is at least 1, so a file shorter than 400 bytes is cut at every length; for
    // example, a 100000-byte file gives a step of 250 and cuts at 0, 250, … 99750. The whole file
    // is left out because everyFileLoads reads it.
    const qsizetype step = std::max<qsizetype>(1, whole.size() / 400);
    for (qsizetype length = 0; length < whole.size(); length += step) {
        // A length of 0 gives an empty input, which is the first cut made.
        const auto document = orvane::rtf::readRtf(whole.first(length));
        // The text is thrown away; taking it walks the whole built document, so a broken structure
        // left by the cut shows up here as a crash.
        Q_UNUSED(orvane::rtf::plainText(*document));
    }
}

void RtfCorpusTest::everyFileBuildsTheSameInSteps() {
    // The viewer builds a long sheet in steps between events; each real file, built in steps
    // of a few tokens, comes out as it does at once.
    const QStringList names = QDir(corpusFolder()).entryList({u"*.rtf"_s}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QByteArray bytes = corpusFile(name);
        const auto atOnce = orvane::rtf::readRtf(bytes);
        QTextDocument stepped;
        // The build writes into the separate document stepped. Each step returns true only once
        // the whole input has been read, so the empty loop runs until then.
        orvane::rtf::DocumentBuild build(bytes, &stepped);
        // A deadline of 0 has already passed when the step begins, so every step does its least
        // work and a file is built in as many steps as possible.
        while (!build.step(QDeadlineTimer(0))) {
        }
        // The HTML form carries formats, tables and pictures as well as text, so a difference
        // anywhere fails the file, and the failure message names it.
        QVERIFY2(stepped.toHtml() == atOnce->toHtml(), qPrintable(name));
    }
}

ORVANE_TEST_MAIN(RtfCorpusTest)
#include "test_rtf_corpus.moc"
