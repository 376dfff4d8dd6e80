#pragma once

#include <QPoint>
#include <QWidget>

#include <cstdint>

namespace brv {

class TMultiLvx7340r;
enum class Reg : std::uint8_t;

// The soft-edge curve editor PBoxSoftControl: the two control points of the
// selected units' blending curve drawn in a 193 x 193 area, x to the right
// and y upwards in steps of 1/64, joined by a line that runs on to the top
// right corner. The operator drags a point with the left button; every move
// inside the area writes the point's two registers. The registers are the
// truth: each report repaints.
class TCurveEditor final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 193;
    // How near (in pixels, on both axes) the mouse must come to take a point.
    static constexpr int kGrip = 30;

    explicit TCurveEditor(TMultiLvx7340r& facade, QWidget* parent = nullptr);

    // 0 none, 1 point 1, 2 point 2.
    int dragPoint() const { return dragPoint_; }
    // Pixel position of point 1 or 2 from the first selected unit's values.
    QPoint pointPixel(int point) const;

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TMultiLvx7340r& facade_;
    int dragPoint_ = 0;

    // Whether the selected units agree on every register of the list.
    bool agree(std::initializer_list<Reg> regs) const;
    bool nearPoint(int point, QPoint at) const;
};

} // namespace brv
