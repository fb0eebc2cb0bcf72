// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "app/ReadingAids.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include <optional>

#include "app/MainWindow.h"
#include "app/SearchPanel.h"
#include "catalogue/HomeFolder.h"
#include "catalogue/ReadingSettings.h"
#include "catalogue/ServerUrl.h"
#include "display/DocumentDisplay.h"
#include "display/DocumentViewer.h"
#include "display/DocumentViewers.h"
#include "display/FindBar.h"
#include "display/ResultsExport.h"
#include "display/ViewerZoom.h"
#include "labels/LabelSheet.h"
#include "labels/ProductUrl.h"
#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "platform/Reports.h"
#include "search/GridColumns.h"
#include "search/ResultsGridModel.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {

// A menu entry's text shows "&" as it is.
QString menuText(const QString& text) {
    // Doubles each ampersand so the menu shows it instead of taking it as a shortcut mark: "R&D"
    // becomes "R&&D".
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

// Drops the catalogue folder, which a DocumentRef does not carry.
DocumentRef documentOf(const RecentDocument& recent) {
    return DocumentRef{recent.productCode, recent.productSku, recent.productName, recent.path,
                       recent.language,    recent.type,       recent.volume};
}

// The counterpart of documentOf: the same fields, with the catalogue folder the document was
// opened from put first.
RecentDocument recentOf(const QString& folder, const DocumentRef& document) {
    return RecentDocument{
        folder,        document.productCode, document.productSku, document.productName,
        document.path, document.language,    document.type,       document.volume};
}

}  // namespace

