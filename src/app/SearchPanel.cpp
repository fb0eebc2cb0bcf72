// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "app/SearchPanel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/Colours.h"
#include "app/CriterionList.h"
#include "app/LineControl.h"
#include "app/LinkLabel.h"
#include "app/Pointer.h"
#include "catalogue/CodeTables.h"
#include "platform/ui/Twips.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {

// Both WindowText and Text are set so the colour reaches labels, which paint with WindowText, and
// edit boxes, which paint with Text. The palette is taken, changed and set back because palette()
// returns it by value.
void setForeground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// Return and the keypad's Enter both count, so either key starts a search from a watched box.
bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Puts the first item's text into the list's shown text. With an empty list the shown text becomes
// empty.
void showFirstEntry(QComboBox* list) {
    list->setEditText(list->count() > 0 ? list->itemText(0) : QString());
}

}  // namespace

// The panel starts hidden, with its light grey background painted by the frame itself because of
// setAutoFillBackground. Every control is built as a direct child at a fixed place. The tab order,
// the link signals and the event filters come last, because they need all the controls to exist.
SearchPanel::SearchPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("picSearch"));
    setAccessibleName(QStringLiteral("Search"));
    setFrameShape(QFrame::NoFrame);
    QPalette background = palette();
    background.setColor(QPalette::Window, colours::LightGrey);
    setPalette(background);
    setAutoFillBackground(true);
    // The text colour is copied from the parent once, here. The parent is dereferenced, so it must
    // not be null.
    setForeground(this, parent->palette().color(QPalette::WindowText));
    setGeometry(twipsRect(parent, 420, 330, 11445, 7140));
    hide();

    QWidget* p = this;
    // Each helper lambda creates a child of the panel and gives it its object name and geometry.
    // Qt's parent ownership then deletes the child with the panel.
    auto label = [p](const char* name, const QString& text, QRect place) {
        auto* l = new QLabel(text, p);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    auto link = [p](const char* name, const QString& text, QRect place, bool active) {
        auto* l = new LinkLabel(text, p, active);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        return l;
    };
    auto line = [p](const char* name, int x1, int y1, int x2, int y2, const QColor& colour) {
        auto* l = new LineControl(p, x1, y1, x2, y2, colour);
        l->setObjectName(QString::fromLatin1(name));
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
        auto* c = new CriterionList(p);
        c->setObjectName(QString::fromLatin1(name));
        c->setAccessibleName(accessible);
        c->setGeometry(place);
        return c;
    };
    // r gives the panel's own twipsRect for the layout numbers, worked out for the panel rather
    // than for the parent.
    auto r = [p](int left, int top, int width, int height) {
        return twipsRect(p, left, top, width, height);
    };

    // Each active link is handed a separate LineControl as its underline through setUnderline. The
    // view link gets none, so Line4 changes colour only through setViewLinkLine.
    lblRun_ = link("lblRun", QStringLiteral("Search Now"), r(60, 240, 1605, 330), true);
    Line2_ = line("Line2", 270, 480, 1440, 480, colours::Blue);
    lblRun_->setUnderline(Line2_);
    lblClear_ = link("lblClear", QStringLiteral("Clear Search"), r(1635, 240, 1470, 255), true);
    Line3_ = line("Line3", 1770, 480, 2940, 480, colours::Blue);
    lblClear_->setUnderline(Line3_);
    // The view link starts inactive and Line4 starts grey, so the two agree until setViewLink is
    // first called.
    lblView_ = link("lblView", QStringLiteral("View Document"), r(3240, 240, 1470, 255), false);
    Line4_ = line("Line4", 3270, 480, 4650, 480, colours::Grey);  // coloured with lblView
    lblTrak_ = label("lblTrak", QString(), r(8940, 180, 1980, 315));
    // Line1 runs across the panel under the links, in the text colour copied from the parent in
    // the constructor.
    Line1_ = line("Line1", 270, 720, 10905, 735, palette().color(QPalette::WindowText));

    lblProd_ = label("lblProd", QStringLiteral("Product Code:"), r(240, 780, 2385, 270));
    // maxLength caps what can be typed: 15 characters for the code and the SKU, 200 for the name
    // and the text.
    txtProd_ = edit("txtProd", QStringLiteral("Product Code"), r(240, 1065, 2115, 360), 15);
    lblProdSKU_ = label("lblProdSKU", QStringLiteral("Product SKU:"), r(2880, 780, 2385, 270));
    txtProdSKU_ = edit("txtProdSKU", QStringLiteral("Product SKU"), r(2880, 1065, 2115, 360), 15);
    lblProdName_ = label("lblProdName", QStringLiteral("Product Name"), r(240, 1560, 8100, 285));
    txtProdName_ =
        edit("txtProdName", QStringLiteral("Product Name"), r(240, 1845, 8130, 375), 200);
    lblLang_ = label("lblLang", QStringLiteral("Document Language"), r(240, 2370, 2340, 270));
    cboLang_ = combo("cboLang", QStringLiteral("Document Language"), r(240, 2655, 2340, 360));
    lblFormat_ = label("lblFormat", QStringLiteral("Format"), r(3000, 2370, 2340, 390));
    cboFormat_ = combo("cboFormat", QStringLiteral("Format"), r(3000, 2655, 2340, 360));
    lblSubformat_ = label("lblSubformat", QStringLiteral("Subformat"), r(5760, 2370, 2340, 390));
    cboSubformat_ = combo("cboSubformat", QStringLiteral("Subformat"), r(5760, 2655, 2340, 360));
    // The words inside the documents, in the free space beside the SKU.
    lblText_ = label("lblText", QStringLiteral("Text in Document:"), r(5520, 780, 5385, 270));
    txtText_ = edit("txtText", QStringLiteral("Text in Document"), r(5520, 1065, 5385, 360), 200);
    // Each label is tied to its control as its buddy, so the label's shortcut, if it has one,
    // moves the focus to that control.
    lblProd_->setBuddy(txtProd_);
    lblProdSKU_->setBuddy(txtProdSKU_);
    lblProdName_->setBuddy(txtProdName_);
    lblLang_->setBuddy(cboLang_);
    lblFormat_->setBuddy(cboFormat_);
    lblSubformat_->setBuddy(cboSubformat_);
    lblText_->setBuddy(txtText_);

    // The grid must exist before the filter loop below. Only the parts it already holds at that
    // point are watched.
    hgDocs_ = new ResultsGrid(p);
    hgDocs_->setObjectName(QStringLiteral("hgDocs"));
    hgDocs_->setAccessibleName(QStringLiteral("Documents"));
    hgDocs_->setGeometry(r(255, 3195, 10935, 3435));

    lblMsg_ = label("lblMsg", QString(), r(270, 6720, 10890, 285));
    lblMsg_->setAccessibleDescription(QStringLiteral("Search message"));

    // The criteria and the grid take the keyboard focus in this order; the links follow them,
    // so the focus still starts in the product code and Shift+Tab from there reaches the
    // links.
    setTabOrder(txtProd_, txtProdSKU_);
    setTabOrder(txtProdSKU_, txtProdName_);
    setTabOrder(txtProdName_, cboLang_);
    // The grid sits between the language list and the format list in the tab order, not after all
    // the criteria.
    setTabOrder(cboLang_, hgDocs_);
    setTabOrder(hgDocs_, cboFormat_);
    setTabOrder(cboFormat_, cboSubformat_);
    setTabOrder(cboSubformat_, txtText_);
    setTabOrder(txtText_, lblRun_);
    setTabOrder(lblRun_, lblClear_);
    setTabOrder(lblClear_, lblView_);

    // Activating a link only re-emits the panel's own signal; the panel does no work of its own
    // here.
    connect(lblRun_, &LinkLabel::activated, this, &SearchPanel::runActivated);
    connect(lblClear_, &LinkLabel::activated, this, &SearchPanel::clearActivated);
    connect(lblView_, &LinkLabel::activated, this, &SearchPanel::viewActivated);

    // Mouse moves: the background sets the default pointer, the grid and the links the hand.
    // Every other control keeps its moves to itself, so the pointer stays as it was over them.
    setMouseTracking(true);
    // WA_NoMousePropagation on each direct child keeps the mouse events it ignores from reaching
    // the panel. So mouseMoveEvent here runs only over the background and never resets the pointer
    // over a control.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setAttribute(Qt::WA_NoMousePropagation);
    }
    // Tracking on the grid and on each of its current child widgets delivers moves without a
    // button held. This lets the filter set the hand pointer over any part of the grid.
    hgDocs_->setMouseTracking(true);
    hgDocs_->installEventFilter(this);
    for (QWidget* part : hgDocs_->findChildren<QWidget*>()) {
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }
    // These three boxes are watched for Enter only. Their mouse moves also reach the filter, but
    // it skips them.
    txtProd_->installEventFilter(this);
    txtProdName_->installEventFilter(this);
    txtText_->installEventFilter(this);
}

