// The RTF viewer widget: loading files through its file property, its text property, links
// that show but do not navigate, and printing.
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "display/RtfViewer.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

namespace {

QString fixturePath(const char* name) {
    return QStringLiteral(ORVANE_TEST_DATA_DIR "/rtf/") + QLatin1String(name);
}

}  // namespace

class RtfViewerTest : public QObject {
    Q_OBJECT
private slots:
    void fileLoadsAsText();
    void unreadableFilesLoadEmpty_data();
    void unreadableFilesLoadEmpty();
    void textPropertyReplacesTheDocument();
    void linkShowsButDoesNotNavigate();
    void staysReadOnly();
    void printsTheDocument();
};

void RtfViewerTest::fileLoadsAsText() {
    orvane::RtfViewer viewer;
    viewer.setFile(fixturePath("table.rtf"));
    QCOMPARE(viewer.file(), fixturePath("table.rtf"));
    QVERIFY(viewer.text().startsWith(u"Before\nName\tValue\tUnit\n"_s));
    // A second file replaces the first entirely.
    viewer.setFile(fixturePath("lists-links.rtf"));
    QVERIFY(viewer.text().startsWith(u"1.\tFirst step\n"_s));
    QVERIFY(!viewer.text().contains(u"Flash point"_s));
}

void RtfViewerTest::unreadableFilesLoadEmpty_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("plain text") << QByteArray("Not an RTF document\r\n") << true;
    QTest::newRow("html") << QByteArray("<html><body>{\\rtf1 x}</body></html>") << true;
}

void RtfViewerTest::unreadableFilesLoadEmpty() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    QTemporaryDir folder;
    const QString path = create ? orvane::test::writeFile(folder.path(), u"sheet.rtf"_s, bytes)
                                : folder.path() + u"/absent.rtf"_s;
    orvane::RtfViewer viewer;
    viewer.setFile(fixturePath("table.rtf"));
    viewer.setFile(path);
    QCOMPARE(viewer.file(), path);
    QCOMPARE(viewer.text(), QString());
}

void RtfViewerTest::textPropertyReplacesTheDocument() {
    orvane::RtfViewer viewer;
    viewer.setFile(fixturePath("formatting.rtf"));
    viewer.setText(QString());
    QCOMPARE(viewer.text(), QString());
    viewer.setText(u"plain words"_s);
    QCOMPARE(viewer.text(), u"plain words"_s);
}

void RtfViewerTest::linkShowsButDoesNotNavigate() {
    orvane::RtfViewer viewer;
    viewer.resize(600, 400);
    viewer.setFile(fixturePath("lists-links.rtf"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const QString before = viewer.text();

    QTextCursor link = viewer.document()->find(u"data sheet"_s);
    QVERIFY(!link.isNull());
    link.setPosition(link.selectionStart() + 2);
    const QPoint inside = viewer.cursorRect(link).center();

    QSignalSpy clicked(&viewer, &QTextBrowser::anchorClicked);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, inside);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toUrl(), QUrl(u"https://example.com/sds"_s));
    QCOMPARE(viewer.text(), before);
    QVERIFY(viewer.source().isEmpty());
}

void RtfViewerTest::staysReadOnly() {
    orvane::RtfViewer viewer;
    viewer.setFile(fixturePath("formatting.rtf"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const QString before = viewer.text();
    QTest::keyClicks(viewer.viewport(), u"typed"_s);
    QTest::keyClick(viewer.viewport(), Qt::Key_Delete);
    QCOMPARE(viewer.text(), before);
}

void RtfViewerTest::printsTheDocument() {
    QTemporaryDir folder;
    orvane::RtfViewer viewer;
    viewer.setFile(fixturePath("table.rtf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(u"out.pdf"_s));
    viewer.print(&printer);
    QFile pdf(folder.filePath(u"out.pdf"_s));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF"));
}

ORVANE_TEST_MAIN(RtfViewerTest)
#include "test_rtf_viewer.moc"
