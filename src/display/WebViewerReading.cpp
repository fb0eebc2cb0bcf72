// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// The web viewer's reading aids: find through the engine, highlighting, sections and zoom.
#include <QChildEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QVariant>
#include <QWheelEvent>

#include "display/WebEngine.h"
#include "display/WebViewer.h"

namespace orvane {

namespace {

// The page's leaf blocks (blocks with no block inside), in document order. Our scripts run in
// a world of their own, apart from the page's scripts, and whether the page may run scripts.
const char* const kBlocksScript = R"JS(
function orvaneBlocks() {
  const blocks = [];
  if (!document.body) return blocks;
  const isBlock = (el) => {
    if (/^(SCRIPT|STYLE|NOSCRIPT|TEMPLATE|BR|IMG)$/.test(el.tagName)) return false;
    const d = getComputedStyle(el).display;
    return d !== 'inline' && d !== 'none' && d !== 'contents';
  };
  for (const el of document.body.querySelectorAll('*')) {
    if (!isBlock(el)) continue;
    let leaf = true;
    for (const child of el.children) {
      if (isBlock(child)) { leaf = false; break; }
    }
    if (leaf) blocks.push(el);
  }
  return blocks;
}
)JS";

// Every line of every leaf block, each with its block's number.
const char* const kParagraphsScript = R"JS(
(function() {
  const out = [];
  orvaneBlocks().forEach((el, i) => {
    for (const line of (el.innerText || '').split('\n')) out.push([i, line]);
  });
  return out;
})()
)JS";

// Selects the block's contents and scrolls it to the top of the view.
const char* const kGoToScript = R"JS(
(function(index) {
  const el = orvaneBlocks()[index];
  if (!el) return false;
  el.scrollIntoView({block: 'start'});
  const range = document.createRange();
  range.selectNodeContents(el);
  const selection = getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  return true;
})
)JS";

// Wraps every occurrence of the words in a mark of ours (after taking away the last ones),
// selects and shows the first, and gives the count.
const char* const kHighlightScript = R"JS(
(function(words) {
  for (const mark of document.querySelectorAll('mark[data-orvane-highlight]')) {
    const parent = mark.parentNode;
    parent.replaceChild(document.createTextNode(mark.textContent), mark);
    parent.normalize();
  }
  words = words.filter((w) => w.length > 0);
  if (!words.length || !document.body) return 0;
  const escaped = words.map((w) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  escaped.sort((a, b) => b.length - a.length);
  const pattern = new RegExp(escaped.join('|'), 'giu');
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
    acceptNode: (n) => /^(SCRIPT|STYLE|NOSCRIPT|TEXTAREA|TEMPLATE)$/.test(n.parentNode.nodeName)
        ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT});
  const nodes = [];
  while (walker.nextNode()) nodes.push(walker.currentNode);
  let first = null;
  let count = 0;
  for (const node of nodes) {
    const text = node.nodeValue;
    const pieces = document.createDocumentFragment();
    let last = 0;
    let match;
    pattern.lastIndex = 0;
    while ((match = pattern.exec(text)) !== null) {
      pieces.appendChild(document.createTextNode(text.slice(last, match.index)));
      const mark = document.createElement('mark');
      mark.setAttribute('data-orvane-highlight', '');
      mark.textContent = match[0];
      pieces.appendChild(mark);
      if (!first) first = mark;
      ++count;
      last = match.index + match[0].length;
    }
    if (last > 0) {
      pieces.appendChild(document.createTextNode(text.slice(last)));
      node.parentNode.replaceChild(pieces, node);
    }
  }
  if (first) {
    first.scrollIntoView({block: 'center'});
    const range = document.createRange();
    range.selectNodeContents(first);
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  }
  return count;
})
)JS";

// Prepends kBlocksScript so that orvaneBlocks is defined in the same run as the body. The body is
// an expression whose value is the script's result. For kGoToScript and kHighlightScript, callers
// append "(argument)" to turn the function expression into a call.
QString script(const char* body) {
    return QString::fromUtf8(kBlocksScript) + QString::fromUtf8(body);
}

}  // namespace

// Applies the kept zoom to the new view and hooks the view and its present children. Children the
// engine makes later are hooked in eventFilter on ChildAdded, so Ctrl with the wheel is caught
// wherever the engine draws.
void WebViewer::prepareView() {
    QWidget* view = engine_->view();
    engine_->setZoomFactor(zoom_ / 100.0);
    // The engine draws in a child widget of the view, made now or later; Ctrl with the wheel is
    // taken there before the engine zooms on its own.
    view->installEventFilter(this);
    for (QObject* child : view->children()) {
        child->installEventFilter(this);
    }
}

