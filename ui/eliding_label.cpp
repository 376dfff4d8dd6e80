/*
 * Draws a label's text shortened to the space inside its frame, while asking the layout for a
 * fixed width. The size hint and the text rectangle must count frame and padding alike, or a label
 * given its hint would cut text that should fit.
 */
#include "ui/eliding_label.h"

#include "ui/elide_label.h"
#include "ui/plain_tool_tip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace brv {

// The text is a name as the operator typed it: never read as markup.
TElidingLabel::TElidingLabel(int width, QWidget* parent) : QLabel(parent), width_(width) {
    setTextFormat(Qt::PlainText);
}

QSize TElidingLabel::sizeHint() const {
    // Padding counts only with a frame: a frame of 1 adds 2 + 6 = 8 pixels.
    const int frame = 2 * frameWidth() + (frameWidth() > 0 ? 2 * kPadding : 0);
    return {width_ + frame, std::max(QLabel::sizeHint().height(), fontMetrics().height() + frame)};
}

QRect TElidingLabel::textRect() const {
    const int pad = frameWidth() > 0 ? kPadding : 0;
    return contentsRect().adjusted(pad, 0, -pad, 0);
}

// Worked out at each call, so it follows every resize or font change.
QString TElidingLabel::shownText() const { return elideLabel(text(), fontMetrics(), textRect().width()); }

void TElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(textRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

bool TElidingLabel::event(QEvent* event) {
    // A tool tip set explicitly goes to QLabel instead.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), plainToolTip(text()), this);
        return true;
    }
    return QLabel::event(event);
}

} // namespace brv
