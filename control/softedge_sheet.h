#pragma once

#include "control/page_wiring.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <utility>

class QCheckBox;
class QLabel;
class QScrollBar;
class QSpinBox;

namespace brv {

class TCurveEditor;
class TMultiLvx7340r;

// The "Softedge" sheet: how the selected units blend their edge into the
// neighbouring screen of a wall. Soft edge on or off, a covering test
// pattern and its size, the cut-out of the main and preview images, and the
// blending curve, picked from the preset curves, dragged on the curve editor
// or stepped point by point. Every write goes through the facade; every
// display follows the units' reports.
class TSoftEdgeSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCutOuts = 4;
    static constexpr int kPointValues = 4;

    explicit TSoftEdgeSheet(TMultiLvx7340r& facade, QWidget* parent = nullptr);

    void connectTo(const PageWiring& wiring);

    QCheckBox* enableBox() const { return CBEnableSe_; }
    QCheckBox* coveringBox() const { return CBCoveringPat_; }
    QScrollBar* coveringBar() const { return ScrollBar1_; }
    QLabel* coveringLabel() const { return LCoveringSize_; }
    QScrollBar* curvesBar() const { return SBSeCurves_; }
    QLabel* curvesLabel() const { return LSECurves_; }
    TCurveEditor* curveEditor() const { return editor_; }
    // Cut-out bar k (0 main position, 1 main size, 2 preview position,
    // 3 preview size), its value label and its caption label.
    QScrollBar* cutOutBar(int k) const;
    QLabel* cutOutValue(int k) const;
    QLabel* cutOutCaption(int k) const;
    // Control point values, k: 0 point 1 x, 1 point 1 y, 2 point 2 x, 3 point 2 y.
    QSpinBox* pointStepper(int k) const;

    // Operator actions.
    void CBEnableSeClick();
    void SBSeCurvesScroll(int curve);

    // Report handlers.
    void MultiLvxEDGTchange();
    void MultiLvxEDGSchange();
    void MultiLvxCutOutChange(int k);
    void MultiLvxPointChange(int k);

private:
    struct CutOut {
        QScrollBar* bar = nullptr;
        QLabel* value = nullptr;
        QLabel* caption = nullptr;
    };

    TMultiLvx7340r& facade_;
    QCheckBox* CBEnableSe_ = nullptr;
    QCheckBox* CBCoveringPat_ = nullptr;
    QScrollBar* ScrollBar1_ = nullptr;
    QLabel* LCoveringSize_ = nullptr;
    QScrollBar* SBSeCurves_ = nullptr;
    QLabel* LSECurves_ = nullptr;
    TCurveEditor* editor_ = nullptr;
    std::array<CutOut, kCutOuts> cutOuts_{};
    std::array<QSpinBox*, kPointValues> steppers_{};

    QWidget* buildBlendingControls();
    QWidget* buildCurveControls();
    // The register's value at the first selected unit, and whether the
    // selected units agree on it (with none selected they do).
    std::pair<std::uint32_t, bool> agreed(Reg r) const;
    // Whether step k may take value v (the points stay in order, inside the
    // area's 1 to 63).
    bool pointAccepts(int k, int v) const;
    void stepPoint(int k, int v);
    void identifyCurve();
};

} // namespace brv
