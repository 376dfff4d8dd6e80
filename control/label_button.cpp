#include "control/label_button.h"

#include "ui/elide_label.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace brv {

TLabelButton::TLabelButton(QWidget* parent) : QToolButton(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

namespace {
// A button reads "&" as the mark of its Alt key: doubled, it is drawn as is.
QString literal(QString text) { return text.replace(u'&', QStringLiteral("&&")); }
} // namespace

void TLabelButton::setLabel(const QString& label) {
    label_ = label;
    setText(literal(label));
    showToolTip();
}

void TLabelButton::setToolTipNote(const QString& note) {
    note_ = note;
    showToolTip();
}

void TLabelButton::showToolTip() { setToolTip(note_.isEmpty() ? label_ : label_ + u'\n' + note_); }

QString TLabelButton::shownText() const { return elideLabel(label_, fontMetrics(), width() - 2 * kTextMargin); }

void TLabelButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = literal(shownText());
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace brv
