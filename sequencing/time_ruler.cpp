#include "sequencing/time_ruler.h"

#include "sequencing/sequence_grid.h"

#include <QPainter>

#include <algorithm>

namespace brv {

namespace {
constexpr int kTicksPerSecond = 10;
} // namespace

TTimeRuler::TTimeRuler(const SequenceGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setObjectName(QStringLiteral("TimeRuler"));
    QFont f = font();
    f.setPixelSize(10);
    setFont(f);
}

QString TTimeRuler::secondText(std::int64_t second) {
    if (second < 60) return QString::number(second);
    return QStringLiteral("%1:%2").arg(second / 60).arg(second % 60, 2, 10, QChar(u'0'));
}

std::pair<std::int64_t, std::int64_t> TTimeRuler::visibleTicks() const {
    const std::int64_t first = grid_.firstVisibleTick();
    const std::int64_t shown = (grid_.viewport()->width() - SequenceGrid::kFixedWidth) / SequenceGrid::kCellWidth + 1;
    return {first, std::min<std::int64_t>(grid_.tickCount(), first + shown)};
}

std::vector<TTimeRuler::Label> TTimeRuler::labels() const {
    std::vector<Label> out;
    const auto [first, last] = visibleTicks();
    for (std::int64_t t = (first + kTicksPerSecond - 1) / kTicksPerSecond * kTicksPerSecond; t <= last;
         t += kTicksPerSecond)
        out.push_back({grid_.tickX(t), secondText(t / kTicksPerSecond)});
    return out;
}

void TTimeRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setClipRect(QRect(SequenceGrid::kFixedWidth, 0, width() - SequenceGrid::kFixedWidth, height()));
    painter.setPen(palette().color(QPalette::WindowText));
    const auto [first, last] = visibleTicks();
    for (std::int64_t t = first; t <= last; ++t) {
        const int x = grid_.tickX(t);
        const int length = t % kTicksPerSecond == 0 ? height() : t % (kTicksPerSecond / 2) == 0 ? 7 : 4;
        painter.drawLine(x, height() - length, x, height() - 1);
    }
    for (const Label& label : labels())
        painter.drawText(label.x + 3, 0, 60, height() - 4, Qt::AlignLeft | Qt::AlignTop, label.text);
    painter.setClipping(false);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

} // namespace brv
