/*
 * Paints a sequence as rows of units against tenths of a second and turns mouse positions back
 * into cells. After a change, sequenceChanged rebuilds the record index, resets the scroll ranges
 * and asks for a repaint; painting, hit tests and tool tips then get a position from the index and
 * fetch that record from the sequence. The two must agree, because painting uses the record found
 * without a null check. The scroll bars count pixels, and that offset is what links content to
 * viewport coordinates in both directions. Input rules stay outside: mouse and key events are
 * handed to hooks.
 */
#include "sequencing/sequence_grid.h"

#include "model/group_address.h"
#include "model/sequence.h"
#include "sequencing/group_member.h"
#include "sequencing/time_ruler.h"
#include "ui/elide_label.h"
#include "ui/readable_text.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace brv {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kSelectedFrame(255, 255, 255);
const QColor kSingleFrame(0, 255, 255);
const QColor kGroupFrame(255, 255, 0);
const QString kStopText = QStringLiteral("STOP");

QColor toColor(TRgb c) { return QColor(c.r, c.g, c.b); }

} // namespace

// The viewport does not fill its own background because paintEvent fills the exposed area itself.
// The font is set in pixels, so the text keeps its size relative to the fixed 20-pixel rows.
SequenceGrid::SequenceGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("SequenceGrid");
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A thumb that stands out from its groove, as the navy grid beside it does.
    horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { background: #303048; height: 14px; margin: 0; }"
        "QScrollBar::handle:horizontal { background: #e0e0e0; border: 1px solid #000000; border-radius: 3px;"
        " min-width: 40px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }"));
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, kNavy);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(false);
    QFont f = font();
    f.setPixelSize(11);
    viewport()->setFont(f);
    // Units count from 1, so element 0 of unitNames_ stays unused; until setUnitName is called a
    // unit shows its number.
    for (int u = 1; u <= kUnits; ++u) unitNames_[u] = QString::number(u);
    // The ruler has to exist before the margins change: resizeEvent and scrollContentsBy use
    // ruler_ without a check, and the top margin is the strip it is placed in.
    ruler_ = new TTimeRuler(*this, this);
    setViewportMargins(0, TTimeRuler::kHeight, 0, 0);
    updateScrollRanges();
}

void SequenceGrid::setSequence(const TSequence* sequence) {
    sequence_ = sequence;
    sequenceChanged();
}

// Must run after a change to the records and before the next paint, since the index holds
// positions in the sequence and an old position could name another record or none. With no
// sequence the index is emptied, so lookups stop before sequence_ is used.
void SequenceGrid::sequenceChanged() {
    if (sequence_ != nullptr) index_.rebuild(*sequence_);
    else index_ = TRecordIndex{};
    updateScrollRanges();
    viewport()->update();
}

void SequenceGrid::setUnitName(int unit, const QString& name) {
    if (unit < 1 || unit > kUnits) return;
    unitNames_[unit] = name;
    // Names appear only in the fixed column, so the cells need no repaint. Input labels are
    // captions inside the cells, which is why setInputLabels updates the whole viewport.
    viewport()->update(0, 0, kFixedWidth, viewport()->height());
}

QString SequenceGrid::unitName(int unit) const { return unit >= 1 && unit <= kUnits ? unitNames_[unit] : QString(); }

void SequenceGrid::setInputLabels(const std::array<QString, kInputs>& labels) {
    inputLabels_ = labels;
    viewport()->update();
}

QString SequenceGrid::inputLabel(int input) const {
    return input >= 0 && input < kInputs ? inputLabels_[static_cast<std::size_t>(input)] : QString();
}

