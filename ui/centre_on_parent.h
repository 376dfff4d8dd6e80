#pragma once

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace brv {

// Places a dialog centred on its parent window, yet wholly on the screen,
// so that a tall window on a low screen keeps its buttons in reach.
inline void centreOnParent(QWidget& dialog) {
    QWidget* parent = dialog.parentWidget();
    if (!parent) return;
    QPoint at = parent->geometry().center() - dialog.rect().center();
    if (const QScreen* screen = parent->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - dialog.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - dialog.height())));
    }
    dialog.move(at);
}

} // namespace brv
