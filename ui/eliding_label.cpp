#include "ui/eliding_label.h"

#include "ui/elide_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace brv {

TElidingLabel::TElidingLabel(int width, QWidget* parent) : QLabel(parent), width_(width) {}

QSize TElidingLabel::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {width_ + frame, std::max(QLabel::sizeHint().height(), fontMetrics().height() + frame)};
}

QString TElidingLabel::shownText() const { return elideLabel(text(), fontMetrics(), contentsRect().width()); }

void TElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

bool TElidingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

} // namespace brv
