#pragma once

#include "device/command_table.h"

#include <QString>

#include <array>
#include <span>

namespace brv {

// What an item of an effect combo writes after `effect` and `effectAdress`:
// the duration (or not), then the shadow bars or the picture set (or not).
enum class EffectExtra : std::uint8_t { None, Shadow, Picture };

// One item of the effect combos choix_Effet_1 to choix_Effet_4. The item
// index is the device effect number written to EFFECT.
struct TEffectItem {
    const char* comboText;     // text of the combo item
    const char* captionSuffix; // put after the key number on the key
    const char* group;         // page_option_<group>_N, Scroll_option_<group>_N
    bool duration;             // a duration bar, written first
    EffectExtra extra;
};

inline constexpr int kEffectItemCount = 21; // items 0 to 20
inline constexpr int kHoldingPopItem = 20;  // offered only when the units have the option
extern const std::array<TEffectItem, kEffectItemCount> kEffectItems;

// How an option bar's display label is made from its position.
enum class LabelFormula : std::uint8_t {
    Offset,      // caption + (position - 128)
    HalfPercent, // caption + position div 2 + "%"
    Intensity,   // caption + position * 100 div 255 + "%"
};

// One position, size or mask bar of an option group. The tag is the part
// of the name between "Scroll_option_" and the group ("EFFHPO").
struct TOptionBarSpec {
    Reg reg;
    const char* tag;
    int minimum;
    int maximum;
    int defaultPosition;
    const char* caption;
    LabelFormula formula;
    bool mask; // sits in the "Mask" box
};

// The picture set and the shadow bars, each in the order it is written.
extern const std::array<TOptionBarSpec, 8> kPictureBars;
extern const std::array<TOptionBarSpec, 3> kShadowBars;
std::span<const TOptionBarSpec> optionBarsOf(EffectExtra extra);

// The duration bars: tenths of a second.
inline constexpr int kDurationMin = 5;
inline constexpr int kDurationMax = 250;
inline constexpr int kDurationDefault = 30;
// The "1s", "3s" and "5s" buttons of every duration bar, in that order.
inline constexpr std::array<int, 3> kDurationPresets{10, 30, 50};

// The key caption: the key number, then the item's suffix; any other item
// shows the suffix of Cut.
QString effectKeyCaption(int key, int item);
// "3.0s" for position 30.
QString durationLabelText(int position);
// The display label of a bar of the group of item at position.
QString optionLabelText(const TOptionBarSpec& bar, int item, int position);

// Object names of the controls of key N's group of an item.
QString optionGroupName(int item, int key);                            // page_option_fading_1
QString durationBarName(int item, int key);                            // Scroll_option_fading_1
QString durationLabelName(int item, int key);                          // Label_duree_fading_1
QString optionBarName(const TOptionBarSpec& bar, int item, int key);   // Scroll_option_EFFHPO_pip_1
QString optionLabelName(const TOptionBarSpec& bar, int item, int key); // Label_EFFHPO_pip_1
QString sizeLinkName(int item, int key);                               // SpeedButton_pipsize_pip_1
// The "1s", "3s" or "5s" button (preset 0, 1 or 2) of a duration bar: the
// fading bar of key 1 has p_sec_, t_sec_ and c_sec_fading_1, the Holding POP
// bars Button_duree1s_holding_pop_N and its sisters, and the others are
// Button1 to Button177, three a bar, in the order of the items, then keys.
QString durationButtonName(int item, int key, int preset);

} // namespace brv
