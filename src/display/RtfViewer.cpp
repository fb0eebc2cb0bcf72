#include "display/RtfViewer.h"

#include <QPrinter>
#include <QTextDocument>

#include <memory>

#include "display/rtf/RtfLayoutSteps.h"
#include "display/rtf/RtfReader.h"

namespace orvane {

RtfViewer::RtfViewer(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // Links in a data sheet show as links but lead nowhere inside the viewer.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QString RtfViewer::text() const {
    return rtf::plainText(*document());
}

void RtfViewer::setText(const QString& text) {
    setPlainText(text);
}

void RtfViewer::setFile(const QString& path) {
    file_ = path;
    // The document is built away from the widget, so its layout is not redone per run.
    std::unique_ptr<QTextDocument> loaded = rtf::readRtfFile(path);
    // The first screen shows at once; the rest is laid out in short steps between events.
    rtf::LayoutSteps::attach(loaded.get());
    // A document of ours goes when replaced; the first one belongs to the text control, which
    // deletes it itself.
    QTextDocument* previous = document()->parent() == this ? document() : nullptr;
    loaded->setParent(this);
    setDocument(loaded.release());
    delete previous;
}

void RtfViewer::print(QPrinter* printer) const {
    document()->print(printer);
}

}  // namespace orvane
