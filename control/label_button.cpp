#include "control/label_button.h"

#include "ui/elide_label.h"
#include "ui/plain_tool_tip.h"

#include <QEvent>
#include <QPen>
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

void TLabelButton::setToolTipNote(const QString& note, Note which) {
    notes_[static_cast<std::size_t>(which)] = note;
    showToolTip();
}

void TLabelButton::showToolTip() {
    QString tip = label_;
    for (const QString& note : notes_)
        if (!note.isEmpty()) tip += u'\n' + note;
    setToolTip(plainToolTip(tip));
}

void TLabelButton::setMark(Mark mark) {
    if (mark == mark_) return;
    mark_ = mark;
    update();
}

void TLabelButton::changeEvent(QEvent* event) {
    // The cell's size does not depend on the font, so a font change (the
    // blink's bold step, a caption turning bold on main) repaints the button
    // alone. Passed on, it would ask every layout up to the window to be
    // redone, and the tab pages to be repainted whole, twice a second.
    if (event->type() == QEvent::FontChange) {
        update();
        return;
    }
    QToolButton::changeEvent(event);
}

QString TLabelButton::shownText() const { return elideLabel(label_, fontMetrics(), width() - 2 * kTextMargin); }

void TLabelButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = literal(shownText());
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (mark_ == Mark::None) return;
    const int frame = mark_ == Mark::Main ? kMainFrame : kPreviewFrame;
    if (mark_ == Mark::Main) {
        // The fill is drawn here, not left to the style, so that no pressed
        // shade darkens it under the caption.
        const QRect inside = rect().adjusted(frame, frame, -frame, -frame);
        painter.fillRect(inside, kMainFill);
        painter.setFont(font());
        style()->drawItemText(&painter, inside, Qt::AlignCenter, option.palette, isEnabled(), option.text,
                              QPalette::ButtonText);
    }
    QPen pen(mark_ == Mark::Main ? QColor(255, 0, 0) : QColor(0, 128, 0), frame);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(frame / 2.0, frame / 2.0, -frame / 2.0, -frame / 2.0));
}

} // namespace brv
