// SPDX-License-Identifier: GPL-3.0-or-later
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