bool WebViewer::eventFilter(QObject* watched, QEvent* event) {
    // A child added to the view is hooked too. The event is not consumed: it still falls through
    // to QWidget::eventFilter.
    if (engine_ && watched == engine_->view() && event->type() == QEvent::ChildAdded) {
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    } else if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Only the direction is reported, so a delta of 120 or of 480 gives one step of +1, and
        // -120 gives -1. The zoom itself is left to the owner. The event is taken even when y is 0
        // (a sideways-only wheel), so the engine never zooms on its own.
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0) {
                emit zoomStep(delta > 0 ? 1 : -1);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The old page's headings and text are dropped first, so sections() and plainText() never describe
// a page they don't belong to. On a failed load, sectionsFound still comes, with both empty, so
// anyone waiting is told.
void WebViewer::pageLoaded(bool ok) {
    engine_->setZoomFactor(zoom_ / 100.0);
    sections_.clear();
    text_.clear();
    if (!ok) {
        emit sectionsFound();
        return;
    }
    // The script answers later; the QPointer turns the callback into a no-op if the viewer is
    // deleted first.
    QPointer<WebViewer> self = this;
    engine_->runScript(script(kParagraphsScript), [self](const QVariant& result) {
        if (!self) {
            return;
        }
        QStringList paragraphs;
        QList<int> blocks;
        // Each entry is [block number, line], and malformed entries are skipped. The lines and
        // block numbers stay in step by index.
        for (const QVariant& entry : result.toList()) {
            const QVariantList pair = entry.toList();
            if (pair.size() == 2) {
                blocks.append(pair[0].toInt());
                paragraphs.append(pair[1].toString());
            }
        }
        QList<SectionHeading> found = findSectionHeadings(paragraphs);
        // The heading is reached through its block.
        for (SectionHeading& heading : found) {
            heading.paragraph = blocks[heading.paragraph];
        }
        self->sections_ = found;
        self->text_ = paragraphs.join(u'\n');
        emit self->sectionsFound();
    });
}

void WebViewer::findText(const QString& text, bool matchCase) {
    if (!engine_) {
        emit findResult(0, 0);
        return;
    }
    findText_ = text;
    matchCase_ = matchCase;
    // An empty text clears the engine's find highlighting and reports 0 of 0 at once. For any
    // other text, nothing is reported here.
    if (text.isEmpty()) {
        engine_->findText(QString(), false, false);
        emit findResult(0, 0);
        return;
    }
    engine_->findText(text, matchCase, false);
}

// Repeats the text and letter case that findText kept, stepping backward or forward.
void WebViewer::findAgain(bool backward) {
    if (!engine_ || findText_.isEmpty()) {
        emit findResult(0, 0);
        return;
    }
    engine_->findText(findText_, matchCase_, backward);
}

// Forgets the text so that findAgain reports 0 of 0. No findResult is emitted here.
void WebViewer::clearFind() {
    findText_.clear();
    if (engine_) {
        engine_->findText(QString(), false, false);
    }
}

// Before any page exists there is nothing to mark, so the count is 0 at once.
void WebViewer::highlightWords(const QStringList& words) {
    if (!engine_) {
        emit wordsHighlighted(0);
        return;
    }
    // The words go in as a JSON array literal, so quotes or backslashes in a word cannot break the
    // script. The script drops empty words and takes away earlier marks; an empty list only
    // removes them. The count arrives later through wordsHighlighted.
    const QString list = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(words)).toJson(QJsonDocument::Compact));
    QPointer<WebViewer> self = this;
    engine_->runScript(script(kHighlightScript) + u'(' + list + u')',
                       [self](const QVariant& count) {
                           if (self) {
                               emit self->wordsHighlighted(count.toInt());
                           }
                       });
}

// Searches the headings found by pageLoaded, whose paragraph is a block number. True means the
// heading is known and the script has been sent; the script's own result is not waited for.
bool WebViewer::goToSection(int number) {
    if (!engine_) {
        return false;
    }
    for (const SectionHeading& heading : sections_) {
        if (heading.number == number) {
            engine_->runScript(
                script(kGoToScript) + u'(' + QString::number(heading.paragraph) + u')', nullptr);
            return true;
        }
    }
    return false;
}

// This is the view() that the header gives as nullptr until a page has been shown.
QWidget* WebViewer::readingWidget() {
    return view();
}

// Each of these connects a plain callable. With context as the receiver, Qt drops the connection
// when context is destroyed and runs the slot in context's thread.
QMetaObject::Connection WebViewer::onFindResult(QObject* context,
                                                std::function<void(int, int)> slot) {
    return connect(this, &WebViewer::findResult, context, std::move(slot));
}

QMetaObject::Connection WebViewer::onZoomStep(QObject* context, std::function<void(int)> slot) {
    return connect(this, &WebViewer::zoomStep, context, std::move(slot));
}

QMetaObject::Connection WebViewer::onSectionsReady(QObject* context, std::function<void()> slot) {
    return connect(this, &WebViewer::sectionsFound, context, std::move(slot));
}

// The level is kept even before the engine exists. prepareView and pageLoaded apply it later, so
// 150 becomes a factor of 1.5 on every page.
void WebViewer::setZoom(int percent) {
    zoom_ = percent;
    if (engine_) {
        engine_->setZoomFactor(percent / 100.0);
    }
}

}  // namespace orvane
