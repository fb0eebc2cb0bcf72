// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTextDocument;

namespace orvane::rtf {

// Lays a document out in short steps while the window stays responsive. The text engine lays
// out what is on screen first and the rest on a timer, but in steps that grow to 200,000
// characters: on a long sheet each took the window away for a second or more. Attached to a
// document, this takes the engine's timer over and lays out about `stepMilliseconds` at a time
// instead (a table block at the least), until the end; anything that needs a place further on
// (a search, a jump, printing, a scroll) still lays out up to there at once.
class LayoutSteps : public QObject {
    Q_OBJECT
public:
    static constexpr int stepMilliseconds = 20;

    // The page height a tall sheet is laid out at in the window. Laid out at a width alone, a
    // document has pages of 8,388,607 px to the text engine, and no page break it can make:
    // a layout pass that starts more than 65,535 px above such a page's end and lays a line
    // out past it spins for ever (Qt 6.4; a long insertion or a zoom does that on a tall
    // sheet). With pages of their own the break is made, a few pixels of space every
    // 4,000,000; nothing that long is printed as one page.
    static constexpr qreal windowPageHeight = 4'000'000;
    // Pages cost tables a layout each time a pass walks over them, so only sheets that grow
    // this tall get them: the passes before are far too short to reach a page's end.
    static constexpr qreal tallSheetHeight = 2'000'000;

    // Gives `document` (laid out at a width for the window) pages of `windowPageHeight`, which
    // lays it out again from the top; false when it had them already.
    static bool pageForWindow(QTextDocument* document);
    // The same once the part of `document` laid out so far is taller than `tallSheetHeight`,
    // times `growth` (a zoom about to be applied) and, when the document may grow to
    // `characters`, as it would be at that length going on as it began.
    static bool pageWhenTall(QTextDocument* document, qreal growth = 1, qint64 characters = 0);

    // Attaches to `document` (and is deleted with it).
    static LayoutSteps* attach(QTextDocument* document);

    // Lays out the next part; false once there is nothing more to lay out at the document's width.
    bool step();
    // True when the whole document is laid out at its width (or has no width to lay out at).
    bool finished() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LayoutSteps(QTextDocument* document);
    // The number of the first block not laid out yet.
    int nextBlock() const;

    QTextDocument* document_;
    int characters_ = 4000;  // laid out per step, adjusted to the time a step takes
};

}  // namespace orvane::rtf
