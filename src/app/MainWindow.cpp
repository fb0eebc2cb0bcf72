#include "app/MainWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QToolBar>

#include "app/LineControl.h"
#include "app/StatusBar.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/Twips.h"
#include "search/ResultsGrid.h"

// Resources of a static library are registered by hand, once, outside any namespace.
static void initOrvaneResources() {
    Q_INIT_RESOURCE(orvane);
}

namespace orvane {

namespace {

QFont windowFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    return font;
}

void setForeground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// The platform's keys for a standard action, or the usual one where the platform has none.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey which, QKeyCombination fallback) {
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
    w->setAutoFillBackground(true);
}

// A link label of the search panel. The mouse works it as a plain label; for the keyboard it
// takes the focus with Tab only (a click leaves the focus where it was, so clicking "View
// Document" does not take the focus from the grid) and shows a focus frame while it has it.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;

    // A grey link does nothing when activated: screen readers announce it as unavailable.
    bool inactive() const { return palette().color(QPalette::WindowText) == colours::Grey; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (hasFocus()) {
            QStylePainter painter(this);
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.backgroundColor = colours::LightGrey;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
        }
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && QAccessible::isActive()) {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent notice(this, changed);
            QAccessible::updateAccessibility(&notice);
        }
    }
};

// What assistive technology sees of a link label: a link named by its text that can be
// focused and pressed. Pressing sends the key that activates a focused link.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? link()->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = link()->inactive();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &release);
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* linkAccessibleFactory(const QString& className, QObject* object) {
    // Every object asks here, the web engine's among them, and its core library is built without
    // run-time type information: dynamic_cast on one of those crashes. A LinkLabel (no Q_OBJECT of
    // its own) asks as a "QLabel", so only widgets asking as one are looked at more closely.
    if (className != QLatin1String("QLabel") || object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (auto* label = dynamic_cast<LinkLabel*>(object)) {
        return new LinkAccessible(label);
    }
    return nullptr;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    static const bool resourcesReady = (initOrvaneResources(), true);
    Q_UNUSED(resourcesReady);
    static const bool linksAccessible = (QAccessible::installFactory(linkAccessibleFactory), true);
    Q_UNUSED(linksAccessible);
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
    setCentralWidget(clientArea);

    // The viewers and the never-shown picture box, hidden until a document is shown.
    rtfDoc = new RtfViewer(clientArea);
    rtfDoc->setObjectName(QStringLiteral("rtfDoc"));
    rtfDoc->setAccessibleName(QStringLiteral("Document"));
    rtfDoc->setGeometry(twipsRect(clientArea, 2235, 7890, 1740, 1005));
    rtfDoc->hide();

    wbDoc = new WebViewer(clientArea);
    wbDoc->setObjectName(QStringLiteral("wbDoc"));
    wbDoc->setAccessibleName(QStringLiteral("Web document"));
    wbDoc->setGeometry(twipsRect(clientArea, 585, 7890, 1560, 765));
    wbDoc->hide();

    PdfDoc = new QFrame(clientArea);
    PdfDoc->setObjectName(QStringLiteral("PdfDoc"));
    PdfDoc->setGeometry(twipsRect(clientArea, 4140, 7860, 1695, 750));
    PdfDoc->hide();

    buildSearchPanel();
}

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
        connect(action, &QAction::triggered, this, [this, key] { emit buttonClick(key); });
    }
}

QIcon MainWindow::toolbarPicture(const QString& key) const {
    return QIcon(QStringLiteral(":/orvane/icons/") + key + QStringLiteral(".svg"));
}

