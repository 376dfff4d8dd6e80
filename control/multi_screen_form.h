#pragma once

#include "device/unit_limits.h"
#include "model/screen_walls.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QScrollArea;

namespace brv {

class Dialogs;
class TScreenGrid;

// The dialog "Multi-Screen": the connected units side by side in unit
// order, which the operator groups into walls with Merge and Split. Each
// unit's place is its wall code, (wall width - 1) * 16 + index in the wall.
// The caller fills the units before showing it and reads the codes after.
class TMultiScreenForm final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kUnits = kUnitCount;
    static constexpr int kColumnWidth = 190;
    static constexpr int kRowHeight = 140;

    explicit TMultiScreenForm(Dialogs& dialogs, QWidget* parent = nullptr);

    // Unit i = 1 to 16, set before showing. A unit without the add-on cannot
    // join a wall.
    void setUnit(int i, bool present, const QString& name, std::int64_t code, bool addon);
    bool present(int i) const { return inRange(i) && units_[static_cast<std::size_t>(i)].present; }
    // The code the unit had, or after OK the one it gets.
    std::int64_t unitCode(int i) const { return inRange(i) ? units_[static_cast<std::size_t>(i)].code : 0; }

    const TScreenWalls& walls() const { return walls_; }
    TScreenGrid* grid() const { return grid_; }
    QPushButton* mergeButton() const { return BMerge_; }
    QPushButton* splitButton() const { return BSplit_; }
    QPushButton* okButton() const { return BOK_; }
    QPushButton* cancelButton() const { return BCancel_; }
    QLabel* errorPanel() const { return ErrorPanel_; }

    // Operator actions on the selected columns.
    void BMergeClick();
    void BSplitClick();
    void BOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Unit {
        bool present = false;
        QString name;
        std::int64_t code = 0;
        bool addon = false;
    };

    Dialogs& dialogs_;
    std::array<Unit, kUnits + 1> units_{}; // index 0 unused
    TScreenWalls walls_;
    std::array<int, kUnits + 1> unitAt_{}; // unit number of position p
    TScreenGrid* grid_ = nullptr;
    QScrollArea* gridArea_ = nullptr;
    QPushButton* BMerge_ = nullptr;
    QPushButton* BSplit_ = nullptr;
    QPushButton* BOK_ = nullptr;
    QPushButton* BCancel_ = nullptr;
    QLabel* ErrorPanel_ = nullptr;

    static bool inRange(int i) { return i >= 1 && i <= kUnits; }
    // Lays the present units out and finds their walls.
    void FormShow();
    void paintCell(QPainter& painter, const QRect& cell, int column, bool selected) const;
};

} // namespace brv
