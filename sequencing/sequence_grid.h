#pragma once

#include "device/unit_limits.h"
#include "sequencing/record_index.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QFontMetrics;
class QKeyEvent;
class QMouseEvent;
class QPainter;

namespace brv {

class TEffect;
class TSequence;
class TTimeRuler;

// A cell of the grid: unit 1 to 16 (row unit - 1) and column; column 0 is
// the fixed name column and column c >= 1 shows tick c - 1. A point above or
// below the rows gives unit 0, one left or right of the columns column -1,
// so that a drag that strays off the rows still follows the columns.
struct TGridCell {
    int unit = 0;
    int column = -1;
    std::int64_t tick() const { return column - 1; }
    bool valid() const { return unit >= 1 && column >= 0; }
    bool operator==(const TGridCell&) const = default;
};

// The time grid of a sequence: 16 unit rows of 20 pixels, a fixed column of
// 64 pixels with the unit names, then one 10-pixel column per tick on a navy
// ground, under a ruler of seconds. Each record is drawn in its kind's colour
// with the label of its input over its duration (the input's number, or the
// label shortened, when the label does not fit), framed (white when
// selected, yellow over the rows of a group, aqua otherwise), with a line
// every second.
//
// The grid only draws: it paints the visible cells alone and finds the
// record under a cell through a per-unit index. The editor and the play page
// put their mouse and key rules on the hooks, and may draw over the cells
// (a play line) through paintOverlay.
class SequenceGrid : public QAbstractScrollArea {
public:
    static constexpr int kUnits = kUnitCount;
    static constexpr int kFixedWidth = 64;
    static constexpr int kCellWidth = 10;
    static constexpr int kRowHeight = 20;
    static constexpr int kInputs = kInputCount;

    explicit SequenceGrid(QWidget* parent = nullptr);

    // The sequence shown (not owned; null for none). Call sequenceChanged
    // after any change to its records or length.
    void setSequence(const TSequence* sequence);
    const TSequence* sequence() const { return sequence_; }
    void sequenceChanged();

    void setUnitName(int unit, const QString& name);
    QString unitName(int unit) const;
    void setInputLabels(const std::array<QString, kInputs>& labels);
    QString inputLabel(int input) const;

    // Geometry, in viewport coordinates (scrolling applied). The columns
    // after the fixed one are the sequence's Dur * 10 ticks.
    int tickCount() const;
    int columnCount() const { return tickCount() + 1; }
    TGridCell cellAt(const QPoint& viewportPos) const;
    QRect cellRect(int unit, int column) const;
    // Left edge of tick t's column.
    int tickX(std::int64_t tick) const;
    int firstVisibleTick() const;
    void scrollToTick(std::int64_t tick);

    // The record under a tick of a unit (1-based position, 0 for none); the
    // same answer as TSequence::effectAt.
    int recordAt(int unit, std::int64_t tick) const;
    // The caption the record at a position shows now.
    QString shownCaption(int position) const;
    // What a record does, in words: "Fading to Composite10 (10)", or
    // "Stop Holding"; the kind as the desk names it, the input's whole label.
    QString recordText(const TEffect& e) const;
    // The tool tip of the record at a position: its unit, start and end,
    // then recordText, so a caption shortened to a number can be read whole.
    virtual QString recordToolTip(int position) const;
    // Where a record's caption is drawn: over its own duration, in its row.
    QRect captionRect(const TEffect& e) const;
    TTimeRuler* ruler() const { return ruler_; }
    // The fill of a record's cells: its kind's colour.
    static QColor kindFill(const TEffect& e);

    // Hooks. Mouse events come with the cell under the mouse.
    std::function<void(QMouseEvent&, const TGridCell&)> onMousePress;
    std::function<void(QMouseEvent&, const TGridCell&)> onMouseMove;
    std::function<void(QMouseEvent&, const TGridCell&)> onMouseRelease;
    std::function<void(QMouseEvent&, const TGridCell&)> onDoubleClick;
    // Returns true when it handled the key.
    std::function<bool(QKeyEvent&)> onKey;
    // Drawn after the cells and the name column.
    std::function<void(QPainter&)> paintOverlay;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    const TSequence* sequence_ = nullptr;
    TRecordIndex index_;
    std::array<QString, kUnits + 1> unitNames_;
    std::array<QString, kInputs> inputLabels_;
    TTimeRuler* ruler_ = nullptr;

    void updateScrollRanges();
    void paintCell(QPainter& painter, const QRect& cell, int unit, std::int64_t tick) const;
    void paintCaptions(QPainter& painter, int unit, int firstTick, int lastTick) const;
    QString recordCaption(const TEffect& e, const QFontMetrics& metrics, int width) const;
    void paintFrame(QPainter& painter, const QRect& cell, const TEffect& e, int position, std::int64_t tick) const;
    void paintNameColumn(QPainter& painter, const QRect& area) const;
    // Whether the member of e's group one row away (-1 above, +1 below) is
    // in the sequence; a group with a member missing is framed as single.
    bool groupMemberAt(const TEffect& e, int rowStep) const;
};

} // namespace brv
