#pragma once

#include "device/command_table.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace brv {

class Tlvx7340r;

// The "Lumivexs State" sheet: one row per unit 1 to 16, 24 pixels apart,
// with the unit's name, its main and preview inputs, freeze toggles that
// set the unit's freeze to their down state, the take field (green while
// the unit takes), the effect's name and a Stop button that releases a
// hold. Rows show the units' reports; only the toggles and Stop write.
class TUnitStatusRows final : public QWidget {
public:
    static constexpr int kUnits = kUnitCount;
    static constexpr int kInputs = kInputCount;
    static constexpr int kRowPitch = 24;

    TUnitStatusRows(const std::array<QString, kInputs>& inputLabels, std::function<Tlvx7340r*(int)> unitLink,
                    QWidget* parent = nullptr);

    void setUnitName(int unit, const QString& name);
    // Shows a report of one of the listened registers.
    void showReport(Reg r, int unit);
    // Every field from the unit's mirror.
    void fill(int unit);
    // The unit's controls follow whether it is usable.
    void setUsable(int unit, bool usable);
    // The Stop buttons are enabled while the unit holds a releasable effect.
    void setStopEnabled(int unit, bool enabled);
    // A unit lost during the show: its name in red until it is back.
    void setLost(int unit, bool lost);
    QString unitName(int unit) const;

    // Stop pressed on a row.
    std::function<void(int unit)> onStop;

    QPushButton* stopButton(int unit) const { return row(unit).stop; }
    QLabel* mainText(int unit) const { return row(unit).main; }
    QLabel* nameText(int unit) const { return row(unit).name; }
    QLabel* takeField(int unit) const { return row(unit).take; }

private:
    struct Row {
        QLabel* name = nullptr;
        QLabel* main = nullptr;
        QToolButton* freezeM = nullptr;
        QLabel* prev = nullptr;
        QToolButton* freezeP = nullptr;
        QLabel* take = nullptr;
        QLabel* effect = nullptr;
        QPushButton* stop = nullptr;
    };
    const std::array<QString, kInputs>& inputLabels_;
    std::function<Tlvx7340r*(int)> unitLink_;
    std::array<Row, kUnits + 1> rows_{};

    const Row& row(int unit) const { return rows_.at(static_cast<std::size_t>(unit)); }
    QString inputLabel(std::uint32_t input) const;
};

} // namespace brv
