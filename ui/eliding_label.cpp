#include "ui/eliding_label.h"

#include "ui/elide_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace brv {

TElidingLabel::TElidingLabel(int width, QWidget* parent) : QLabel(parent), width_(width) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize TElidingLabel::sizeHint() const {
    return {width_, QLabel::sizeHint().expandedTo(QSize(0, fontMetrics().height())).height()};
}

QString TElidingLabel::shownText() const { return elideLabel(text(), fontMetrics(), contentsRect().width()); }

void TElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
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