// While the text box is disabled by setTextSearchUnavailable, its text is reported as empty. This
// means text left in it never takes part in a search.
SearchEntries SearchPanel::entries() const {
    SearchEntries typed;
    typed.criteria.productCode = txtProd_->text();
    typed.criteria.productSku = txtProdSKU_->text();
    typed.criteria.productName = txtProdName_->text();
    typed.criteria.language = cboLang_->currentText();
    typed.criteria.format = cboFormat_->currentText();
    typed.criteria.subformat = cboSubformat_->currentText();
    typed.text = txtText_->isEnabled() ? txtText_->text() : QString();
    return typed;
}

// Each Criterion member has its own case and there is no default. A compiler's switch warning
// therefore flags a new member that has no control here yet.
void SearchPanel::clear(Criterion criterion) {
    switch (criterion) {
        case Criterion::ProductCode:
            txtProd_->setText(QString());
            break;
        case Criterion::ProductSku:
            txtProdSKU_->setText(QString());
            break;
        case Criterion::ProductName:
            txtProdName_->setText(QString());
            break;
        case Criterion::Language:
            showFirstEntry(cboLang_);
            break;
        case Criterion::Format:
            showFirstEntry(cboFormat_);
            break;
        case Criterion::Subformat:
            showFirstEntry(cboSubformat_);
            break;
        case Criterion::Text:
            txtText_->setText(QString());
            break;
    }
}

