#pragma once

#include "device/unit_limits.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace brv {

class Tlvx7340r;

// The "Update ?" window: the version registers of the sixteen units side by
// side, each read from the unit's own link, so that an operator sees which
// unit differs from the others.
class Tchecksum_lvx final : public QDialog {
public:
    static constexpr int kUnits = kUnitCount;
    static constexpr int kValues = 13;

    // What the window shows of unit n: the name of its configuration row
    // and its link when the row is marked valid and shown connected, else
    // null.
    struct UnitRow {
        QString name;
        const Tlvx7340r* link = nullptr;
    };

    explicit Tchecksum_lvx(QWidget* parent = nullptr);

    // Reads every unit's row and values again; before each showing.
    void refresh(const std::function<UnitRow(int unit)>& rowOf);

    QGroupBox* box(int unit) const;
    QLabel* value(int unit, int k) const; // k = 1 to 13
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QGroupBox*, kUnits> boxes_{};
    std::array<std::array<QLabel*, kValues>, kUnits> labels_{};
    QPushButton* ok_;
};

} // namespace brv
