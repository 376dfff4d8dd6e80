#pragma once

#include "device/unit_limits.h"

#include <QGroupBox>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;

namespace brv {

// The group "Selected Lumivex" of the "&Settings" tab: the sixteen unit
// boxes CBLumivex1 ... CBLumivex16 and "Select All". Units are numbered 1 to
// 16; every operation ignores other numbers.
class TSelectionPanel final : public QGroupBox {
public:
    static constexpr int kUnits = kUnitCount;

    explicit TSelectionPanel(QWidget* parent = nullptr);

    QCheckBox* box(int unit) const;
    QPushButton* selectAllButton() const { return selectAll_; }

    bool checked(int unit) const;
    bool enabled(int unit) const;
    // Changes the check as the operator's click would: when the state
    // changes, the box's click action runs.
    void setChecked(int unit, bool checked);
    void setBoxEnabled(int unit, bool enabled);
    void setCaption(int unit, const QString& caption);
    bool anyChecked() const;

    // The click action of box `unit`, after its check state changed.
    std::function<void(int unit)> OnBoxClick;

private:
    std::array<QCheckBox*, kUnits + 1> boxes_{};
    QPushButton* selectAll_;

    static bool inRange(int unit) { return unit >= 1 && unit <= kUnits; }
    void runClick(int unit);
};

} // namespace brv
