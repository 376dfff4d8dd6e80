#include "model/effect_kinds.h"

namespace brv {

namespace {

// Device effect number of each kind, by ordinal.
constexpr std::array<std::uint8_t, kEffectKindCount> kDeviceNumberOfKind{0,  1,  2,  4,  6,  7,  8, 9, 10, 11, 12,
                                                                         13, 14, 15, 16, 18, 17, 3, 5, 19, 20};

constexpr bool isKind(tEffType kind) { return static_cast<int>(kind) < kEffectKindCount; }

} // namespace

const std::array<TEffectKindRow, kDeviceEffectCount> kEffectKindRows{{
    {"Cut", "Cut", "Cut", {255, 0, 255}},
    {"Fading", "Fading", "Fading", {255, 0, 0}},
    {"Title", "Title", "Title", {0, 128, 0}},
    {"Holding Title", "H. Title", "H. Title", {0, 128, 0}},
    {"Shadow Title", "Sh. Title", "Shadow Title", {0, 128, 128}},
    {"Holding Shadow Title", "H. Sh. Title", "H. Shadow Title", {0, 128, 128}},
    {"Horizontal Wipe LR", "Hor. Wipe LR", "Hor. Wipe L. To R.", {128, 0, 128}},
    {"Horizontal Wipe RL", "Hor. Wipe RL", "Hor. Wipe R. To L.", {128, 0, 128}},
    {"Horizontal Wipe TC", "Hor. Wipe TC", "Hor. Wipe To C.", {192, 192, 192}},
    {"Horizontal Wipe FC", "Hor. Wipe FC", "Hor. Wipe From C.", {192, 192, 192}},
    {"Vertical Wipe U", "Ver. Wipe Up", "Vert. Wipe Up", {128, 128, 0}},
    {"Vertical Wipe D", "Ver. Wipe Dn", "Vert. Wipe Down", {128, 128, 0}},
    {"Vertical Wipe TC", "Ver. Wipe TC", "Vert. Wipe To C.", {192, 192, 192}},
    {"Vertical Wipe FC", "Ver. Wipe FC", "Vert. Wipe From C.", {192, 192, 192}},
    {"Diamond TC", "Diamond TC", "Diamond To C.", {0, 255, 0}},
    {"Diamond FC", "Diamond FC", "Diamond From C.", {0, 255, 0}},
    {"PIP", "PIP", "PIP", {0, 0, 255}},
    {"Holding PIP", "H. PIP", "H. PIP", {0, 0, 255}},
    {"PIP Fade", "PIP Fade", "PIP Fade", {176, 128, 0}},
    {"Holding PIP Fade", "H. PIP Fade", "H. PIP Fade", {176, 128, 0}},
    {"Stop Holding", "Stop Holding", "", {176, 128, 176}},
}};

// The kind's name wherever no fixed text is asked for, as the desk's effect
// choice writes it, so that one effect reads the same on every page.
constexpr std::array<std::string_view, kDeviceEffectCount> kKindNames{
    "Cut",
    "Fading",
    "Title",
    "Holding Title",
    "Shadow Title",
    "Holding Shadow Title",
    "Horizontal Wipe Left to Right",
    "Horizontal Wipe Right to Left",
    "Horizontal Wipe to Center",
    "Horizontal Wipe from Center",
    "Vertical Wipe Up",
    "Vertical Wipe Down",
    "Vertical Wipe to Center",
    "Vertical Wipe from Center",
    "Diamond Wipe to Center",
    "Diamond Wipe from Center",
    "PIP",
    "Holding PIP",
    "PIP Fade",
    "Holding PIP Fade",
    "Stop Holding",
};

int deviceEffectNumber(tEffType kind) { return isKind(kind) ? kDeviceNumberOfKind[static_cast<std::size_t>(kind)] : 0; }

tEffType kindOfDeviceEffect(std::int64_t number) {
    if (number < 1 || number >= kDeviceEffectCount) return tEffType::CUT;
    for (int k = 0; k < kEffectKindCount; ++k)
        if (kDeviceNumberOfKind[static_cast<std::size_t>(k)] == number) return static_cast<tEffType>(k);
    return tEffType::CUT;
}

bool isHoldingKind(tEffType kind) {
    return kind == tEffType::HOLDING_PIP || kind == tEffType::HOLDING_TITLE || kind == tEffType::HOLDING_SHADOW_TITLE ||
           kind == tEffType::HOLDING_PIP_FADE;
}

bool isPipKind(tEffType kind) {
    return kind == tEffType::PIP || kind == tEffType::PIP_FADE || kind == tEffType::HOLDING_PIP ||
           kind == tEffType::HOLDING_PIP_FADE;
}

bool isShadowKind(tEffType kind) { return kind == tEffType::SHADOW_TITLE || kind == tEffType::HOLDING_SHADOW_TITLE; }

bool isDiamondKind(tEffType kind) { return kind == tEffType::DIAMOND_TC || kind == tEffType::DIAMOND_FC; }

bool isHoldingEffectNumber(std::int64_t number) { return number == 3 || number == 5 || number == 17 || number == 19; }

const TEffectKindRow& effectKindRow(std::int64_t number) {
    if (number < 0 || number >= kDeviceEffectCount) return kEffectKindRows[0];
    return kEffectKindRows[static_cast<std::size_t>(number)];
}

std::string_view kindName(std::int64_t number) {
    if (number < 0 || number >= kDeviceEffectCount) return kKindNames[0];
    return kKindNames[static_cast<std::size_t>(number)];
}

void nameeffect(std::int64_t number, std::string& text) {
    if (number < 0 || number > 19) return;
    text = kEffectKindRows[static_cast<std::size_t>(number)].statusName;
}

int livePreviewEffectNumber(tEffType kind) {
    switch (kind) {
    case tEffType::TITLE: return deviceEffectNumber(tEffType::HOLDING_TITLE);
    case tEffType::SHADOW_TITLE: return deviceEffectNumber(tEffType::HOLDING_SHADOW_TITLE);
    case tEffType::PIP: return deviceEffectNumber(tEffType::HOLDING_PIP);
    case tEffType::PIP_FADE: return deviceEffectNumber(tEffType::HOLDING_PIP_FADE);
    default: return deviceEffectNumber(kind);
    }
}

} // namespace brv
