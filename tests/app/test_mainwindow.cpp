// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QtTest>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include "PanelParts.h"
#include "app/LineControl.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/ui/Twips.h"
#include "search/ui/ResultsGrid.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Holds a reference to a hash owned by the caller, so the counts can be read after the test,
    // and that hash must outlive every event delivered through this filter.
    explicit PaintCounter(QHash<QObject*, int>& paints) : paints_(paints) {}
    // Each paint event adds one to the count kept under the watched object, starting from zero on
    // first sight. Returning false lets the event go on to the widget, so counting never stops the
    // painting it counts.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints_[watched];
        }
        return false;
    }

private:
    QHash<QObject*, int>& paints_;
};

// Each slot builds its own MainWindow, so no window state carries from one test to the next. Each
// _data slot supplies the rows for the slot of the same name without that suffix.
class TestMainWindow : public QObject {
    Q_OBJECT
    // Whether the web engine's library is mapped into this process.
    static bool webEngineLoaded() {
        // Searches the process's memory map for the engine's library name. A map that cannot be
        // opened gives false, the same answer as "not loaded".
        QFile maps(u"/proc/self/maps"_s);
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    }

private slots:
    void windowItself() {
        MainWindow w;
        QCOMPARE(w.objectName(), u"frmMain"_s);
        QCOMPARE(w.windowTitle(), u"Orvane"_s);
        QCOMPARE(w.font().family(), u"Arial"_s);
        QCOMPARE(w.font().pointSizeF(), 9.75);
        QCOMPARE(w.clientArea->palette().color(QPalette::Window), QColor(255, 255, 255));
        QVERIFY(!w.windowIcon().isNull());
        // The restored client size is 11340 by 5895 twips, converted by the same helpers the
        // layout checks use, so the test holds at any screen resolution.
        QCOMPARE(w.restoredClientSize(), QSize(twipsX(&w, 11340), twipsY(&w, 5895)));
    }

