#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace brv {

class TScreenWalls;

// The one-row grid ScreenDrawGrid of the multi-screen dialog and the
// "Extended" page: one column per screen, side by side as on the wall. The
// operator selects a range of columns with the mouse (press and drag, or a
// shift click) and opens a column with a double click. Columns count from 0;
// column c shows position c + 1 of the walls.
class TScreenGrid final : public QWidget {
    Q_OBJECT

public:
    // How a cell draws itself: cell rectangle, column, whether selected.
    using CellPainter = std::function<void(QPainter&, const QRect&, int column, bool selected)>;

    TScreenGrid(int columnWidth, int rowHeight, CellPainter painter, QWidget* parent = nullptr);

    int columnCount() const { return columns_; }
    // Also clamps the selection into the new count.
    void setColumnCount(int count);
    // The selected range, left <= right; (0, 0) when the grid has columns.
    int selectionLeft() const { return left_; }
    int selectionRight() const { return right_; }
    // The column the operator clicked last.
    int currentColumn() const { return current_; }
    void select(int left, int right);
    QRect cellRect(int column) const;

    std::function<void(int column)> onDoubleClick;

    QSize sizeHint() const override;

    // The black frame of a screen: a box for a screen on its own; a wall's
    // first cell leaves its right side open, the last its left side, middle
    // cells draw only the top and bottom lines, so that a wall reads as one
    // long box.
    enum class WallPart { Single, First, Middle, Last };
    static void drawFrame(QPainter& painter, const QRect& cell, WallPart part);
    // The part position p (1 to 16) plays in its wall.
    static WallPart partOf(const TScreenWalls& walls, int p);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int columnWidth_;
    int rowHeight_;
    CellPainter painter_;
    int columns_ = 0;
    int anchor_ = 0;
    int current_ = 0;
    int left_ = 0;
    int right_ = 0;

    int columnAt(QPoint at) const;
    void extendTo(int column);
};

} // namespace brv
