#pragma once

#include <QTextBrowser>

class QPrinter;

namespace orvane {

// The RTF viewer: a read-only browser showing the document our RTF reader builds. Its text
// property is the plain text of the loaded document; setting its file property loads a file.
class RtfViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit RtfViewer(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Loads the RTF file at the path; a file that cannot be read or is no RTF loads as empty.
    void setFile(const QString& path);
    QString file() const { return file_; }

    // Prints the shown document on a printer that has been set up (the print dialog is the
    // caller's business).
    void print(QPrinter* printer) const;

    // Highlights every occurrence of every word, letter case ignored, and selects and shows the
    // first; an empty list drops the highlights (RtfViewerHighlight.cpp).
    void highlightWords(const QStringList& words);

private:
    QString file_;
};

}  // namespace orvane