// Gives 0 for no sequence or a length of zero or less, which leaves the name column as the only
// column.
int SequenceGrid::tickCount() const {
    if (sequence_ == nullptr || sequence_->Dur() <= 0) return 0;
    // A file may declare any length; the widget's width stays within what
    // the toolkit can scroll.
    constexpr std::int64_t kMaxTicks = 1'000'000;
    // Multiplied in 64 bits so that a huge length cannot overflow before the cap applies. A length
    // of 90 gives 900 ticks; 200,000 would give 2,000,000 and is cut to 1,000,000, a width of
    // 10,000,064 pixels.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{sequence_->Dur()} * 10, kMaxTicks));
}

// Unit and column are found separately, so either may be missing while the other is good. With the
// bar at 30, a point at x 85 has content x 115, and (115 - 64) / 10 + 1 is column 6, tick 5.
TGridCell SequenceGrid::cellAt(const QPoint& pos) const {
    const int x = pos.x() + horizontalScrollBar()->value();
    const int y = pos.y() + verticalScrollBar()->value();
    TGridCell cell;
    if (pos.y() >= 0 && pos.y() < viewport()->height() && y < kUnits * kRowHeight) cell.unit = y / kRowHeight + 1;
    if (pos.x() >= 0 && pos.x() < viewport()->width()) {
        // The test uses the unscrolled x because the name column does not move: a point over it is
        // column 0 however far the ticks have scrolled beneath it.
        const int column = pos.x() < kFixedWidth ? 0 : (x - kFixedWidth) / kCellWidth + 1;
        if (column < columnCount()) cell.column = column;
    }
    return cell;
}

QRect SequenceGrid::cellRect(int unit, int column) const {
    const int y = (unit - 1) * kRowHeight - verticalScrollBar()->value();
    if (column == 0) return {0, y, kFixedWidth, kRowHeight};
    return {tickX(column - 1), y, kCellWidth, kRowHeight};
}

int SequenceGrid::tickX(std::int64_t tick) const {
    return kFixedWidth + static_cast<int>(tick) * kCellWidth - horizontalScrollBar()->value();
}

int SequenceGrid::firstVisibleTick() const { return horizontalScrollBar()->value() / kCellWidth; }

// The scroll bar limits the value to its own range, so a tick near the end may come to rest
// further right than the first tick column.
void SequenceGrid::scrollToTick(std::int64_t tick) {
    horizontalScrollBar()->setValue(static_cast<int>(std::clamp<std::int64_t>(tick, 0, tickCount())) * kCellWidth);
}

int SequenceGrid::recordAt(int unit, std::int64_t tick) const { return index_.at(unit, tick); }

// Room for 100 ticks, ten seconds, and for all the unit rows without vertical scrolling; the
// horizontal bar's height is added because that bar is always shown.
QSize SequenceGrid::sizeHint() const {
    return {kFixedWidth + 100 * kCellWidth + 2 * frameWidth(),
            TTimeRuler::kHeight + kUnits * kRowHeight + 2 * frameWidth() + horizontalScrollBar()->sizeHint().height()};
}

QColor SequenceGrid::kindFill(const TEffect& e) { return toColor(kindColor(e)); }

// Tries the whole label, then the input's number, and shortens the label only when even the number
// is too wide. An input outside the label array gives no caption.
QString SequenceGrid::recordCaption(const TEffect& e, const QFontMetrics& metrics, int width) const {
    if (e.EffType() == tEffType::STOP_HOLDING) return elideLabel(kStopText, metrics, width);
    if (e.PrevC() < 0 || e.PrevC() >= kInputs) return {};
    const QString& label = inputLabels_[static_cast<std::size_t>(e.PrevC())];
    if (metrics.horizontalAdvance(label) <= width) return label;
    // Too short for the label: the input's number names it without doubt.
    const QString number = QString::number(e.PrevC());
    if (metrics.horizontalAdvance(number) <= width) return number;
    return elideLabel(label, metrics, width);
}

