// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QFrame>
#include <QMetaObject>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orvane {

class DocumentViewer;

// The find bar along the bottom of the viewer area: a text box ("Find in document"), Previous
// and Next, "Match case" and the count ("3 of 12", "No matches"). It finds in the viewer it is
// attached to as the text is typed; Enter goes to the next match, Shift+Enter to the previous,
// Esc closes the bar and gives the focus back to the document.
class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // The viewer to find in; attaching another drops the last one's highlights.
    void attach(DocumentViewer* viewer);
    void detach();
    bool attached() const { return viewer() != nullptr; }

    // Shows the bar with the focus in the text box, its text selected; a text already there is
    // found again.
    void open();
    // Hides the bar, drops the highlights and gives the focus back to the document.
    void close();

    void findNext();
    void findPrevious();
    // Finds the text again while the bar is shown, say in a document just loaded; the focus
    // stays where it is.
    void findAgain();

    QLineEdit* textBox() const { return text_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* closeButton() const { return close_; }
    // The count shown: "3 of 12", "No matches", or nothing while the text box is empty.
    QString countText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find();
    void showResult(int current, int total);
    // The viewer attached, while it lives.
    DocumentViewer* viewer() const;

    QLineEdit* text_;
    QToolButton* previous_;
    QToolButton* next_;
    QCheckBox* matchCase_;
    QLabel* count_;
    QToolButton* close_;
    DocumentViewer* viewer_ = nullptr;
    QPointer<QWidget> viewerAlive_;  // the viewer's widget: gone with it
    QMetaObject::Connection results_;
};

}  // namespace orvane
