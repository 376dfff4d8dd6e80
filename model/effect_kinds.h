#pragma once

#include "model/rgb.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brv {

// The kind of an effect record, by ordinal: the value the sequence and
// effect-list files store. Any byte can occur (files are not range-checked);
// values above STOP_HOLDING behave as CUT for the unit and the display.
enum class tEffType : std::uint8_t {
    CUT = 0,
    FADDING = 1,
    TITLE = 2,
    SHADOW_TITLE = 3,
    HOR_WIPE_LR = 4,
    HOR_WIPE_RL = 5,
    HOR_WIPE_TC = 6,
    HOR_WIPE_FC = 7,
    VERT_WIPE_U = 8,
    VERT_WIPE_D = 9,
    VERT_WIPE_TC = 10,
    VERT_WIPE_FC = 11,
    DIAMOND_TC = 12,
    DIAMOND_FC = 13,
    PIP = 14,
    PIP_FADE = 15,
    HOLDING_PIP = 16,
    HOLDING_TITLE = 17,
    HOLDING_SHADOW_TITLE = 18,
    HOLDING_PIP_FADE = 19,
    STOP_HOLDING = 20,
};

inline constexpr int kEffectKindCount = 21;   // ordinals 0 to 20
inline constexpr int kDeviceEffectCount = 21; // device effect numbers 0 to 20

// The number the unit's EFFECT register holds for a kind; 0 for a value
// outside the 21 kinds.
int deviceEffectNumber(tEffType kind);
// The kind of a device effect number; CUT for anything outside 1 to 20.
tEffType kindOfDeviceEffect(std::int64_t number);

// Kind classes (on the kind itself; TEffect has the same on a record).
bool isHoldingKind(tEffType kind); // HOLDING_PIP, HOLDING_TITLE, HOLDING_SHADOW_TITLE, HOLDING_PIP_FADE
bool isPipKind(tEffType kind);     // PIP, PIP_FADE, HOLDING_PIP, HOLDING_PIP_FADE
bool isShadowKind(tEffType kind);  // SHADOW_TITLE, HOLDING_SHADOW_TITLE
bool isDiamondKind(tEffType kind); // DIAMOND_TC, DIAMOND_FC

// True for the device effect numbers of the holding kinds: 3, 5, 17, 19.
bool isHoldingEffectNumber(std::int64_t number);

// One row of the display tables, keyed by device effect number.
struct TEffectKindRow {
    std::string_view selectorText; // item of the edit dialog's kind selector
    std::string_view shortName;    // label of the multi-screen grid
    std::string_view statusName;   // what nameeffect gives; empty for Stop Holding
    TRgb colour;                   // fill of the effect's cells in the sequence grids
};

extern const std::array<TEffectKindRow, kDeviceEffectCount> kEffectKindRows;

// The row of a device effect number; the CUT row for a number outside 0 to 20.
const TEffectKindRow& effectKindRow(std::int64_t number);

// The name of the kind of device effect number 0 to 20 as the desk's effect
// choice writes it ("Horizontal Wipe Left to Right", "Stop Holding"), for
// every text that names a kind where no other wording is fixed; "Cut" for a
// number outside 0 to 20.
std::string_view kindName(std::int64_t number);

// Sets text to the status name of device effect number 0 to 19; any other
// number leaves text as it was.
void nameeffect(std::int64_t number, std::string& text);

// The number sent to a unit while a kind is shown live during editing: the
// titles and pictures go as their holding twins so the picture stays up.
int livePreviewEffectNumber(tEffType kind);

} // namespace brv
