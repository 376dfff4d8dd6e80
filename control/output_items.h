#pragma once

#include "control/register_choice.h"
#include "device/command_table.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace brv {

// The output formats 0 to 11 (OFMT): the item of the internal-rate combo
// (none for 1080p), the short name of the status label, and the name shown
// while the output follows an input's rate.
struct TOutputFormat {
    const char* internalItem;
    const char* shortName;
    const char* followName;
};
inline constexpr int kOutputFormatCount = 12;
extern const std::array<TOutputFormat, kOutputFormatCount> kOutputFormats;

// The follow-rate combo: its items, the format each item writes (item 8,
// 1080p, is not in the combo) and the item each format shows as.
extern const std::array<const char*, 8> kFollowItems;
extern const std::array<std::uint32_t, 9> kFollowItemFormat;
extern const std::array<int, kOutputFormatCount> kFormatFollowItem;

// Item of the internal combo, of the follow combo, and the status label's
// name for a format; -1 and an empty name for a format outside 0 to 11.
int internalItemOf(std::uint32_t format);
int followItemOf(std::uint32_t format);
QString formatName(std::uint32_t format, bool follow);

// The output rate reference: the items of "Output Rate:", the input each
// writes, and the name of an actual reference (SCHACT) in the status box.
extern const std::array<const char*, 5> kReferenceItems;
extern const std::array<std::uint32_t, 5> kReferenceInputs;
int referenceItemOf(std::uint32_t input); // item 0 for any input not listed
QString actualReferenceName(std::uint32_t input);

// The long family names of the reference signal (SCHFAM), or an empty text
// for a family above 31.
QString referenceFamilyName(std::uint32_t family);

// The radio groups of the "Output" page.
struct TOutputChoiceSpec {
    Reg reg;
    const char* title; // of the group box
    TChoiceRule rule;
    std::span<const TChoiceButton> buttons;
};
extern const TOutputChoiceSpec kOutputSyncMain;
extern const TOutputChoiceSpec kOutputSyncPreview;
extern const TOutputChoiceSpec kScreenType;
extern const TOutputChoiceSpec kPatternMain;
extern const TOutputChoiceSpec kPatternPreview;

// The RGB output level bars: register, bar and label names, caption.
struct TLevelBarSpec {
    Reg reg;
    const char* bar;
    const char* label;
    const char* caption;
};
extern const std::array<TLevelBarSpec, 3> kLevelBars;

} // namespace brv