// Parented to the window, so it is deleted with the window unless it is deleted first.
ReadingAids::ReadingAids(MainWindow& window, std::shared_ptr<DisplayControls> display,
                         std::function<std::optional<OpenedDocument>()> open,
                         std::function<void()> showSearch)
    : QObject(&window),
      w_(window),
      display_(std::move(display)),
      open_(std::move(open)),
      showSearch_(std::move(showSearch)) {
    // The find bar lies along the bottom of the viewer area, above the status bar.
    findBar_ = new FindBar(w_.clientArea);
    // The client area's resizes and the find bar's showing and hiding are watched. This keeps the
    // bar along the bottom and the viewers clear of it.
    w_.clientArea->installEventFilter(this);
    findBar_->installEventFilter(this);

    // The toolbar after its buttons: the sections of the sheet shown, the recent documents.
    w_.tbar->addSeparator();
    sections_ = new QComboBox(w_.tbar);
    sections_->setObjectName(QStringLiteral("sectionList"));
    sections_->setAccessibleName(QStringLiteral("Go to section"));
    sections_->setToolTip(QStringLiteral("Go to section (Alt+1 to Alt+9)"));
    sections_->setPlaceholderText(QStringLiteral("Go to section"));
    sections_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sections_->setMinimumContentsLength(28);
    // Stays disabled and out of the focus round until fillSections finds headings and refresh sets
    // the focus policy.
    sections_->setEnabled(false);
    sections_->setFocusPolicy(Qt::NoFocus);
    w_.tbar->addWidget(sections_);
    // The item's data is the heading's number. The list goes back to no selection at once, so its
    // placeholder shows again after each jump.
    connect(sections_, &QComboBox::activated, this, [this](int index) {
        const int number = sections_->itemData(index).toInt();
        sections_->setCurrentIndex(-1);
        goToSection(number);
    });

    recent_ = new QToolButton(w_.tbar);
    recent_->setObjectName(QStringLiteral("recentDocuments"));
    recent_->setText(QStringLiteral("Recent documents"));
    recent_->setAccessibleName(QStringLiteral("Recent documents"));
    recent_->setToolTip(QStringLiteral("Recent documents"));
    recent_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    recent_->setPopupMode(QToolButton::InstantPopup);
    recent_->setFocusPolicy(Qt::NoFocus);
    recentMenu_ = new QMenu(recent_);
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    recentMenu_->setAccessibleName(QStringLiteral("Recent documents"));
    recent_->setMenu(recentMenu_);
    // The menu is rebuilt from the settings each time it opens, so it reflects the latest saved
    // list.
    connect(recentMenu_, &QMenu::aboutToShow, this, &ReadingAids::fillRecentMenu);
    w_.tbar->addWidget(recent_);

    zoom_ = new ViewerZoom(w_.viewers().all(), this);
    // A page that has loaded, a sheet built whole: the list, and a find, catch up with it.
    for (DocumentViewer* viewer : w_.viewers().all()) {
        // Only the viewer in front refreshes the list and the find; a viewer finishing behind it
        // changes nothing.
        viewer->onSectionsReady(this, [this, viewer] {
            if (shownViewer() == viewer) {
                refresh();
            }
        });
    }

    // The keys. Each works on the sheet shown and does nothing without one, but Ctrl+F, which
    // then brings the search panel.
    const auto key = [this](const char* name, QList<QKeySequence> keys, auto slot) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        w_.addAction(action);
        return action;
    };
    const auto standard = [](QKeySequence::StandardKey which, QKeyCombination fallback) {
        // Uses the platform's binding for a standard key, or the given fallback where the platform
        // has none.
        QList<QKeySequence> keys = QKeySequence::keyBindings(which);
        if (keys.isEmpty()) {
            keys.append(QKeySequence(fallback));
        }
        return keys;
    };
    key("findKey", standard(QKeySequence::Find, Qt::CTRL | Qt::Key_F), [this] { find(); });
    key("findNextKey", {QKeySequence(Qt::Key_F3)}, [this] { findNext(); });
    key("findPreviousKey", {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] { findPrevious(); });
    // Wraps a zoom step so it does nothing while no viewer is in front.
    const auto whenShown = [this](auto zoomStep) {
        return [this, zoomStep] {
            if (shownViewer() != nullptr) {
                zoomStep();
            }
        };
    };
    // Three sequences, as keyboards differ in whether plus needs Shift or shares the equals key.
    key("zoomInKey",
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
        whenShown([this] { zoom_->zoomIn(); }));
    key("zoomOutKey", {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        whenShown([this] { zoom_->zoomOut(); }));
    key("zoomResetKey", {QKeySequence(Qt::CTRL | Qt::Key_0)},
        whenShown([this] { zoom_->reset(); }));
    for (int number = 1; number <= 9; ++number) {
        // Qt's digit keys follow Key_0 in order, so number 3 gives Alt+3 under the name
        // sectionKey3.
        key(QStringLiteral("sectionKey%1").arg(number).toLatin1().constData(),
            {QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + number))},
            [this, number] { goToSection(number); });
    }
    // Esc in the document closes the find bar too.
    for (DocumentViewer* viewer : w_.viewers().all()) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), viewer->viewerWidget());
        // Works only while the focus is inside that viewer's widget, so Esc elsewhere is left to
        // other controls.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this] {
            if (findBar_->isVisible()) {
                findBar_->close();
            }
        });
    }

    // The results grid's context menu: right click or the Menu key.
    gridMenu_ = new QMenu(&grid());
    gridMenu_->setObjectName(QStringLiteral("gridMenu"));
    gridMenu_->addAction(QStringLiteral("Open"), this, &ReadingAids::openCurrentRow)
        ->setObjectName(QStringLiteral("gridOpen"));
    QAction* copy = gridMenu_->addAction(QStringLiteral("Copy"), this, &ReadingAids::copyRows);
    copy->setObjectName(QStringLiteral("gridCopy"));
    // Ctrl+C copies rows only while the grid itself has the focus; the action is added to the grid
    // for that reason.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    grid().addAction(copy);
    gridMenu_->addAction(QStringLiteral("Save list as CSV\u2026"), this, &ReadingAids::saveList)
        ->setObjectName(QStringLiteral("gridSaveCsv"));
    gridMenu_->addAction(QStringLiteral("Print list\u2026"), this, &ReadingAids::printList)
        ->setObjectName(QStringLiteral("gridPrint"));
    // Joins the menu when it opens, and only while the settings name the server.
    printLabels_ = new QAction(QStringLiteral("Print QR labels\u2026"), gridMenu_);
    printLabels_->setObjectName(QStringLiteral("gridPrintLabels"));
    connect(printLabels_, &QAction::triggered, this, &ReadingAids::printLabels);
    // Both the grid and its viewport are watched, as a context menu event can reach either.
    grid().installEventFilter(this);
    grid().viewport()->installEventFilter(this);

    // Any toolbar button may change the document in front, so the aids refresh after each click.
    connect(&w_, &MainWindow::buttonClick, this, &ReadingAids::refresh);
    placeFindBar();
}

