// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The sample catalogue read by the program's own readers, as the viewer reads it at start-up and
// when a row is opened: a fault here is a catalogue that greets a new user with an error.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include "catalogue/CodeTables.h"
#include "catalogue/DocumentIndex.h"
#include "catalogue/DocumentLocation.h"
#include "catalogue/IndexLineReader.h"
#include "formats/RtfReader.h"
#include "platform/Failure.h"
#include "platform/TextFile.h"
#include "search/PathSegments.h"
#include "support/TestMain.h"

Q_DECLARE_METATYPE(orvane::DocumentRecord)

using namespace orvane;

namespace {

const QString kHome = QStringLiteral(ORVANE_SAMPLE_CATALOGUE "/");

// Fills the store as start-up does; raises the failure of the first line that does not load.
void loadIndex(DocumentIndex& index) {
    const QByteArray bytes = readFileBytes(kHome + QStringLiteral("norvaviewer.txt"));
    index.clear();
    AddIndexLines(index, bytes, detectEncoding(bytes));
}

// The full path the viewer opens for a record: the volume's folder under the home folder for
// volume 1, the volume's own folder (as picked after answering No) for a higher one.
QString fullPathOf(const DocumentRecord& record) {
    const QString volume = QString::number(record.Volume);
    const QString location = record.Volume <= 1
                                 ? lowVolumeLocation(kHome, QStringLiteral("/nowhere"), volume)
                                 : kHome + volume + u'/';
    return joinFullPath(location, record.DocumentPath);
}

int countImages(const QTextDocument& document, int& loaded) {
    int images = 0;
    loaded = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) {
                continue;
            }
            ++images;
            const QVariant image = document.resource(QTextDocument::ImageResource,
                                                     QUrl(format.toImageFormat().name()));
            if (image.canConvert<QImage>() && !image.value<QImage>().isNull()) {
                ++loaded;
            }
        }
    }
    return images;
}

int countTables(const QTextDocument& document) {
    int tables = 0;
    const auto frames = document.rootFrame()->childFrames();
    for (QTextFrame* frame : frames) {
        if (qobject_cast<QTextTable*>(frame) != nullptr) {
            ++tables;
        }
    }
    return tables;
}

}  // namespace

class TestSampleCatalogue : public QObject {
    Q_OBJECT

private slots:
    void dataFilesAreWindows1252() {
        // Both data files carry accented names and ®/™, so they exercise the code page the
        // catalogues were written in; read as UTF-8 they would show mangled names.
        for (const char* name : {"norvaviewer.txt", "norvaparams.txt"}) {
            const QByteArray bytes = readFileBytes(kHome + QLatin1String(name));
            QCOMPARE(detectEncoding(bytes), TextEncoding::Windows1252);
            QVERIFY2(bytes.contains("\r\n"), name);
        }
    }

    void everyIndexLineLoads() {
        DocumentIndex index;
        try {
            loadIndex(index);
        } catch (const Failure& failure) {
            QFAIL(qPrintable(QStringLiteral("index line %1 fails: %2 %3")
                                 .arg(index.count())
                                 .arg(failure.number)
                                 .arg(failure.description)));
        }
        QCOMPARE(index.count(), 40);
        const DocumentRecord first{QStringLiteral("AC1001"),
                                   QStringLiteral("Acriclean® Surface Degreaser"),
                                   QStringLiteral("SDS\\AC1001-EN-SDS-GHS-01.rtf"),
                                   QStringLiteral("EN"),
                                   QStringLiteral("RTF"),
                                   1,
                                   QStringLiteral("10010-01L")};
        QCOMPARE(index.record(1), first);
        QSet<qint16> volumes;
        QSet<QString> types;
        for (qint32 n = 1; n <= index.count(); ++n) {
            volumes.insert(index.volume(n));
            types.insert(index.text(n, RecordField::DocumentType));
        }
        QCOMPARE(volumes, (QSet<qint16>{1, 2}));
        QCOMPARE(types, (QSet<QString>{QStringLiteral("RTF"), QStringLiteral("HTML"),
                                       QStringLiteral("PDF"), QStringLiteral("TXT")}));
    }

    void parameterFileFillsTheLists() {
        CodeTables tables;
        ParameterLists lists;
        ReadParameterFile(kHome + QStringLiteral("norvaparams.txt"), tables, lists);
        QCOMPARE(lists.languages,
                 QStringList({QStringLiteral("<All>"), QStringLiteral("English"),
                              QStringLiteral("Français"), QStringLiteral("Deutsch"),
                              QStringLiteral("Español"), QStringLiteral("Italiano"),
                              QStringLiteral("Nederlands"), QStringLiteral("Português")}));
        // LBL has no description, so the list shows its code.
        QCOMPARE(lists.formats,
                 QStringList({QStringLiteral("<All>"), QStringLiteral("Safety Data Sheet"),
                              QStringLiteral("Technical Data Sheet"), QStringLiteral("LBL"),
                              QStringLiteral("Exposure Scenario")}));
        QCOMPARE(lists.subformats.size(), 7);
        QCOMPARE(
            GetSubformatCode(QStringLiteral("US OSHA Hazard Communication"), tables.SubformatTable),
            QStringLiteral("OSHA/HCS"));
    }