void MainWindow::buildSearchPanel() {
    picSearch = new QFrame(clientArea);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    picSearch->setAccessibleName(QStringLiteral("Search"));
    picSearch->setFrameShape(QFrame::NoFrame);
    fillBackground(picSearch, colours::LightGrey);
    setForeground(picSearch, palette().color(QPalette::WindowText));
    picSearch->setGeometry(twipsRect(clientArea, 420, 330, 11445, 7140));
    picSearch->hide();

    QWidget* p = picSearch;
    auto label = [p](const char* name, const QString& text, QRect place) {
        auto* l = new QLabel(text, p);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    auto link = [p](const char* name, const QString& text, QRect place, const QColor& colour) {
        auto* l = new LinkLabel(text, p);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAlignment(Qt::AlignCenter);
        setForeground(l, colour);
        l->setMouseTracking(true);
        l->setFocusPolicy(Qt::TabFocus);
        // With assistive technology on, the label was announced while it was still being
        // built, as a plain label; drop that interface so the next query makes the link's.
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(l)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
        return l;
    };
    auto edit = [p](const char* name, const QString& accessible, QRect place, int maxLength) {
        auto* e = new QLineEdit(p);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(accessible);
        e->setGeometry(place);
        e->setMaxLength(maxLength);
        return e;
    };
    auto combo = [p](const char* name, const QString& accessible, QRect place) {
        auto* c = new QComboBox(p);
        c->setObjectName(QString::fromLatin1(name));
        c->setAccessibleName(accessible);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setGeometry(place);
        return c;
    };
    auto r = [p](int left, int top, int width, int height) {
        return twipsRect(p, left, top, width, height);
    };

    lblRun = link("lblRun", QStringLiteral("Search Now"), r(60, 240, 1605, 330), colours::Blue);
    Line2 = new LineControl(p, 270, 480, 1440, 480, colours::Blue);
    Line2->setObjectName(QStringLiteral("Line2"));
    lblClear =
        link("lblClear", QStringLiteral("Clear Search"), r(1635, 240, 1470, 255), colours::Blue);
    Line3 = new LineControl(p, 1770, 480, 2940, 480, colours::Blue);
    Line3->setObjectName(QStringLiteral("Line3"));
    lblView =
        link("lblView", QStringLiteral("View Document"), r(3240, 240, 1470, 255), colours::Grey);
    Line4 = new LineControl(p, 3270, 480, 4650, 480, colours::Grey);
    Line4->setObjectName(QStringLiteral("Line4"));
    lblTrak = label("lblTrak", QString(), r(8940, 180, 1980, 315));
    Line1 = new LineControl(p, 270, 720, 10905, 735, palette().color(QPalette::WindowText));
    Line1->setObjectName(QStringLiteral("Line1"));

    lblProd = label("lblProd", QStringLiteral("Product Code:"), r(240, 780, 2385, 270));
    txtProd = edit("txtProd", QStringLiteral("Product Code"), r(240, 1065, 2115, 360), 15);
    lblProdSKU = label("lblProdSKU", QStringLiteral("Product SKU:"), r(2880, 780, 2385, 270));
    txtProdSKU = edit("txtProdSKU", QStringLiteral("Product SKU"), r(2880, 1065, 2115, 360), 15);
    lblProdName = label("lblProdName", QStringLiteral("Product Name"), r(240, 1560, 8100, 285));
    txtProdName = edit("txtProdName", QStringLiteral("Product Name"), r(240, 1845, 8130, 375), 200);
    lblLang = label("lblLang", QStringLiteral("Document Language"), r(240, 2370, 2340, 270));
    cboLang = combo("cboLang", QStringLiteral("Document Language"), r(240, 2655, 2340, 360));
    lblFormat = label("lblFormat", QStringLiteral("Format"), r(3000, 2370, 2340, 390));
    cboFormat = combo("cboFormat", QStringLiteral("Format"), r(3000, 2655, 2340, 360));
    lblSubformat = label("lblSubformat", QStringLiteral("Subformat"), r(5760, 2370, 2340, 390));
    cboSubformat = combo("cboSubformat", QStringLiteral("Subformat"), r(5760, 2655, 2340, 360));
    lblProd->setBuddy(txtProd);
    lblProdSKU->setBuddy(txtProdSKU);
    lblProdName->setBuddy(txtProdName);
    lblLang->setBuddy(cboLang);
    lblFormat->setBuddy(cboFormat);
    lblSubformat->setBuddy(cboSubformat);

    hgDocs = new ResultsGrid(p);
    hgDocs->setObjectName(QStringLiteral("hgDocs"));
    hgDocs->setAccessibleName(QStringLiteral("Documents"));
    hgDocs->setGeometry(r(255, 3195, 10935, 3435));

    lblMsg = label("lblMsg", QString(), r(270, 6720, 10890, 285));
    lblMsg->setAccessibleDescription(QStringLiteral("Search message"));

    // The criteria and the grid take the keyboard focus in this order; the links follow them,
    // so the focus still starts in the product code and Shift+Tab from there reaches the
    // links.
    setTabOrder(txtProd, txtProdSKU);
    setTabOrder(txtProdSKU, txtProdName);
    setTabOrder(txtProdName, cboLang);
    setTabOrder(cboLang, hgDocs);
    setTabOrder(hgDocs, cboFormat);
    setTabOrder(cboFormat, cboSubformat);
    setTabOrder(cboSubformat, lblRun);
    setTabOrder(lblRun, lblClear);
    setTabOrder(lblClear, lblView);
}

QString MainWindow::statusText() const {
    return sbar->statusText();
}

void MainWindow::setStatusText(const QString& text) {
    sbar->setStatusText(text);
}

void MainWindow::repaintNow() {
    repaint();
}

QSize MainWindow::restoredClientSize() const {
    return QSize(twipsX(this, 11340), twipsY(this, 5895));
}

void MainWindow::showAsOpened() {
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
        QTimer::singleShot(0, this, [this] { emit firstActivation(); });
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    emit resized();
}

}  // namespace orvane