ReadingAids::~ReadingAids() = default;

ResultsGrid& ReadingAids::grid() const {
    return w_.picSearch->grid();
}

ResultsList ReadingAids::shownResults() const {
    return ResultsList{*grid().gridModel(), grid().shownColumns()};
}

QPoint ReadingAids::currentRowPoint() const {
    // From the keyboard the menu comes at the current row.
    const QRect cell = grid().visualRect(grid().currentIndex());
    // With no current cell the rect is invalid, and the menu comes at the viewport's top left
    // corner.
    return grid().viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0));
}

QRect ReadingAids::viewerArea() const {
    // The bar's height is taken off the bottom while the bar is not hidden: a 600-pixel area with
    // a 30-pixel bar leaves rows 0 to 569.
    QRect area = w_.clientArea->rect();
    if (findBar_ && !findBar_->isHidden()) {
        area.setBottom(area.bottom() - findBar_->sizeHint().height());
    }
    return area;
}

DocumentViewer* ReadingAids::shownViewer() const {
    return w_.viewers().front();
}

void ReadingAids::placeFindBar() {
    const int height = findBar_->sizeHint().height();
    const QRect area = w_.clientArea->rect();
    // The bar is always placed along the bottom across the full width, hidden or not, so showing
    // it needs no placing. In an 800 by 600 area with a 30-pixel bar that is (0, 570, 800, 30);
    // raise keeps it above its siblings.
    findBar_->setGeometry(0, area.height() - height, area.width(), height);
    findBar_->raise();
}