    void everyDocument_data() {
        QTest::addColumn<DocumentRecord>("record");
        DocumentIndex index;
        loadIndex(index);
        for (qint32 n = 1; n <= index.count(); ++n) {
            const DocumentRecord record = index.record(n);
            QTest::newRow(qPrintable(record.DocumentPath)) << record;
        }
    }

    // Each row opens a file that is there under its exact name, of the kind its type says, and
    // its path carries a format and subformat that the lists offer, so a search by them finds it.
    void everyDocument() {
        QFETCH(DocumentRecord, record);
        const QString path = fullPathOf(record);
        QVERIFY2(FileExists(path), qPrintable(path));

        const QString suffix = QFileInfo(path).suffix().toLower();
        const QHash<QString, QStringList> suffixes{
            {QStringLiteral("RTF"), {QStringLiteral("rtf")}},
            {QStringLiteral("HTML"), {QStringLiteral("htm"), QStringLiteral("html")}},
            {QStringLiteral("PDF"), {QStringLiteral("pdf")}},
            {QStringLiteral("TXT"), {QStringLiteral("txt")}}};
        QVERIFY2(suffixes.value(record.DocumentType).contains(suffix), qPrintable(path));

        CodeTables tables;
        ParameterLists lists;
        ReadParameterFile(kHome + QStringLiteral("norvaparams.txt"), tables, lists);
        const PathSegments segments = DecodeDocumentPath(record.DocumentPath);
        QVERIFY2(!GetFormatCode(segments.format, tables.FormatTable).isEmpty(),
                 qPrintable(segments.format));
        QVERIFY2(!GetSubformatCode(segments.subformat, tables.SubformatTable).isEmpty(),
                 qPrintable(segments.subformat));
        QVERIFY(record.ProductSku.size() <= 15);
        QVERIFY(record.ProductCode.size() <= 15);
    }

    void rtfSheetsShowSectionsTablesAndPictures_data() {
        QTest::addColumn<DocumentRecord>("record");
        DocumentIndex index;
        loadIndex(index);
        for (qint32 n = 1; n <= index.count(); ++n) {
            const DocumentRecord record = index.record(n);
            if (record.DocumentType == QLatin1String("RTF")) {
                QTest::newRow(qPrintable(record.DocumentPath)) << record;
            }
        }
    }

    // An RTF sheet that loads with empty text would bring the "cannot be located" message; a
    // lost picture or table would show a sheet without its pictograms or composition.
    void rtfSheetsShowSectionsTablesAndPictures() {
        QFETCH(DocumentRecord, record);
        const auto document = rtf::readRtfFile(fullPathOf(record));
        const QString text = rtf::plainText(*document);
        QVERIFY2(text.contains(record.ProductName), qPrintable(text.left(400)));
        QVERIFY(text.contains(record.ProductCode));
        static const QRegularExpression lastSection(
            QStringLiteral("(SECTION|RUBRIQUE|ABSCHNITT|SECCIÓN) 16: "));
        QVERIFY(text.contains(lastSection));
        QVERIFY(countTables(*document) >= 2);
        int loaded = 0;
        const int images = countImages(*document, loaded);
        QVERIFY(images >= 1);
        QCOMPARE(loaded, images);
    }

    void htmlSheetsFindTheirImages_data() {
        QTest::addColumn<DocumentRecord>("record");
        DocumentIndex index;
        loadIndex(index);
        for (qint32 n = 1; n <= index.count(); ++n) {
            const DocumentRecord record = index.record(n);
            if (record.DocumentType == QLatin1String("HTML")) {
                QTest::newRow(qPrintable(record.DocumentPath)) << record;
            }
        }
    }

    // The browser resolves images against the sheet's own folder; none may come from outside
    // the catalogue.
    void htmlSheetsFindTheirImages() {
        QFETCH(DocumentRecord, record);
        const QString path = fullPathOf(record);
        const QString html = QString::fromUtf8(readFileBytes(path));
        QVERIFY(html.contains(QLatin1String("<table")));
        static const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
        int images = 0;
        for (const auto& match : source.globalMatch(html)) {
            const QString src = match.captured(1);
            QVERIFY2(!src.contains(u':') && !src.startsWith(u'/'), qPrintable(src));
            const QString image = QFileInfo(path).dir().filePath(src);
            QVERIFY2(!QImage(image).isNull(), qPrintable(image));
            ++images;
        }
        QVERIFY(images >= 1);
    }
};

ORVANE_TEST_MAIN(TestSampleCatalogue)
#include "test_sample_catalogue.moc"
