#pragma once

#include "control/effect_items.h"
#include "control/page_wiring.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QScrollBar;
class QTabWidget;
class QToolButton;

namespace brv {

class Dialogs;
class TEffect;
class TMultiLvx7340r;
class Tlvx7340r;

// The effect panel: four effect keys, each with its effect combo and its
// option sheet, and the Extended key, one radio group. A key click loads
// the key's effect and its parameters into the selected units, which keep
// them until TAKE.
//
// The widget itself is the key panel EffectPanel (keys and combos); the
// "Effects" page with the option sheets (page_option_effect) is a second
// widget, optionsPage(), for the page control of the surface.
class TEffectPanel final : public QWidget {
public:
    static constexpr int kKeys = 4;

    TEffectPanel(TMultiLvx7340r& facade, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TEffectPanel() override;

    // Registers the effect and options report handlers with the window.
    void connectTo(const PageWiring& wiring);

    // Hooks to other pages, empty until those pages exist.
    // Enables the CUT button of the switching desk (a key click does).
    std::function<void()> enableCut;
    // The Extended key's own action (the multi-screen page).
    std::function<void()> OnExtendedClick;
    // Whether a live command must not go out now because a unit's line is
    // busy (the switching desk says so on its alarm line).
    std::function<bool(const QString& command)> refusedForBusyLine;
    // The extended effect prepared for a unit, or null (the multi-screen
    // page); the Extended key's caption compares it with the unit's report.
    std::function<const TEffect*(int unit)> extendedEffectOf;

    // Controls. Keys and items count from 1 and 0 as the operator sees them.
    QWidget* optionsPage() const { return optionsPage_; }
    QTabWidget* pageOptionEffect() const { return pageOptionEffect_; }
    QToolButton* key(int n) const;
    QToolButton* extendedKey() const { return extended_; }
    // The row of five keys as the remote and the shortcuts number them:
    // 1 to 4 the effect keys, 5 the Extended key; else null.
    QToolButton* effectKey(int n) const { return n == kKeys + 1 ? extended_ : key(n); }
    QButtonGroup* keyGroup() const { return keyGroup_; }
    QComboBox* combo(int n) const;
    QWidget* optionSheet(int n) const;
    QWidget* optionGroup(int n, int item) const;
    // Null when the item has no duration bar.
    QScrollBar* durationBar(int n, int item) const;
    QLabel* durationLabel(int n, int item) const;
    // Null when the item's group has no bar for that register.
    QScrollBar* optionBar(int n, int item, Reg r) const;
    QLabel* optionLabel(int n, int item, Reg r) const;
    QToolButton* sizeLink(int n, int item) const;

    int previousEffectItem(int n) const;
    // The key that is down: 1 to 4, 0 for the Extended key.
    int downKey() const;
    const std::vector<QToolButton*>& sizeLinks() const { return sizeLinks_; }

    // Operator actions.
    void SpeedButton_EffetClick(int n);
    void SpeedButton_extendedClick();
    void choix_EffetChange(int n);
    void pipsizeClick(QToolButton* link);
    // The end of a scroll of key N's bar of r in the group of item, as if
    // the operator had moved it: it sends the bar's position to the units.
    void endScroll(int n, int item, Reg r);

    // Sets key N's combo to item and runs its change handling, as the
    // settings file and the demonstration do. An item the combo does not
    // offer leaves the combo as it is (its change handling still runs).
    void setEffectItem(int n, int item);
    // The TAKE display: the five keys are disabled while a take runs. A
    // click that the panel itself runs meanwhile (a duration or combo change
    // of the key that is down) reaches the units when the keys come back.
    void setEffectKeysEnabled(bool enabled);
    // After a unit scan: the click of the key that is down runs again, so
    // that newly found units receive the prepared effect.
    void rerunDownKey();
    // Every display label from its bar.
    void refreshLabels();

    // Facade change handlers.
    void MultiLvxEFFECTchange(Tlvx7340r* sender, int unit);
    void MultiLvxOPTchange(Tlvx7340r* sender, int unit);

private:
    struct OptionBar {
        const TOptionBarSpec* barSpec = nullptr;
        QScrollBar* bar = nullptr;
        QLabel* label = nullptr;
    };
    struct OptionGroup {
        QWidget* widget = nullptr;
        QScrollBar* duration = nullptr;
        QLabel* durationLabel = nullptr;
        std::vector<OptionBar> bars;
        QToolButton* link = nullptr;
    };
    struct Key {
        QToolButton* button = nullptr;
        QComboBox* combo = nullptr;
        QWidget* sheet = nullptr;
        std::array<OptionGroup, kEffectItemCount> groups;
        int previousItem = 0;
    };

    TMultiLvx7340r& facade_;
    Dialogs& dialogs_;
    std::array<Key, kKeys> keys_;
    QToolButton* extended_ = nullptr;
    QButtonGroup* keyGroup_ = nullptr;
    QPointer<QWidget> optionsPage_;
    QTabWidget* pageOptionEffect_ = nullptr;
    std::vector<QToolButton*> sizeLinks_;
    bool keysEnabled_ = true;
    bool clickHeld_ = false;
    int keyBeforePress_ = -1;

    Key* keyAt(int n);
    const Key* keyAt(int n) const;
    const OptionGroup* groupAt(int n, int item) const;
    const OptionBar* barAt(int n, int item, Reg r) const;
    void buildKeys();
    void buildOptionsPage();
    QWidget* buildSheet(int n);
    QWidget* buildGroup(int n, int item);
    QWidget* buildDurationRow(int n, int item, OptionGroup& group);
    void addOptionBar(int n, int item, const TOptionBarSpec& barSpec, OptionGroup& group, QWidget* parent,
                      QGridLayout* grid, int row);
    void clickDownKey();
    void keyClicked(int n);
    void DurationChange(int n, int item);
    void OptionBarScroll(Reg r, QScrollBar* moved);
    void showGroup(int n, int item);
    void addHoldingPop();
    void removeHoldingPop();
    // A read of r and whether the selected units agree on it; with no unit
    // selected the units count as agreeing.
    std::pair<std::uint32_t, bool> agreed(Reg r) const;
};

} // namespace brv
