#include "app/Commands.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/LineControl.h"
#include "app/MainWindow.h"
#include "app/Pointer.h"
#include "display/RtfViewer.h"
#include "display/WebViewer.h"
#include "platform/DisplayTextService.h"
#include "platform/Reports.h"
#include "search/ui/ResultsGrid.h"

namespace orvane {

namespace {

constexpr int kEnter = 13;

QColor foreground(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

void setForeground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// The character code a key press carries, as the keyboard handlers see it.
int characterCode(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return kEnter;
    }
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.front().unicode();
}

bool activatesLink(const QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void call(const std::function<void()>& procedure) {
    if (procedure) {
        procedure();
    }
}

}  // namespace

Commands::Commands(MainWindow& window, Procedures procedures)
    : QObject(&window), w_(window), run_(std::move(procedures)) {
    connect(&w_, &MainWindow::buttonClick, this, &Commands::tbar_ButtonClick);
    connect(w_.hgDocs, &ResultsGrid::Click, this, &Commands::hgDocs_Click);
    connect(w_.hgDocs, &ResultsGrid::DblClick, this, [this] { call(run_.hgDocs_DblClick); });
    connect(w_.hgDocs, &ResultsGrid::KeyPress, this, &Commands::hgDocs_KeyPress);
    connect(w_.hgDocs, &ResultsGrid::GotFocus, this, &Commands::hgDocs_GotFocus);
    connect(w_.hgDocs, &ResultsGrid::LostFocus, this, &Commands::hgDocs_LostFocus);

    // Mouse moves: the backgrounds set the default pointer, the grid and the links the hand.
    // Every other control of the panel keeps its moves to itself, so the pointer stays as it
    // was over them.
    for (QWidget* child : w_.picSearch->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setAttribute(Qt::WA_NoMousePropagation);
    }
    for (QWidget* viewer : {static_cast<QWidget*>(w_.rtfDoc), static_cast<QWidget*>(w_.wbDoc),
                            static_cast<QWidget*>(w_.PdfDoc)}) {
        viewer->setAttribute(Qt::WA_NoMousePropagation);
    }
    watch(w_.clientArea, true);
    watch(w_.picSearch, true);
    watch(w_.lblRun, true);
    watch(w_.lblClear, true);
    watch(w_.lblView, true);
    watch(w_.hgDocs, true);
    for (QWidget* part : w_.hgDocs->findChildren<QWidget*>()) {
        watch(part, true);
    }
    watch(w_.txtProd, false);
    watch(w_.txtProdName, false);
}

void Commands::watch(QWidget* widget, bool tracking) {
    if (tracking) {
        widget->setMouseTracking(true);
    }
    widget->installEventFilter(this);
}

bool Commands::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove: {
            if (watched == w_.clientArea || watched == w_.picSearch) {
                Pointer::setDefault();
            } else if (watched == w_.lblRun || watched == w_.lblClear) {
                Pointer::setHand();
            } else if (watched == w_.lblView) {
                if (viewLinkActive()) {
                    Pointer::setHand();
                }
            } else {
                Pointer::setHand();  // the grid and its parts
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = static_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton &&
                widget->rect().contains(mouse->position().toPoint())) {
                if (watched == w_.lblRun) {
                    lblRun_Click();
                } else if (watched == w_.lblClear) {
                    lblClear_Click();
                } else if (watched == w_.lblView) {
                    lblView_Click();
                }
            }
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int code = characterCode(key);
            if (watched == w_.txtProd) {
                txtProd_KeyPress(code);
            } else if (watched == w_.txtProdName) {
                txtProdName_KeyPress(code);
            } else if (activatesLink(key)) {
                // A link that has the keyboard focus: Space or Enter is its click.
                if (watched == w_.lblRun) {
                    lblRun_Click();
                } else if (watched == w_.lblClear) {
                    lblClear_Click();
                } else if (watched == w_.lblView) {
                    lblView_Click();
                }
            }
            break;
        }
        default:
            break;
    }
    return false;  // no handler consumes what it sees
}