    void controlsAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        // Shorthand so each row lists left, top, width and height in twips, in the order QRect's
        // constructor takes them.
        const auto r = [](int l, int t, int w, int h) { return QRect(l, t, w, h); };
        QTest::newRow("picSearch") << u"picSearch"_s << r(420, 330, 11445, 7140) << QString();
        QTest::newRow("lblRun") << u"lblRun"_s << r(60, 240, 1605, 330) << u"Search Now"_s;
        QTest::newRow("lblClear") << u"lblClear"_s << r(1635, 240, 1470, 255) << u"Clear Search"_s;
        QTest::newRow("lblView") << u"lblView"_s << r(3240, 240, 1470, 255) << u"View Document"_s;
        QTest::newRow("lblTrak") << u"lblTrak"_s << r(8940, 180, 1980, 315) << QString();
        QTest::newRow("lblProd") << u"lblProd"_s << r(240, 780, 2385, 270) << u"Product Code:"_s;
        QTest::newRow("txtProd") << u"txtProd"_s << r(240, 1065, 2115, 360) << QString();
        QTest::newRow("lblProdSKU")
            << u"lblProdSKU"_s << r(2880, 780, 2385, 270) << u"Product SKU:"_s;
        QTest::newRow("txtProdSKU") << u"txtProdSKU"_s << r(2880, 1065, 2115, 360) << QString();
        QTest::newRow("lblProdName")
            << u"lblProdName"_s << r(240, 1560, 8100, 285) << u"Product Name"_s;
        QTest::newRow("txtProdName") << u"txtProdName"_s << r(240, 1845, 8130, 375) << QString();
        QTest::newRow("lblLang") << u"lblLang"_s << r(240, 2370, 2340, 270)
                                 << u"Document Language"_s;
        QTest::newRow("cboLang") << u"cboLang"_s << r(240, 2655, 2340, 360) << QString();
        QTest::newRow("lblFormat") << u"lblFormat"_s << r(3000, 2370, 2340, 390) << u"Format"_s;
        QTest::newRow("cboFormat") << u"cboFormat"_s << r(3000, 2655, 2340, 360) << QString();
        QTest::newRow("lblSubformat")
            << u"lblSubformat"_s << r(5760, 2370, 2340, 390) << u"Subformat"_s;
        QTest::newRow("cboSubformat") << u"cboSubformat"_s << r(5760, 2655, 2340, 360) << QString();
        QTest::newRow("lblText") << u"lblText"_s << r(5520, 780, 5385, 270)
                                 << u"Text in Document:"_s;
        QTest::newRow("txtText") << u"txtText"_s << r(5520, 1065, 5385, 360) << QString();
        QTest::newRow("hgDocs") << u"hgDocs"_s << r(255, 3195, 10935, 3435) << QString();
        QTest::newRow("lblMsg") << u"lblMsg"_s << r(270, 6720, 10890, 285) << QString();
    }
    // Finds the named control anywhere under the window and compares its geometry with the row's
    // twips rectangle converted for this window. It then checks content by kind: labels and line
    // edits by text, and combo boxes must be editable and empty with the row's text current. A
    // control of any other kind gets only the geometry check.
    void controlsAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, text);
        MainWindow w;
        auto* control = w.findChild<QWidget*>(name);
        // Carries the name in the message so a failing row shows which control is absent; the
        // check also stops the next line from using a null pointer.
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->geometry(),
                 twipsRect(&w, twips.x(), twips.y(), twips.width(), twips.height()));
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(edit->text(), text);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            QVERIFY(combo->isEditable());
            QCOMPARE(combo->count(), 0);
            QCOMPARE(combo->currentText(), text);
        }
    }

    // The window is shown, yet its search panel and all three viewers must stay hidden. Qt Test
    // runs slots in declaration order, so the library check relies on no earlier slot having
    // mapped the engine.
    void hiddenAtStart() {
        MainWindow w;
        w.show();
        QVERIFY(!w.picSearch->isVisible());
        QVERIFY(!w.rtfDoc->isVisible());
        QVERIFY(!w.wbDoc->isVisible());
        QVERIFY(!w.PdfDoc->isVisible());
        QVERIFY2(!w.wbDoc->view(), "no web engine may start with the window");
        QVERIFY2(!webEngineLoaded(), "the web engine's libraries are loaded with the first page");
    }

    // The engine's module and libraries come with the first page, and the page shows.
    void webEngineComesWithTheFirstPage() {
        MainWindow w;
        w.show();
        QVERIFY(!webEngineLoaded());
        // The page is written into a temporary folder that is deleted when the test returns.
        QTemporaryDir folder;
        QFile page(folder.filePath(u"page.htm"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(
            "<html><body><h1>1. Identification</h1><p>Hello from the engine</p></body></html>");
        page.close();
        // The spy is attached before navigation, so a sectionsFound emitted early is not missed;
        // the wait below allows up to 60000 ms for the first load.
        QSignalSpy sections(w.wbDoc, &WebViewer::sectionsFound);
        w.wbDoc->show();
        w.wbDoc->navigate(page.fileName());
        // Checked as soon as navigate returns without running the event loop. This asserts that
        // navigating maps the library and creates the view synchronously.
        QVERIFY(webEngineLoaded());
        QVERIFY(w.wbDoc->view());
        QCOMPARE(w.wbDoc->view()->metaObject()->className(), "QWebEngineView");
        QVERIFY(sections.wait(60000));
        QVERIFY2(w.wbDoc->plainText().contains(u"Hello from the engine"_s),
                 qPrintable(w.wbDoc->plainText()));
        // Releases the engine before the window is destroyed at the end of the scope.
        w.wbDoc->releaseEngine();
    }

    void coloursAndLines() {
        MainWindow w;
        QCOMPARE(w.picSearch->palette().color(QPalette::Window), QColor(224, 224, 224));
        // The two active links, lblRun and lblClear, are blue (0, 0, 255) and lblView is grey
        // (128, 128, 128). The lines checked below take the same colours in the same order.
        QCOMPARE(test::panel(w).lblRun->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(test::panel(w).lblClear->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(test::panel(w).lblView->palette().color(QPalette::WindowText),
                 QColor(128, 128, 128));
        QCOMPARE(test::panel(w).Line2->colour(), QColor(0, 0, 255));
        QCOMPARE(test::panel(w).Line3->colour(), QColor(0, 0, 255));
        QCOMPARE(test::panel(w).Line4->colour(), QColor(128, 128, 128));
        for (QLabel* link :
             {test::panel(w).lblRun, test::panel(w).lblClear, test::panel(w).lblView}) {
            QCOMPARE(link->alignment(), Qt::AlignCenter);
        }
        QCOMPARE(test::panel(w).Line1->geometry().topLeft(),
                 QPoint(twipsX(&w, 270), twipsY(&w, 720)));
        // QRect::right() is left + width - 1, so this pins the last pixel column of Line1, not the
        // one after it.
        QCOMPARE(test::panel(w).Line1->geometry().right(), twipsX(&w, 10905));
    }

    void maximumLengths() {
        MainWindow w;
        // Product code and SKU take at most 15 characters each; the product name takes at most
        // 200.
        QCOMPARE(test::panel(w).txtProd->maxLength(), 15);
        QCOMPARE(test::panel(w).txtProdSKU->maxLength(), 15);
        QCOMPARE(test::panel(w).txtProdName->maxLength(), 200);
    }

    void toolbarButtons() {
        MainWindow w;
        const QList<QAction*> actions = w.tbar->actions();
        // The expected keys and tips run parallel to the seven actions. An empty key marks the
        // separator at index 1, which is checked and skipped.
        QCOMPARE(actions.size(), 7);
        const QStringList keys{u"exit"_s,    QString(),  u"open"_s, u"close"_s,
                               u"sethome"_s, u"print"_s, u"help"_s};
        const QStringList tips{u"Close this program"_s,    QString(),
                               u"Show search window"_s,    u"Hide search window"_s,
                               u"Set document location"_s, u"Print this docuemnt"_s,
                               u"Show help file"_s};
        for (int i = 0; i < actions.size(); ++i) {
            if (keys[i].isEmpty()) {
                QVERIFY(actions[i]->isSeparator());
                continue;
            }
            QCOMPARE(actions[i]->data().toString(), keys[i]);
            QCOMPARE(actions[i]->toolTip(), tips[i]);
            QVERIFY(actions[i]->isEnabled());
            QVERIFY(!actions[i]->icon().isNull());
            // button(key) must return the very action held by the tool bar, not another one
            // carrying the same key.
            QCOMPARE(w.button(keys[i]), actions[i]);
        }
        QCOMPARE(w.tbar->height(), twipsY(&w, 540));
    }

    void buttonClickNamesTheKey() {
        MainWindow w;
        w.show();
        QSignalSpy spy(&w, &MainWindow::buttonClick);
        // widgetForAction gives the button the tool bar made for the action. qobject_cast yields
        // null if that widget is not a QToolButton, which the next check catches.
        auto* button = qobject_cast<QToolButton*>(w.tbar->widgetForAction(w.button(u"help"_s)));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        // front() is the first emission's argument list, and its front() is the key the signal
        // named.
        QCOMPARE(spy.front().front().toString(), u"help"_s);
    }

    void standardShortcutsReachTheButtons_data() {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<QString>("key");
        // Rows map Ctrl+Q to exit, Ctrl+K to open, Ctrl+P to print and F1 to help.
        QTest::newRow("quit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << u"exit"_s;
        QTest::newRow("search window") << QKeySequence(Qt::CTRL | Qt::Key_K) << u"open"_s;
        QTest::newRow("print") << QKeySequence(Qt::CTRL | Qt::Key_P) << u"print"_s;
        QTest::newRow("help") << QKeySequence(Qt::Key_F1) << u"help"_s;
    }
    void standardShortcutsReachTheButtons() {
        QFETCH(QKeySequence, sequence);
        QFETCH(QString, key);
        MainWindow w;
        w.show();
        // Shortcuts are only delivered to an active window, so the keys wait until the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy spy(&w, &MainWindow::buttonClick);
        QTest::keySequence(&w, sequence);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.front().front().toString(), key);
    }

    void statusBarPanels() {
        MainWindow w;
        QCOMPARE(w.statusText(), QString());
        w.setStatusText(u"Idle..."_s);
        QCOMPARE(w.sbar->panel(3)->text(), u"Idle..."_s);
        QVERIFY(!w.sbar->panel(1)->text().isEmpty());  // the date
        QVERIFY(!w.sbar->panel(2)->text().isEmpty());  // the time
        // The date panel is at least 1440 twips, one inch, wide.
        QVERIFY(w.sbar->panel(1)->minimumWidth() >= twipsX(&w, 1440));
        QCOMPARE(w.sbar->height(), twipsY(&w, 405));
    }

    void repaintNowPaintsWhatChangedBeforeItReturns() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Waits 50 ms so that paints queued by the first showing have run and are not counted.
        QTest::qWait(50);  // the first showing's paints are done
        QHash<QObject*, int> paints;
        PaintCounter counter(paints);
        QToolBar* tools = w.findChild<QToolBar*>();
        QLabel* status = w.sbar->panel(3);
        // The element type is spelled out because a braced list of a QToolBar* and a QLabel*
        // cannot deduce a single type.
        for (QWidget* watched : std::initializer_list<QWidget*>{tools, status}) {
            watched->installEventFilter(&counter);
        }
        w.setStatusText(u"Searching..."_s);
        w.repaintNow();
        // The new text is on screen while a long step runs; the untouched tool bar is not
        // painted again for it.
        QCOMPARE(paints.value(status), 1);
        QCOMPARE(paints.value(tools), 0);
    }

    void focusOrder() {
        MainWindow w;
        // The panel is hidden at start, and hidden widgets cannot take focus, so it is shown
        // before the walk.
        w.picSearch->show();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QList<QWidget*> order{
            test::panel(w).txtProd,      test::panel(w).txtProdSKU, test::panel(w).txtProdName,
            test::panel(w).cboLang,      test::panel(w).hgDocs,     test::panel(w).cboFormat,
            test::panel(w).cboSubformat, test::panel(w).txtText,    test::panel(w).lblRun};
        // Starting on the first entry, each Tab must land on the next entry; hgDocs sits between
        // cboLang and cboFormat in this order.
        order.front()->setFocus();
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // A combo box passes its focus to its own line edit.
            while (focus && focus != order[i] && focus->parentWidget() == order[i]) {
                focus = focus->parentWidget();
            }
            QCOMPARE(focus, order[i]);
        }
    }

    // The names assistive technology is told, and the label a control is labelled by.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QString>("label");  // object name; empty: none
        QTest::newRow("txtProd") << u"txtProd"_s << u"Product Code"_s << u"lblProd"_s;
        QTest::newRow("txtProdSKU") << u"txtProdSKU"_s << u"Product SKU"_s << u"lblProdSKU"_s;
        QTest::newRow("txtProdName") << u"txtProdName"_s << u"Product Name"_s << u"lblProdName"_s;
        QTest::newRow("cboLang") << u"cboLang"_s << u"Document Language"_s << u"lblLang"_s;
        QTest::newRow("cboFormat") << u"cboFormat"_s << u"Format"_s << u"lblFormat"_s;
        QTest::newRow("cboSubformat") << u"cboSubformat"_s << u"Subformat"_s << u"lblSubformat"_s;
        QTest::newRow("txtText") << u"txtText"_s << u"Text in Document"_s << u"lblText"_s;
        QTest::newRow("hgDocs") << u"hgDocs"_s << u"Documents"_s << QString();
        QTest::newRow("picSearch") << u"picSearch"_s << u"Search"_s << QString();
        QTest::newRow("rtfDoc") << u"rtfDoc"_s << u"Document"_s << QString();
        QTest::newRow("wbDoc") << u"wbDoc"_s << u"Web document"_s << QString();
    }
    // Compares the widget's accessible name with the name its accessibility interface reports. It
    // then collects the object names of its Label relations. The result must be empty when the row
    // gives no label, or else exactly that one label, so a second or wrong label fails.
    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, accessible);
        QFETCH(QString, label);
        MainWindow w;
        QWidget* control = w.findChild<QWidget*>(name);
        QCOMPARE(control->accessibleName(), accessible);
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(control);
        QVERIFY(told);
        QCOMPARE(told->text(QAccessible::Name), accessible);
        QStringList labels;
        for (const auto& [other, relation] : told->relations(QAccessible::Label)) {
            labels.append(other->object()->objectName());
        }
        QCOMPARE(labels, label.isEmpty() ? QStringList() : QStringList{label});
    }

    // A list keeps its label's name and tells its text as its value, whatever is typed or
    // picked; its children are the drop-down list and the text box.
    void listsTellTheirText() {
        MainWindow w;
        QComboBox* list = test::panel(w).cboFormat;
        // Adding items to the empty list makes index 0, "<All>", current, which is the first value
        // checked.
        list->addItems({u"<All>"_s, u"Safety data sheet"_s});
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(told->role(), QAccessible::ComboBox);
        // Every state must still report the name "Format" beside the expected value.
        const auto tells = [&](const QString& value) {
            return told->text(QAccessible::Name) == u"Format" &&
                   told->text(QAccessible::Value) == value;
        };
        QVERIFY(tells(u"<All>"_s));
        list->setCurrentIndex(1);
        QVERIFY(tells(u"Safety data sheet"_s));
        // "SD" matches no item and changes only the edit text, which must still be reported as the
        // value.
        list->setEditText(u"SD"_s);
        QVERIFY(tells(u"SD"_s));
        // The view is child 0 and the line edit child 1; indexOfChild must map the child back to
        // its index.
        QCOMPARE(told->childCount(), 2);
        QCOMPARE(told->child(0)->object(), list->view());
        QCOMPARE(told->child(1)->object(), list->lineEdit());
        QCOMPARE(told->indexOfChild(told->child(1)), 1);
    }

    void labelsStayReadableByTheirText() {
        MainWindow w;
        // Every label on the search panel has an empty accessible name, so assistive technology
        // reads its visible text. The message label and status panel get a description instead.
        for (QLabel* label : w.picSearch->findChildren<QLabel*>()) {
            QVERIFY2(label->accessibleName().isEmpty(), qPrintable(label->objectName()));
        }
        QCOMPARE(test::panel(w).lblMsg->accessibleDescription(), u"Search message"_s);
        QCOMPARE(w.sbar->panel(3)->accessibleDescription(), u"Status"_s);
    }

    void opensMaximisedAndActivatesOnce() {
        MainWindow w;
        // The spy exists before showAsOpened, and the wait allows up to 2000 ms for the first
        // activation.
        QSignalSpy activations(&w, &MainWindow::firstActivation);
        w.showAsOpened();
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QVERIFY(activations.wait(2000));
        // Hiding and showing again, then waiting 50 ms, must not emit firstActivation a second
        // time.
        w.hide();
        w.show();
        QTest::qWait(50);
        QCOMPARE(activations.size(), 1);
    }
};

ORVANE_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
