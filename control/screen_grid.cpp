#include "control/screen_grid.h"

#include "model/screen_walls.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace brv {

namespace {
constexpr int kFrameWidth = 4;
constexpr int kSideInset = 20;
constexpr int kTopInset = 10;
constexpr int kBottomInset = 30;
} // namespace

TScreenGrid::TScreenGrid(int columnWidth, int rowHeight, CellPainter painter, QWidget* parent)
    : QWidget(parent), columnWidth_(columnWidth), rowHeight_(rowHeight), painter_(std::move(painter)) {
    setObjectName(QStringLiteral("ScreenDrawGrid"));
    setFixedHeight(rowHeight_);
}

QSize TScreenGrid::sizeHint() const { return {std::max(columns_, 1) * columnWidth_, rowHeight_}; }

void TScreenGrid::setColumnCount(int count) {
    columns_ = std::max(count, 0);
    setFixedWidth(std::max(columns_, 1) * columnWidth_);
    const int last = std::max(columns_ - 1, 0);
    anchor_ = std::min(anchor_, last);
    current_ = std::min(current_, last);
    select(std::min(left_, last), std::min(right_, last));
}

void TScreenGrid::select(int left, int right) {
    const int last = std::max(columns_ - 1, 0);
    left_ = std::clamp(std::min(left, right), 0, last);
    right_ = std::clamp(std::max(left, right), 0, last);
    update();
}

QRect TScreenGrid::cellRect(int column) const { return {column * columnWidth_, 0, columnWidth_, rowHeight_}; }

int TScreenGrid::columnAt(QPoint at) const {
    if (columns_ == 0 || at.x() < 0) return -1;
    const int column = at.x() / columnWidth_;
    return column < columns_ ? column : -1;
}

void TScreenGrid::extendTo(int column) {
    current_ = column;
    select(anchor_, column);
}

void TScreenGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int c = 0; c < columns_; ++c) {
        painter.save();
        painter_(painter, cellRect(c), c, c >= left_ && c <= right_);
        painter.restore();
    }
}

void TScreenGrid::mousePressEvent(QMouseEvent* event) {
    const int column = columnAt(event->position().toPoint());
    if (column < 0 || event->button() != Qt::LeftButton) return;
    if ((event->modifiers() & Qt::ShiftModifier) == 0) anchor_ = column;
    extendTo(column);
}

void TScreenGrid::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) == 0) return;
    const int column = columnAt(event->position().toPoint());
    if (column >= 0) extendTo(column);
}

void TScreenGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const int column = columnAt(event->position().toPoint());
    if (column < 0 || event->button() != Qt::LeftButton) return;
    anchor_ = column;
    extendTo(column);
    if (onDoubleClick) onDoubleClick(column);
}

TScreenGrid::WallPart TScreenGrid::partOf(const TScreenWalls& walls, int p) {
    const int start = walls.wallStart(p);
    const int end = walls.wallEnd(p);
    if (start == end) return WallPart::Single;
    if (p == start) return WallPart::First;
    if (p == end) return WallPart::Last;
    return WallPart::Middle;
}

void TScreenGrid::drawFrame(QPainter& painter, const QRect& cell, WallPart part) {
    painter.setPen(QPen(Qt::black, kFrameWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    const bool openLeft = part == WallPart::Middle || part == WallPart::Last;
    const bool openRight = part == WallPart::Middle || part == WallPart::First;
    const int left = cell.left() + (openLeft ? 0 : kSideInset);
    const int right = cell.left() + cell.width() - (openRight ? 0 : kSideInset);
    const int top = cell.top() + kTopInset;
    const int bottom = cell.top() + cell.height() - kBottomInset;
    painter.drawLine(left, top, right, top);
    painter.drawLine(left, bottom, right, bottom);
    if (!openLeft) painter.drawLine(left, top, left, bottom);
    if (!openRight) painter.drawLine(right, top, right, bottom);
}

} // namespace brv
