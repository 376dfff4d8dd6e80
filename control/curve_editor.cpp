#include "control/curve_editor.h"

#include "device/unit_facade.h"
#include "ui/surface_style.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace brv {

namespace {

struct PointRegs {
    Reg x;
    Reg y;
};
constexpr PointRegs kPoints[2] = {{Reg::EDGCOEFF1, Reg::EDGLEVEL1}, {Reg::EDGCOEFF2, Reg::EDGLEVEL2}};

const PointRegs& regsOf(int point) { return kPoints[point == 2 ? 1 : 0]; }

} // namespace

TCurveEditor::TCurveEditor(TMultiLvx7340r& facade, QWidget* parent) : QWidget(parent), facade_(facade) {
    setObjectName(QStringLiteral("PBoxSoftControl"));
    setFixedSize(kSize, kSize);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QPoint TCurveEditor::pointPixel(int point) const {
    const PointRegs& r = regsOf(point);
    const std::int64_t w = width();
    const std::int64_t h = height();
    const std::int64_t x = static_cast<std::int64_t>(facade_.get(r.x)) * w / 64;
    const std::int64_t y = h - static_cast<std::int64_t>(facade_.get(r.y)) * h / 64;
    // A unit may report any value; the pixel stays a pixel number.
    return {static_cast<int>(std::clamp<std::int64_t>(x, -0x7FFF, 0x7FFF)),
            static_cast<int>(std::clamp<std::int64_t>(y, -0x7FFF, 0x7FFF))};
}

bool TCurveEditor::agree(std::initializer_list<Reg> regs) const {
    if (facade_.UnitCount() == 0) return true;
    for (Reg r : regs) {
        facade_.get(r);
        if (!facade_.AllSame()) return false;
    }
    return true;
}

void TCurveEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint p1 = pointPixel(1);
    const QPoint p2 = pointPixel(2);
    auto pen = [](bool agreed) { return QPen(agreed ? QColor(Qt::black) : kMixed); };
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(agree({Reg::EDGCOEFF1, Reg::EDGLEVEL1})));
    painter.drawEllipse(QRect(p1.x() - 3, p1.y() - 3, 6, 6));
    painter.setPen(pen(agree({Reg::EDGCOEFF2, Reg::EDGLEVEL2})));
    painter.drawEllipse(QRect(p2.x() - 3, p2.y() - 3, 6, 6));
    painter.setPen(pen(agree({Reg::EDGCOEFF1, Reg::EDGLEVEL1, Reg::EDGCOEFF2, Reg::EDGLEVEL2})));
    painter.drawLine(p1, p2);
    painter.drawLine(p2, QPoint(width(), 0));
}

bool TCurveEditor::nearPoint(int point, QPoint at) const {
    const QPoint p = pointPixel(point);
    return std::abs(at.x() - p.x()) < kGrip && std::abs(at.y() - p.y()) < kGrip;
}

void TCurveEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool left = (event->buttons() & Qt::LeftButton) != 0;
    if (dragPoint_ == 0) {
        unsetCursor();
        for (int point : {1, 2}) {
            if (!nearPoint(point, at)) continue;
            setCursor(Qt::PointingHandCursor);
            if (left) dragPoint_ = point;
            return;
        }
        return;
    }
    if (!left) {
        dragPoint_ = 0;
        return;
    }
    const int w = width();
    const int h = height();
    if (at.x() <= 0 || at.x() >= w || at.y() <= 0 || at.y() >= h) return;
    const PointRegs& r = regsOf(dragPoint_);
    facade_.set(r.x, static_cast<std::uint32_t>(at.x() * 64 / w));
    facade_.set(r.y, static_cast<std::uint32_t>((h - at.y()) * 64 / h));
}

} // namespace brv