bool ReadingAids::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.clientArea && event->type() == QEvent::Resize) {
        placeFindBar();
    } else if (watched == findBar_ &&
               (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // Showing or hiding the bar changes the viewer area, so the viewers are laid out again.
        placeFindBar();
        LayOutShownViewers(*display_);
    } else if (watched == &grid() && event->type() == QEvent::KeyPress) {
        // The Menu key and Shift+F10 bring the menu at the current row, whether or not the
        // platform turns the key into a context menu event of its own.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            showGridMenu(currentRowPoint());
            // The key is consumed, so the grid does not act on it as well.
            return true;
        }
    } else if ((watched == &grid() || watched == grid().viewport()) &&
               event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        QPoint at = menu->globalPos();
        // A menu asked for from the keyboard comes at the current row instead of the mouse
        // position.
        if (menu->reason() == QContextMenuEvent::Keyboard) {
            at = currentRowPoint();
        }
        showGridMenu(at);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ReadingAids::refresh() {
    DocumentViewer* const shown = shownViewer();
    // The find bar follows the viewer in front. On a change it is attached to the new viewer, or
    // detached and hidden when none is shown, and it opens again on the new viewer if it was open
    // before.
    if (shown != attachedTo_) {
        attachedTo_ = shown;
        // Read before attaching, as the state to carry over to the new viewer.
        const bool wasOpen = !findBar_->isHidden();
        if (shown != nullptr) {
            findBar_->attach(shown);
        } else {
            findBar_->detach();
            findBar_->hide();
        }
        if (wasOpen && shown != nullptr) {
            findBar_->open();
        }
    } else {
        // The same viewer may hold another sheet now: its matches are found anew.
        findBar_->findAgain();
    }
    fillSections();
    // The toolbar's list and menu join the keyboard's round only while the search panel is
    // away, so that the panel's own round (Shift+Tab from Product Code to its links) stays as
    // it was.
    const bool panelShown = !w_.picSearch->isHidden();
    sections_->setFocusPolicy(panelShown ? Qt::NoFocus : Qt::StrongFocus);
    recent_->setFocusPolicy(panelShown ? Qt::NoFocus : Qt::TabFocus);
}

void ReadingAids::fillSections() {
    // Cleared first, so a viewer whose sections are not ready, or no viewer at all, leaves an
    // empty, disabled list.
    sections_->clear();
    QList<SectionHeading> headings;
    DocumentViewer* const shown = shownViewer();
    if (shown != nullptr && shown->sectionsReady()) {
        // (A sheet still being built fills the list when it is complete.)
        headings = shown->sections();
    }
    for (const SectionHeading& heading : headings) {
        sections_->addItem(heading.text, heading.number);
    }
    // No item is selected, so the placeholder shows.
    sections_->setCurrentIndex(-1);
    sections_->setEnabled(!headings.isEmpty());
}

void ReadingAids::goToSection(int number) {
    DocumentViewer* const shown = shownViewer();
    // The reading widget takes the focus only when the viewer reports the jump was made.
    if (shown != nullptr && shown->goToSection(number)) {
        if (QWidget* reading = shown->readingWidget()) {
            reading->setFocus(Qt::ShortcutFocusReason);
        }
    }
}

void ReadingAids::find() {
    // Refreshed first so the bar is attached to the viewer now in front.
    refresh();
    if (shownViewer() == nullptr) {
        // With no document shown, Ctrl+F brings the search panel and puts the focus in its txtProd
        // field, if that field is found.
        showSearch_();
        if (auto* code = w_.picSearch->findChild<QLineEdit*>(QStringLiteral("txtProd"))) {
            code->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    }
    findBar_->open();
}

void ReadingAids::findNext() {
    if (shownViewer() == nullptr) {
        return;
    }
    // F3 and Shift+F3 with the bar hidden open it as Ctrl+F does, without moving to a match.
    if (findBar_->isHidden()) {
        find();
        return;
    }
    findBar_->findNext();
}

void ReadingAids::findPrevious() {
    if (shownViewer() == nullptr) {
        return;
    }
    if (findBar_->isHidden()) {
        find();
        return;
    }
    findBar_->findPrevious();
}

void ReadingAids::noteRecent(const RecentDocument& document) {
    try {
        // Reading, adding and saving all sit in the try, so a setting that cannot be read is left
        // as it was too.
        saveRecentDocumentsSetting(withRecentDocument(readRecentDocumentsSetting(), document));
    } catch (const Failure&) {
        // A settings file that cannot be written costs the list its newest entry, nothing more.
    }
}

void ReadingAids::openCurrentRow() {
    const std::optional<OpenedDocument> opened = open_();
    // The document is noted only when one was opened, its outcome counts as opened and it has a
    // path. The refresh follows in every case, so the find bar and the sections match what is now
    // shown.
    if (opened && wasOpened(opened->outcome) && !opened->document.path.isEmpty()) {
        try {
            noteRecent(recentOf(GetHomeFolder(), opened->document));
        } catch (const Failure&) {
            // No home folder to be read: the document cannot be noted as of a catalogue.
        }
    }
    refresh();
}

void ReadingAids::openRecent(const RecentDocument& document) {
    // Opens the document directly through the display, not the grid, and notes it again only when
    // it opened.
    if (wasOpened(openDocument(*display_, documentOf(document)))) {
        noteRecent(document);
    }
    refresh();
}

void ReadingAids::fillRecentMenu() {
    recentMenu_->clear();
    QList<RecentDocument> documents;
    try {
        // Only the documents noted for the current home folder are listed.
        documents = recentDocumentsOf(readRecentDocumentsSetting(), GetHomeFolder());
    } catch (const Failure&) {
        // No home folder to be read: no entry can be shown as of this catalogue.
    }
    for (const RecentDocument& document : documents) {
        // An entry reads like "AB12 - Guide (English)" for code AB12, name Guide and language
        // English.
        const QString text =
            document.productCode + u" - " + document.productName + u" (" + document.language + u')';
        QAction* entry = recentMenu_->addAction(menuText(text));
        // The document is captured by value, as the menu's entries outlive this loop.
        connect(entry, &QAction::triggered, this, [this, document] { openRecent(document); });
    }
    if (documents.isEmpty()) {
        // A disabled entry, so an empty list still shows why.
        recentMenu_->addAction(QStringLiteral("No recent documents"))->setEnabled(false);
    }
}

void ReadingAids::showGridMenu(const QPoint& at) {
    const ResultsGrid& grid = this->grid();
    const QList<QAction*> actions = gridMenu_->actions();
    // Open needs a current document, and Copy needs chosen rows that give text.
    actions[0]->setEnabled(grid.currentDocument().has_value());
    actions[1]->setEnabled(!rowsAsText(shownResults(), grid.chosenRows()).isEmpty());
    // With no server in the settings the labels entry leaves the menu. Otherwise it is added once,
    // the contains check keeping it from appearing twice, and it is enabled while any chosen row
    // gives a label.
    if (serverUrl().isEmpty()) {
        gridMenu_->removeAction(printLabels_);
    } else {
        if (!gridMenu_->actions().contains(printLabels_)) {
            gridMenu_->addAction(printLabels_);
        }
        printLabels_->setEnabled(!chosenLabels().isEmpty());
    }
    // popup returns at once; the menu runs without blocking this call.
    gridMenu_->popup(at);
}

void ReadingAids::copyRows() {
    const QString text = rowsAsText(shownResults(), grid().chosenRows());
    // An empty text leaves the clipboard as it was.
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void ReadingAids::saveList() {
    const QString path = desktop().pickSaveFile(&w_, QStringLiteral("Save list as CSV"),
                                                QStringLiteral("documents.csv"),
                                                QStringLiteral("CSV files (*.csv);;All files (*)"));
    // An empty path means the choice was cancelled.
    if (path.isEmpty()) {
        return;
    }
    try {
        saveResultsAsCsv(shownResults(), path);
    } catch (const Failure& failure) {
        showMessage(u"The list could not be saved in " + path + u": " + failure.description);
    }
}

QString ReadingAids::serverUrl() const {
    try {
        return GetServerUrl();
    } catch (const Failure&) {
        return {};  // a settings file that cannot be read names no server
    }
}

QList<labels::ProductLabel> ReadingAids::chosenLabels() const {
    const ResultsGridModel& model = *grid().gridModel();
    QList<labels::ProductLabel> rows;
    for (const int row : grid().chosenRows()) {
        // Takes the product code and name of each chosen row, then oneLabelPerProduct reduces them
        // to one label per product.
        rows.append(
            {model.text(row, gridcolumns::ProductCode), model.text(row, gridcolumns::ProductName)});
    }
    return labels::oneLabelPerProduct(rows);
}

void ReadingAids::printLabels() {
    const QString server = serverUrl();
    const QList<labels::ProductLabel> chosen = chosenLabels();
    // The server and the labels are read again here, at the time of printing.
    if (server.isEmpty() || chosen.isEmpty()) {
        return;
    }
    // A server that is not a usable web address is reported instead of being printed on the
    // labels.
    if (!labels::isUsablePublicUrl(server)) {
        showMessage(u"The server address in the settings (ServerUrl) is not a web address: " +
                    server);
        return;
    }
    QPrinter printer;
    // The sheets are painted only when a printer was chosen.
    if (desktop().choosePrinter(&w_, printer)) {
        labels::paintLabelSheets(chosen, server, printer);
    }
}

void ReadingAids::printList() {
    QPrinter printer;
    if (desktop().choosePrinter(&w_, printer)) {
        // The list prints in the grid's own font.
        printResults(shownResults(), grid().font(), &printer);
    }
}

}  // namespace orvane
