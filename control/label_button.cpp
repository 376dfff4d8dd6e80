#include "control/label_button.h"

#include "ui/elide_label.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace brv {

TLabelButton::TLabelButton(QWidget* parent) : QToolButton(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TLabelButton::setLabel(const QString& label) {
    setText(label);
    setToolTip(label);
}

QString TLabelButton::shownText() const {
    return elideLabel(text(), fontMetrics(), width() - 2 * kTextMargin);
}

void TLabelButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace brv
