// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace orvane {

class LineControl;

// A link of the search panel: a centred text, blue while it works and grey while it does
// nothing, with an optional line under it that takes the same colour. A click, or Space or
// Enter while it has the keyboard focus, activates it. It takes the focus with Tab only (a
// click leaves the focus where it was, so clicking "View Document" does not take the focus
// from the grid) and shows a focus frame while it has it. The mouse over a working link shows
// the hand. A double-click is one click. Screen readers see a link named by its text, with a Press
// action, announced as unavailable while grey.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent, bool active = true);

    // Blue (working) or grey (doing nothing when activated).
    bool isActive() const;
    void setActive(bool active);
    // The line drawn under the link; it follows the link's colour from now on.
    void setUnderline(LineControl* line);

signals:
    // The user activated the working link.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activate();

    LineControl* underline_ = nullptr;
    // A left press began a click here; the press of a double-click does not, so a double-click
    // acts once, as one click.
    bool pressed_ = false;
};

}  // namespace orvane
