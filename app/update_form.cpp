/*
 * Shows a small modeless window with a turning ring of dots and a progress text while a scan runs.
 * showScan places the window and starts the ring's timer; the button, a close by the window
 * manager and QDialog's reject lead to closeScan, which stops the timer, hides the window and
 * calls OnEndScan. The timer advances the step and asks for a repaint, and its enabled state also
 * decides how paintEvent shades the dots.
 */
#include "app/update_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace brv {

TSearchAnimation::TSearchAnimation(EventLoop& loop, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchAnimation"));
    setFixedSize(kSize, kSize);
    timer_ = loop.createTimer([this] {
        step_ = (step_ + 1) % kDots;
        update();
    });
    timer_->setInterval(kStepMs);
}

TSearchAnimation::~TSearchAnimation() = default;

void TSearchAnimation::setActive(bool active) { timer_->setEnabled(active); }

bool TSearchAnimation::active() const { return timer_->enabled(); }

void TSearchAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    const double centre = kSize / 2.0;
    const double radius = kSize / 2.0 - 5;
    for (int i = 0; i < kDots; ++i) {
        // The dot at the current step is darkest; the tail fades behind it.
        const int age = (step_ - i + kDots) % kDots;
        QColor c = ink;
        // While running, alpha falls from 1.0 at age 0 to 0.125 at age 7; when idle, the dots
        // share 0.25 and the ring shows no head.
        c.setAlphaF(active() ? 1.0f - static_cast<float>(age) / kDots : 0.25f);
        // Angle 0 is at the top and grows clockwise: dot 2 of 8 has a = pi / 2 and lies at the far
        // right.
        const double a = 2 * std::numbers::pi * i / kDots;
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(centre + radius * std::sin(a), centre - radius * std::cos(a)), 3.5, 3.5);
    }
}

TUpdateForm::TUpdateForm(EventLoop& loop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Update Lvx"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    animation_ = new TSearchAnimation(loop, this);
    label_ = new QLabel(QStringLiteral("Updating lumivexs state "), this);
    label_->setObjectName(QStringLiteral("LabelUpdating"));
    line->addWidget(animation_);
    line->addWidget(label_);
    layout->addLayout(line);
    abort_ = new QPushButton(QStringLiteral("Abort"), this);
    abort_->setObjectName(QStringLiteral("BAbort"));
    layout->addWidget(abort_, 0, Qt::AlignHCenter);
    connect(abort_, &QPushButton::clicked, this, [this] { closeScan(); });
}

void TUpdateForm::setProgress(const QString& progress) {
    label_->setText(QStringLiteral("Updating lumivexs state ") + progress);
}

QString TUpdateForm::text() const { return label_->text(); }

void TUpdateForm::showScan() {
    if (isVisible()) return;
    if (QWidget* owner = parentWidget()) {
        // The size has to be settled first, as the move below is worked out from width() and
        // height().
        adjustSize();
        const QPoint centre = owner->geometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    animation_->setActive(true);
    show();
}

void TUpdateForm::closeScan() {
    animation_->setActive(false);
    // OnEndScan runs after hide(), so a handler that calls closeScan again ends here and is not
    // called a second time.
    if (!isVisible()) return;
    hide();
    if (OnEndScan) OnEndScan(this);
}

void TUpdateForm::closeEvent(QCloseEvent* event) {
    // The window manager's close works as "Abort".
    event->ignore();
    closeScan();
}

// Escape arrives here; QDialog's own reject would hide the window without stopping the animation
// or calling OnEndScan.
void TUpdateForm::reject() { closeScan(); }

} // namespace brv