// For a record from tick 10 to 30 with the bar at 0, left is 64 + 100 + 2 = 166 and right is 364 -
// 2 = 362. With the bar at 150 the start falls at 14 and is held at 64, so the caption begins at
// 66 and has 146 pixels left.
QRect SequenceGrid::captionRect(const TEffect& e) const {
    // In wide arithmetic: a file may give any start and length. A record
    // begun before the view has its caption at the view's left edge.
    const auto x = [this](std::int64_t tick) {
        const std::int64_t at = kFixedWidth + tick * kCellWidth - horizontalScrollBar()->value();
        return static_cast<int>(std::clamp<std::int64_t>(at, kFixedWidth, kFixedWidth + viewport()->width()));
    };
    const int left = x(e.StartT()) + kCellWidth / 4;
    const int right = x(e.endTick()) - 2;
    return {left, cellRect(e.Device(), 1).top() + kRowHeight / 6, std::max(0, right - left), kRowHeight};
}

// Takes the width from captionRect as painting does, so the answer can change with scrolling, from
// the label to the number, as a record slides under the name column.
QString SequenceGrid::shownCaption(int position) const {
    const TEffect* e = sequence_ ? sequence_->effect(position) : nullptr;
    if (!e) return {};
    return recordCaption(*e, viewport()->fontMetrics(), captionRect(*e).width());
}

QString SequenceGrid::recordText(const TEffect& e) const {
    const std::string_view kind = kindName(e);
    // The kind is a string_view, which need not end in a null character, so its length is passed
    // along.
    const QString kindText = QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()));
    if (e.EffType() == tEffType::STOP_HOLDING) return kindText;
    // One arg call with all three texts fills the places in a single pass, so a label that itself
    // contains "%3" is left as it is.
    return QStringLiteral("%1 to %2 (%3)").arg(kindText, inputLabel(e.PrevC()), QString::number(e.PrevC()));
}

QString SequenceGrid::recordToolTip(int position) const {
    const TEffect* e = sequence_ ? sequence_->effect(position) : nullptr;
    if (!e) return {};
    // Ticks are tenths of a second: 25 shows as 2.5.
    const auto seconds = [](std::int64_t ticks) { return QString::number(static_cast<double>(ticks) / 10.0, 'f', 1); };
    const QString span = e->isHoldingEffect()
                             ? QStringLiteral("from %1 s, held").arg(seconds(e->StartT()))
                             : QStringLiteral("%1 s to %2 s").arg(seconds(e->StartT()), seconds(e->endTick()));
    const QString unit = unitName(e->Device()).isEmpty() ? QStringLiteral("unit %1").arg(e->Device())
                                                         : unitName(e->Device());
    return QStringLiteral("%1, %2\n%3").arg(unit, span, recordText(*e));
}

bool SequenceGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const TGridCell cell = cellAt(help->pos());
    const int position = cell.valid() && cell.column >= 1 ? recordAt(cell.unit, cell.tick()) : 0;
    const QString text = recordToolTip(position);
    // The tip is tied to the rectangle of one cell, so it closes when the mouse leaves that cell
    // and the next one is looked up afresh.
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, viewport(), cellRect(cell.unit, cell.column));
    return true;
}

void SequenceGrid::scrollContentsBy(int dx, int dy) {
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    // The ruler is a child of the grid beside the viewport, so scrolling the viewport does not
    // repaint it.
    ruler_->update();
}

void SequenceGrid::updateScrollRanges() {
    const int width = kFixedWidth + tickCount() * kCellWidth;
    QScrollBar* h = horizontalScrollBar();
    // The range ends where the last tick meets the right edge. 600 ticks are 6064 pixels wide; in
    // a viewport of 1064 the maximum is 5000, and tickX(600) is then 1064.
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setSingleStep(kCellWidth);
    // A page leaves out the name column's width, which covers ticks; a step of the full viewport
    // would skip some unseen.
    h->setPageStep(std::max(kCellWidth, viewport()->width() - kFixedWidth));
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, kUnits * kRowHeight - viewport()->height()));
    v->setSingleStep(kRowHeight);
    v->setPageStep(std::max(kRowHeight, viewport()->height()));
}

void SequenceGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QRect view = viewport()->geometry();
    // Same left edge and width as the viewport, so an x from tickX means the same place in the
    // ruler.
    ruler_->setGeometry(view.left(), view.top() - TTimeRuler::kHeight, view.width(), TTimeRuler::kHeight);
    updateScrollRanges();
}

// Works out the rows and ticks that the exposed area touches and paints only those, in layers:
// cells, lines, captions, name column, overlay. With no ticks lastTick is -1 and the cell loops do
// nothing.
void SequenceGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, kNavy);

    const int hs = horizontalScrollBar()->value();
    const int vs = verticalScrollBar()->value();
    const int firstRow = std::max(0, (area.top() + vs) / kRowHeight);
    const int lastRow = std::min(kUnits - 1, (area.bottom() + vs) / kRowHeight);
    const int left = std::max(area.left(), kFixedWidth);
    const int firstTick = std::max(0, (left - kFixedWidth + hs) / kCellWidth);
    const int lastTick = std::min(tickCount() - 1, (area.right() - kFixedWidth + hs) / kCellWidth);

    if (sequence_ != nullptr && area.right() >= kFixedWidth) {
        // The first tick may start under the name column: with the bar at 25 it is tick 2, whose
        // cell begins at x 59. The clip cuts off the part left of 64.
        painter.setClipRect(QRect(QPoint(kFixedWidth, area.top()), area.bottomRight()));
        for (int row = firstRow; row <= lastRow; ++row)
            for (int t = firstTick; t <= lastTick; ++t) paintCell(painter, cellRect(row + 1, t + 1), row + 1, t);

        // One line a second and a line under every row.
        painter.setPen(QPen(Qt::black, 1));
        const int top = firstRow * kRowHeight - vs;
        const int bottom = (lastRow + 1) * kRowHeight - vs - 1;
        // Steps back to a multiple of ten so that the lines stay on whole seconds while scrolling:
        // from tick 37 it starts at 30, then 40.
        for (int t = firstTick - firstTick % 10; t <= lastTick; t += 10)
            painter.drawLine(tickX(t), top, tickX(t), bottom);
        const int xEnd = tickX(lastTick + 1) - 1;
        for (int row = firstRow; row <= lastRow; ++row) {
            const int y = (row + 1) * kRowHeight - vs - 1;
            painter.drawLine(tickX(firstTick), y, xEnd, y);
        }
        // Captions over the lines, which would cross them.
        for (int row = firstRow; row <= lastRow; ++row) paintCaptions(painter, row + 1, firstTick, lastTick);
        painter.setClipping(false);
    }
    if (area.left() < kFixedWidth) paintNameColumn(painter, area);
    if (paintOverlay) paintOverlay(painter);
}

void SequenceGrid::paintCell(QPainter& painter, const QRect& cell, int unit, std::int64_t tick) const {
    const int position = index_.at(unit, tick);
    if (position == 0) return;
    const TEffect& e = *sequence_->effect(position);
    painter.fillRect(cell, kindFill(e));
    paintFrame(painter, cell, e, position, tick);
}

// Neighbouring ticks of one record give the same position, which last filters out. The rectangle
// comes from the record and not from firstTick, so a partial repaint puts the text in the same
// place.
void SequenceGrid::paintCaptions(QPainter& painter, int unit, int firstTick, int lastTick) const {
    // Each record's caption once, over its own duration, in the colour that
    // reads best on its fill.
    int last = 0;
    for (int t = firstTick; t <= lastTick; ++t) {
        const int position = index_.at(unit, t);
        if (position == 0 || position == last) continue;
        last = position;
        const TEffect& e = *sequence_->effect(position);
        const QRect rect = captionRect(e);
        painter.setPen(textColourOn(kindFill(e)));
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, recordCaption(e, painter.fontMetrics(), rect.width()));
    }
}