// The items are added to whatever the lists already hold. The lists change only if
// LoadParameterFile calls back.
void SearchPanel::loadLists(CodeTables& tables) {
    LoadParameterFile(tables, [this](const ParameterLists& lists) {
        cboLang_->addItems(lists.languages);
        cboFormat_->addItems(lists.formats);
        cboSubformat_->addItems(lists.subformats);
    });
}

// For example, the reason "no index" gives "Text search unavailable: no index" as the placeholder,
// tooltip and accessible description. Nothing in this file enables the box again.
void SearchPanel::setTextSearchUnavailable(const QString& reason) {
    const QString why = u"Text search unavailable: " + reason;
    txtText_->setEnabled(false);
    txtText_->setPlaceholderText(why);
    txtText_->setToolTip(why);
    txtText_->setAccessibleDescription(why);
}

QString SearchPanel::message() const {
    return lblMsg_->text();
}

void SearchPanel::setMessage(const QString& text) {
    lblMsg_->setText(text);
}

bool SearchPanel::viewLinkActive() const {
    return lblView_->isActive();
}

// The link is coloured first, then its line; the two setters let a caller take these steps apart.
void SearchPanel::setViewLink(bool active) {
    setViewLinkLabel(active);
    setViewLinkLine(active);
}

void SearchPanel::setViewLinkLabel(bool active) {
    lblView_->setActive(active);
}

void SearchPanel::setViewLinkLine(bool active) {
    Line4_->setColour(active ? colours::Blue : colours::Grey);
}

// Mouse moves from any watched object except the three boxes come from the grid or its parts, and
// set the hand. Enter emits searchKeyPressed only from the three boxes, so the SKU box and the
// lists never start a search.
bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched != txtProd_ && watched != txtProdName_ && watched != txtText_) {
            Pointer::setHand();  // the grid and its parts
        }
    } else if (event->type() == QEvent::KeyPress) {
        if ((watched == txtProd_ || watched == txtProdName_ || watched == txtText_) &&
            isEnter(static_cast<QKeyEvent*>(event))) {
            emit searchKeyPressed();
        }
    }
    // Returning false lets the box handle the Enter too, after the signal.
    return false;  // the controls see every event as well
}

// Reached only for moves over the bare background, because the children stop propagation.
// setMouseTracking on the panel delivers these moves without a button held.
void SearchPanel::mouseMoveEvent(QMouseEvent* event) {
    QFrame::mouseMoveEvent(event);
    Pointer::setDefault();
}

}  // namespace orvane
