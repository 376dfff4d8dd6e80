#pragma once

#include "control/page_wiring.h"
#include "device/unit_limits.h"

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;

namespace brv {

class TMultiLvx7340r;

// The "Validation" sheet: per input 1 to 21, whether the selected units let
// that input into a soft-edge wall (the per-input register PEDG), with the
// input's current name beside its box.
class TValidationSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInputs = kInputCount - 1; // inputs 1 to 21; Black has no box
    using InputLabels = std::array<QString, kInputCount>;

    // labels is the window's array of input names, read at every refresh.
    TValidationSheet(TMultiLvx7340r& facade, const InputLabels& labels, QWidget* parent = nullptr);

    void connectTo(const PageWiring& wiring);

    // Input n = 1 to 21, else null.
    QCheckBox* validBox(int n) const;
    QLabel* nameLabel(int n) const;

    // The input names from the labels.
    void applyInputLabels();

    // Operator action: the box of input n was clicked.
    void ValidClick(int n);
    // Report handler.
    void MultiLvxPEDGchange(Tlvx7340r* sender, int unit);

private:
    TMultiLvx7340r& facade_;
    const InputLabels& labels_;
    std::array<QCheckBox*, kInputs + 1> boxes_{}; // index 0 unused
    std::array<QLabel*, kInputs + 1> names_{};
};

} // namespace brv
