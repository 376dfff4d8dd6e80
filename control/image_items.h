#pragma once

#include "control/register_choice.h"
#include "device/command_table.h"

#include <QString>

#include <array>
#include <cstdint>

namespace brv {

// Where an adjustment bar of the image pages sits.
enum class ImageBarPlace : std::uint8_t {
    Video,      // the picture bars of the video group
    Computer,   // the picture bars of the computer group
    Horizontal, // the "Horizontal Adj" box of both groups: the bar exists twice
    Vertical,   // the "Vertical Adj" box of both groups
};

// One adjustment of a channel, main and preview twins in one row. The
// computer group's copy of a position or size bar has "_info" after the name.
struct TImageBarSpec {
    Reg main;
    Reg prev;
    const char* name;         // "brightness_%1"
    const char* caption;      // shown before the value while the units agree
    const char* mixedCaption; // shown alone while they disagree
    bool offset;              // the value shows as value - 128; else unsigned
    ImageBarPlace place;
};
extern const std::array<TImageBarSpec, 10> kImageBars;

// The display text of an adjustment label.
QString imageBarText(const TImageBarSpec& bar, std::uint32_t value, bool agree);

// A radio choice of the image pages, main and preview twins in one row.
struct TImageChoiceSpec {
    Reg main;
    Reg prev;
    TChoiceRule rule;
    std::array<TChoiceButton, 3> buttons;
    int count;
};
// Overscan, aspect ratio, horizontal and vertical smoothing.
extern const TImageChoiceSpec kOverscanChoice;
extern const TImageChoiceSpec kAspectChoice;
extern const TImageChoiceSpec kHSmoothChoice;
extern const TImageChoiceSpec kVSmoothChoice;

// The aspect-ratio captions for a video and for a computer family.
extern const std::array<const char*, 3> kVideoAspectCaptions;
extern const std::array<const char*, 3> kComputerAspectCaptions;

// The processing combo's items (item index = processM).
extern const std::array<const char*, 8> kProcessingItems;

// Input families (IFAMM / IFAMP) by kind.
enum class FamilyKind : std::uint8_t { NoPicture, Video, Computer, Unknown };
constexpr FamilyKind familyKind(std::uint32_t f) {
    if (f <= 1) return FamilyKind::NoPicture;
    if (f <= 16) return FamilyKind::Video;
    if (f <= 31) return FamilyKind::Computer;
    return FamilyKind::Unknown;
}
// NTSC families carry a hue adjustment.
constexpr bool hasHue(std::uint32_t f) { return f >= 2 && f <= 5; }

} // namespace brv
