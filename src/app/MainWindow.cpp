// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "app/SearchPanel.h"
#include "app/StatusBar.h"
#include "display/DocumentViewers.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/ui/Twips.h"
#include "search/ui/ResultsGrid.h"

// Resources of a static library are registered by hand, once, outside any namespace.
static void initOrvaneResources() {
    // Q_INIT_RESOURCE must be used outside any namespace, hence this wrapper; the constructor
    // calls it once.
    Q_INIT_RESOURCE(orvane);
}

namespace orvane {

namespace {

// Set on the window so its children inherit it unless they set their own.
QFont windowFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    return font;
}

// The platform's keys for a standard action, or the usual one where the platform has none.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey which, QKeyCombination fallback) {
    // Some platforms bind no key to a standard action; the fallback makes sure each of these
    // actions still gets one.
    QList<QKeySequence> keys = QKeySequence::keyBindings(which);
    if (keys.isEmpty()) {
        keys.append(QKeySequence(fallback));
    }
    return keys;
}

void fillBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // Without auto-fill, the Window colour would be in the palette but never painted behind the
    // widget.
    w->setAutoFillBackground(true);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // The static local registers the resources once, even if more windows are built.
    static const bool resourcesReady = (initOrvaneResources(), true);
    Q_UNUSED(resourcesReady);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvane"));
    setWindowIcon(QIcon(QStringLiteral(":/orvane/icons/orvane.svg")));
    setFont(windowFont());

    buildToolbar();

    sbar = new StatusBar(this);
    setStatusBar(sbar);

    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    fillBackground(clientArea, colours::White);
    // clientArea is the white parent of the viewers and the search panel, and Commands watches its
    // mouse moves.
    setCentralWidget(clientArea);

    // The viewers and the never-shown picture box, hidden until a document is shown.
    rtfDoc = new RtfViewer(clientArea);
    rtfDoc->setObjectName(QStringLiteral("rtfDoc"));
    rtfDoc->setAccessibleName(QStringLiteral("Document"));
    // twipsRect turns twips into pixels for clientArea.
    rtfDoc->setGeometry(twipsRect(clientArea, 2235, 7890, 1740, 1005));
    rtfDoc->hide();

    wbDoc = new WebViewer(clientArea);
    wbDoc->setObjectName(QStringLiteral("wbDoc"));
    wbDoc->setAccessibleName(QStringLiteral("Web document"));
    wbDoc->setGeometry(twipsRect(clientArea, 585, 7890, 1560, 765));
    wbDoc->hide();
    // DocumentViewers works with the two viewers; they themselves belong to clientArea as Qt
    // children.
    viewers_ = std::make_unique<DocumentViewers>(rtfDoc, wbDoc);

    // A plain frame that the toolbar commands only hide.
    PdfDoc = new QFrame(clientArea);
    PdfDoc->setObjectName(QStringLiteral("PdfDoc"));
    PdfDoc->setGeometry(twipsRect(clientArea, 4140, 7860, 1695, 750));
    PdfDoc->hide();

    // Made after the viewers, so among these siblings it is stacked on top by default.
    picSearch = new SearchPanel(clientArea);

    // Queued, so close runs after the web viewer's printEnded signal has returned. The flag is
    // cleared first, so a second printEnded closes nothing.
    connect(
        wbDoc, &WebViewer::printEnded, this,
        [this] {
            if (closeAfterPrint_) {
                closeAfterPrint_ = false;
                close();
            }
        },
        Qt::QueuedConnection);
}

// Defaulted here, where DocumentViewers is a complete type, as the destructor of its unique_ptr
// requires.
MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar() {
    tbar = new QToolBar(this);
    tbar->setObjectName(QStringLiteral("tbar"));
    tbar->setMovable(false);
    tbar->setFloatable(false);
    tbar->setContextMenuPolicy(Qt::PreventContextMenu);
    tbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbar->setFixedHeight(twipsY(this, 540));
    tbar->setIconSize(QSize(twipsX(this, 16 * 15) + 8, twipsY(this, 15 * 15) + 8));
    addToolBar(Qt::TopToolBarArea, tbar);

    struct ButtonSpec {
        const char16_t* key;
        const char16_t* tooltip;
    };
    // A null entry is a separator; the order of the array is the order of the buttons.
    static constexpr ButtonSpec kButtons[] = {
        {u"exit", u"Close this program"},       {nullptr, nullptr},
        {u"open", u"Show search window"},       {u"close", u"Hide search window"},
        {u"sethome", u"Set document location"}, {u"print", u"Print this docuemnt"},
        {u"help", u"Show help file"},
    };
    for (const ButtonSpec& spec : kButtons) {
        if (!spec.key) {
            tbar->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf16(spec.key);
        const QString tooltip = QString::fromUtf16(spec.tooltip);
        // The key is both the action's name and its data, and buttons_ finds the action by it.
        QAction* action = tbar->addAction(toolbarPicture(key), QString());
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(tooltip);
        // Screen readers announce the button by its tooltip.
        action->setText(tooltip);
        action->setIconText(QString());
        buttons_.insert(key, action);
        // The desktop's usual keys reach the same commands as the buttons.
        if (key == u"exit") {
            action->setShortcuts(standardKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
        } else if (key == u"open") {
            // Ctrl+K, the search-box key of browsers; Ctrl+F finds in the sheet shown.
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        } else if (key == u"print") {
            action->setShortcuts(standardKeys(QKeySequence::Print, Qt::CTRL | Qt::Key_P));
        } else if (key == u"help") {
            action->setShortcuts(standardKeys(QKeySequence::HelpContents, Qt::Key_F1));
        }
        // A button or its shortcut emits buttonClick with the key, and Commands::tbar_ButtonClick
        // chooses the command by it.
        connect(action, &QAction::triggered, this, [this, key] { emit buttonClick(key); });
    }
}

QIcon MainWindow::toolbarPicture(const QString& key) const {
    // The picture comes from the key, e.g. "print" gives ":/orvane/icons/print.svg".
    return QIcon(QStringLiteral(":/orvane/icons/") + key + QStringLiteral(".svg"));
}

QString MainWindow::statusText() const {
    return sbar->statusText();
}

void MainWindow::setStatusText(const QString& text) {
    sbar->setStatusText(text);
}

void MainWindow::repaintNow() {
    // Only what has changed since the last paint: the whole window would paint the tool bar
    // and the search boxes again, which costs more than the search.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

QSize MainWindow::restoredClientSize() const {
    return QSize(twipsX(this, 11340), twipsY(this, 5895));
}

void MainWindow::showAsOpened() {
    // The window is sized and centred on the screen's free area before it is maximised, so
    // restoring it later gives that size and place.
    resize(restoredClientSize());
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    showMaximized();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_) {
        // The start-up runs once, right after the window is first shown.
        activated_ = true;
        // activated_ keeps a later hide and show from sending the signal again; the zero timer
        // sends it after the show has been handled, so the window appears before the start-up
        // runs.
        QTimer::singleShot(0, this, [this] { emit firstActivation(); });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (wbDoc->isPrinting()) {
        // A close during printing is put off: the event is refused, and the printEnded handler
        // closes the window later.
        closeAfterPrint_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Sent after the base handler, so listeners see the new size.
    emit resized();
}

}  // namespace orvane
