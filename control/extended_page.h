#pragma once

#include "control/page_wiring.h"
#include "control/unit_roster.h"
#include "device/unit_limits.h"
#include "model/effect.h"
#include "model/screen_walls.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace brv {

class Dialogs;
class TMultiLvx7340r;
class TScreenGrid;

// The "Extended" page: the selected units side by side, each with its own
// effect and its own place in a wall of two or three screens, so that one
// transition runs across the wall. The operator merges and splits walls,
// gives the selected screens one of four preset effects, and the Extended
// key of the effect panel loads every unit's own effect and effect address
// into it. The per-unit effects and addresses live here for the whole run.
class TExtendedPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kUnits = kUnitCount;
    static constexpr int kKeys = 4;
    static constexpr int kMaxWall = 3;
    static constexpr int kColumnWidth = 150;
    static constexpr int kRowHeight = 120;
    using InputLabels = std::array<QString, kInputCount>;

    TExtendedPage(TMultiLvx7340r& facade, const TUnitRoster& roster, const InputLabels& labels, Dialogs& dialogs,
                  QWidget* parent = nullptr);

    // Whether the effect panel's Extended key is down (the effect panel).
    std::function<bool()> extendedKeyDown;

    // An edit in the edit-effect dialog, which the window lends: effect is
    // edited in place (it holds the dialog's result afterwards). A live edit
    // drives liveTargets() while the operator edits; softEdge says the
    // screen's unit has the soft-edge option; take is the units' take state.
    struct EffectEditRequest {
        TEffect& effect;
        bool live;
        bool softEdge;
        bool take;
    };
    std::function<void(const EffectEditRequest&)> editEffect;
    // The units a live edit drives: the unit of the current column, or every
    // unit of its wall; none once the Extended key is up.
    std::vector<Tlvx7340r*> liveTargets() const;
    // The unit of the current column, or 0.
    int currentUnit() const;

    // Unit i's own effect and effect address (EFFADR, 0 to 5).
    const TEffect& unitEffect(int i) const;
    int unitEffectAddress(int i) const;
    const TEffect& extendedPreset(int n) const;
    // The screens of the grid, position p = column + 1, and the unit there.
    const TScreenWalls& walls() const { return walls_; }
    int unitAt(int p) const;
    const TEffect& positionEffect(int p) const;

    TScreenGrid* grid() const { return grid_; }
    QPushButton* mergeButton() const { return BMerge_; }
    QPushButton* splitButton() const { return BSplit_; }
    QToolButton* effectKey(int n) const;
    QLabel* errorPanel() const { return ErrorPanel_; }

    // Operator actions.
    void page_extendedShow();
    void BMergeClick();
    void BSplitClick();
    void BExtEffectClick(int n);
    // The Extended key: every selected unit gets its own effect.
    void SpeedButton_extendedClick();
    // Right button on preset key n: the preset in the edit-effect dialog.
    void BExtEffectMouseDown(int n);
    void ScreenDrawGridDblClick(int column);

    // The grid from the selection: after a selection change and on showing.
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMultiLvx7340r& facade_;
    const TUnitRoster& roster_;
    const InputLabels& labels_;
    Dialogs& dialogs_;
    std::array<int, kUnits + 1> unitEffectAddress_{};
    std::array<TEffect, kUnits + 1> unitEffect_;
    std::array<TEffect, kKeys> presets_;
    TScreenWalls walls_;
    std::array<int, kUnits + 1> unitAt_{};
    std::array<QString, kUnits + 1> extName_;
    std::array<TEffect, kUnits + 1> extEffect_;

    TScreenGrid* grid_ = nullptr;
    QScrollArea* gridArea_ = nullptr;
    QPushButton* BMerge_ = nullptr;
    QPushButton* BSplit_ = nullptr;
    std::array<QToolButton*, kKeys> keys_{};
    QLabel* ErrorPanel_ = nullptr;

    bool keyDown() const { return extendedKeyDown && extendedKeyDown(); }
    Tlvx7340r* linkAt(int p) const;
    // Refuses a diamond wipe on a range with a unit that has the soft-edge
    // option, with the warning; true when refused.
    bool refuseDiamond(const TEffect& e, int left, int right);
    // Gives e to position p, or to every position of p's wall.
    void giveEffect(int p, const TEffect& e);
    // The positions' codes and effects back to their units.
    void writeBack();
    // After a change: repaint, and with the Extended key down, load.
    void changed();
    void relabelKeys();
    void paintCell(QPainter& painter, const QRect& cell, int column, bool selected) const;
};

} // namespace brv