// Draws only the parts of a record's frame that belong to this one cell; the cells together make
// the box. Selection takes precedence over group colour. Colour and width depend on EFFADR alone,
// so a group with a missing member stays yellow.
void SequenceGrid::paintFrame(QPainter& painter, const QRect& cell, const TEffect& e, int position,
                              std::int64_t tick) const {
    const bool selected = sequence_->isSelected(position);
    const bool grouped = e.EFFADR() >= 1;
    const int width = selected || grouped ? 4 : 2;
    painter.setPen(QPen(selected  ? kSelectedFrame
                        : grouped ? kGroupFrame
                                  : kSingleFrame,
                        width, Qt::SolidLine, Qt::FlatCap));
    const int g = decodeGroupAddress(e.EFFADR());
    const int p = groupPositionOf(g);
    // A pen is centred on its line, so the line is moved in by half its width: at width 4 and a
    // row top of 40, the top line is centred on 42 and covers 40 to 44.
    const qreal half = width / 2.0;
    const QRectF r(cell);
    const qreal top = r.top() + half;
    const qreal bottom = r.bottom() + 1 - half;
    const qreal leftX = r.left() + half;
    const qreal rightX = r.right() + 1 - half;
    // Members inside a group leave out the lines between them, so the group reads as one box. A
    // missing neighbour closes the box at the gap.
    if (g / 16 == p || !groupMemberAt(e, +1)) painter.drawLine(QLineF(r.left(), bottom, r.right() + 1, bottom));
    if (p == 0 || !groupMemberAt(e, -1)) painter.drawLine(QLineF(r.left(), top, r.right() + 1, top));
    if (tick == e.StartT()) painter.drawLine(QLineF(leftX, r.top(), leftX, r.bottom() + 1));
    // endTick is the first tick after the record: one from 10 to 30 gets its left side at tick 10
    // and its right side at 29. A holding record stays open on the right.
    if (!e.isHoldingEffect() && tick == e.endTick() - 1)
        painter.drawLine(QLineF(rightX, r.top(), rightX, r.bottom() + 1));
}

// Looks in the neighbouring row at e's own start tick, and isGroupMember decides whether the
// record found there belongs with e.
bool SequenceGrid::groupMemberAt(const TEffect& e, int rowStep) const {
    const int member = index_.at(e.Device() + rowStep, e.StartT());
    if (member == 0) return false;
    return isGroupMember(e, *sequence_->effect(member), rowStep);
}

void SequenceGrid::paintNameColumn(QPainter& painter, const QRect& area) const {
    const QColor face = palette().color(QPalette::Button);
    painter.setPen(QPen(Qt::black, 1));
    for (int unit = 1; unit <= kUnits; ++unit) {
        const QRect cell = cellRect(unit, 0);
        if (!cell.intersects(area)) continue;
        painter.fillRect(cell, face);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle each way, so it
        // is reduced to keep the outline inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.drawText(QRect(kFixedWidth / 10, cell.top() + kRowHeight / 5, kFixedWidth, kRowHeight),
                         Qt::AlignLeft | Qt::AlignTop, unitNames_[unit]);
    }
}

// The position is in viewport coordinates, as cellAt expects. The cell may be invalid, so hooks
// must check it; with no hook set the event goes no further, and the other mouse handlers do the
// same.
void SequenceGrid::mousePressEvent(QMouseEvent* event) {
    if (onMousePress) onMousePress(*event, cellAt(event->position().toPoint()));
}

void SequenceGrid::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove) onMouseMove(*event, cellAt(event->position().toPoint()));
}

void SequenceGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseRelease) onMouseRelease(*event, cellAt(event->position().toPoint()));
}

// Qt sends this in place of the second press, and a release follows, so onMouseRelease also runs
// after a double click.
void SequenceGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onDoubleClick) onDoubleClick(*event, cellAt(event->position().toPoint()));
}

// The hook comes first, so it can claim keys such as the arrows, which the base class would
// otherwise use for scrolling.
void SequenceGrid::keyPressEvent(QKeyEvent* event) {
    if (onKey && onKey(*event)) return;
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace brv