void Commands::tbar_ButtonClick(const QString& key) {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  tbar_ButtonClick "));
    guard.attempt([&] {
        guard.at(106);
        if (key == u"exit") {
            guard.at(114);
            call(run_.Exit);
        } else if (key == u"open") {
            guard.at(122);
            w_.rtfDoc->hide();
            guard.at(124);
            w_.PdfDoc->hide();
            guard.at(126);
            w_.wbDoc->hide();
            guard.at(130);
            w_.picSearch->show();
            guard.at(132);
            w_.picSearch->raise();
        } else if (key == u"close") {
            guard.at(140);
            w_.rtfDoc->hide();
            guard.at(142);
            w_.PdfDoc->hide();
            guard.at(144);
            w_.wbDoc->hide();
            guard.at(146);
            w_.picSearch->hide();
        } else if (key == u"help") {
            guard.at(154);
            call(run_.LoadHelp);
        } else if (key == u"print") {
            guard.at(162);
            if (run_.Print) {
                run_.Print(guard);
            }
        } else if (key == u"sethome") {
            guard.at(174);
            call(run_.ChooseHomeFolder);
        } else {
            guard.at(182);
            QString text = QStringLiteral("unknown button");
            showMessage(displayTextService().MapText(text));
        }
    });
}

void Commands::lblRun_Click() {
    Guard guard(ReportForm::Inline, QStringLiteral(" in  lblRun_Click Line: "));
    guard.attempt([&] {
        guard.at(106);
        call(run_.LoadItems);
        guard.at(114);
        setForeground(w_.lblView, colours::Blue);
        guard.at(116);
        w_.Line4->setColour(colours::Blue);
    });
}

void Commands::lblClear_Click() {
    Guard guard(ReportForm::Inline, QStringLiteral(" in  lblClear_Click Line: "));
    guard.attempt([&] {
        guard.at(106);
        w_.txtProd->setText(QString());
        guard.at(108);
        w_.txtProdName->setText(QString());
        guard.at(109);
        w_.txtProdSKU->setText(QString());
        const auto resetList = [](QComboBox* list) {
            list->setEditText(list->count() > 0 ? list->itemText(0) : QString());
        };
        guard.at(110);
        resetList(w_.cboLang);
        guard.at(111);
        resetList(w_.cboFormat);
        guard.at(112);
        resetList(w_.cboSubformat);
        guard.at(113);
        w_.hgDocs->Clear();
        guard.at(114);
        setForeground(w_.lblView, colours::Grey);
        guard.at(116);
        w_.Line4->setColour(colours::Grey);
    });
}

bool Commands::viewLinkActive() const {
    return foreground(w_.lblView) == colours::Blue;
}

void Commands::lblView_Click() {
    if (viewLinkActive()) {
        call(run_.hgDocs_DblClick);
    }
}

void Commands::setViewLink(bool active) {
    const QColor colour = active ? colours::Blue : colours::Grey;
    setForeground(w_.lblView, colour);
    w_.Line4->setColour(colour);
}

void Commands::hgDocs_GotFocus() {
    setViewLink(true);
}

void Commands::hgDocs_LostFocus() {
    setViewLink(false);
}

void Commands::hgDocs_Click() {
    setViewLink(true);
    if (w_.hgDocs->MouseRow() == 0) {
        call(run_.SortGrid);
    }
}

void Commands::hgDocs_KeyPress(int key) {
    if (key == kEnter) {
        call(run_.hgDocs_DblClick);
    }
}

void Commands::txtProd_KeyPress(int key) {
    if (key == kEnter) {
        lblRun_Click();
    }
}

void Commands::txtProdName_KeyPress(int key) {
    if (key == kEnter) {
        lblRun_Click();
    }
}

}  // namespace orvane
