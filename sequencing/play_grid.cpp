#include "sequencing/play_grid.h"

#include "model/sequence.h"
#include "sequencing/edit_effect_form.h"
#include "sequencing/group_member.h"
#include "ui/readable_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace brv {

TPlayGrid::TPlayGrid(TEditEffectForm& editForm, const std::array<QString, kInputs>& inputLabels, QWidget* parent)
    : SequenceGrid(parent), editForm_(editForm), inputLabels_(inputLabels) {
    setObjectName(QStringLiteral("DrawGridSeqPlay"));
    empty_.setDur(kEmptySeconds);
    setSequence(&empty_);
    viewport()->setMouseTracking(true);
    onMousePress = [this](QMouseEvent& event, const TGridCell& cell) {
        if (!loaded_ || event.button() != Qt::LeftButton || !cell.valid()) return;
        loaded_->clearSelection();
        selectGroupOf(*loaded_, recordAt(cell.unit, cell.tick()));
        viewport()->update();
    };
    onMouseMove = [this](QMouseEvent&, const TGridCell& cell) {
        const int record = loaded_ && cell.valid() ? recordAt(cell.unit, cell.tick()) : 0;
        viewport()->setCursor(record != 0 ? Qt::WhatsThisCursor : Qt::ArrowCursor);
    };
    onDoubleClick = [this](QMouseEvent&, const TGridCell&) { showFirstSelected(); };
    paintOverlay = [this](QPainter& painter) {
        if (!loaded_) return;
        paintSkipped(painter);
        painter.fillRect(QRect(tickX(playTime_), 0, 2, kUnits * kRowHeight), Qt::white);
    };
}

void TPlayGrid::setLoaded(TSequence* sequence) {
    loaded_ = sequence;
    skipped_.clear();
    setSequence(sequence ? sequence : &empty_);
    playTime_ = 0;
    scrollToTick(0);
    viewport()->update();
}

void TPlayGrid::markSkipped(int position, bool skipped) {
    if (!loaded_ || !loaded_->effect(position)) return;
    if (skipped ? skipped_.insert(position).second : skipped_.erase(position) != 0) viewport()->update();
}

QString TPlayGrid::recordToolTip(int position) const {
    const QString text = SequenceGrid::recordToolTip(position);
    return skipped(position) ? text + QStringLiteral("\nSkipped: its input was already on main") : text;
}

void TPlayGrid::paintSkipped(QPainter& painter) const {
    // Hatched in the caption's colour over the record's own duration.
    painter.save();
    painter.setClipRect(QRect(kFixedWidth, 0, viewport()->width() - kFixedWidth, kUnits * kRowHeight));
    for (int position : skipped_) {
        const TEffect& e = *loaded_->effect(position);
        const QRect caption = captionRect(e);
        const QRect span(caption.left() - kCellWidth / 4, caption.top() - kRowHeight / 6,
                         caption.width() + kCellWidth / 4 + 2, kRowHeight);
        painter.fillRect(span.adjusted(2, 2, -2, -2), QBrush(textColourOn(kindFill(e)), Qt::BDiagPattern));
    }
    painter.restore();
}

int TPlayGrid::visibleColumns() const { return std::max(1, (viewport()->width() - kFixedWidth) / kCellWidth); }

void TPlayGrid::setPlayTime(std::int64_t tick) {
    if (tick == playTime_) return;
    playTime_ = tick;
    follow();
    viewport()->update();
}

void TPlayGrid::follow() {
    const std::int64_t first = firstVisibleTick();
    const int visible = visibleColumns();
    std::int64_t wanted = first;
    if (playTime_ >= first + visible) wanted = playTime_ - kLeadColumns;
    else if (playTime_ < first) wanted = playTime_ - visible + kLeadColumns;
    wanted = std::clamp<std::int64_t>(wanted, 0, std::max<std::int64_t>(0, tickCount() - visible));
    if (wanted != first) scrollToTick(wanted);
}

void TPlayGrid::showFirstSelected() {
    if (!loaded_ || loaded_->SelectionList().empty()) return;
    editForm_.result().Assign(*loaded_->SelectionList().front());
    editForm_.setMode(tMode::VIEW);
    editForm_.setInputLabels(inputLabels_);
    editForm_.exec();
}

} // namespace brv
