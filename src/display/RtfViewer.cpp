#include "display/RtfViewer.h"

namespace orvane {

RtfViewer::RtfViewer(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
}

QString RtfViewer::text() const {
    return document()->toPlainText();
}

void RtfViewer::setText(const QString& text) {
    setPlainText(text);
}

void RtfViewer::setFile(const QString& path) {
    file_ = path;
    clear();
}

}  // namespace orvane
