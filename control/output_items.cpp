#include "control/output_items.h"

namespace brv {

const std::array<TOutputFormat, kOutputFormatCount> kOutputFormats{{
    {"VGA         60Hz       4/3", "VGA", "640  x 480   L"},
    {"SVGA       60Hz      4/3", "SVGA", "800  x 600   L"},
    {"XGA         60Hz       4/3", "XGA", "1024 x 768   L"},
    {"SXGA       60Hz      4/3", "SXGA", "1280 x 1024  L"},
    {"VGA         75Hz       4/3", "VGA", "640  x 480   L"},
    {"SVGA       75Hz      4/3", "SVGA", "800  x 600   L"},
    {"XGA         75Hz       4/3", "XGA", "1024 x 768   L"},
    {"D-ILA       75Hz       4/3", "D-ILA", "1365 x 1024  L"},
    {"D-ILA                     16/9", "D-ILA", "1365 x 768   L"},
    {"HDTV 480p           16/9", "HDTV 480p  16/9", "HDTV\t 480p"},
    {"HDTV 720p           16/9", "HDTV 720p  16/9", "HDTV\t 720p"},
    {nullptr, "HDTV 1080p 16/9", "HDTV  1080p"},
}};

const std::array<const char*, 8> kFollowItems{
    "640  x 480    L", "800  x 600    L", "1024 x 768   L", "1280 x 1024 L",
    "1365 x 1024 L",   "1365 x 768   L",  "HDTV 480p",      "HDTV 720p",
};
const std::array<std::uint32_t, 9> kFollowItemFormat{0, 1, 2, 3, 7, 8, 9, 10, 11};
const std::array<int, kOutputFormatCount> kFormatFollowItem{0, 1, 2, 3, 0, 1, 2, 4, 5, 6, 7, 8};

int internalItemOf(std::uint32_t format) {
    return format < kOutputFormatCount && kOutputFormats[format].internalItem ? static_cast<int>(format) : -1;
}

int followItemOf(std::uint32_t format) {
    if (format >= kOutputFormatCount) return -1;
    const int item = kFormatFollowItem[format];
    return item < static_cast<int>(kFollowItems.size()) ? item : -1;
}

QString formatName(std::uint32_t format, bool follow) {
    if (format >= kOutputFormatCount) return {};
    const TOutputFormat& f = kOutputFormats[format];
    return QString::fromLatin1(follow ? f.followName : f.shortName);
}

const std::array<const char*, 5> kReferenceItems{"Internal Rate", "RGB/YUV 1", "Composite 9", "S. Video  1", "SDI"};
const std::array<std::uint32_t, 5> kReferenceInputs{0, 1, 9, 17, 21};

int referenceItemOf(std::uint32_t input) {
    for (std::size_t i = 0; i < kReferenceInputs.size(); ++i)
        if (kReferenceInputs[i] == input) return static_cast<int>(i);
    return 0;
}

QString actualReferenceName(std::uint32_t input) {
    // The status box spells S-Video with one space.
    static constexpr std::array<const char*, 5> names{"Internal Rate", "RGB/YUV 1", "Composite 9", "S. Video 1", "SDI"};
    return QString::fromLatin1(names[static_cast<std::size_t>(referenceItemOf(input))]);
}

QString referenceFamilyName(std::uint32_t family) {
    static constexpr std::array<const char*, 32> names{
        "no signal",
        "incompatible signal ",
        "NTSC std ",
        "NTSC ",
        "NTSC ",
        "NTSC ",
        "PAL M ",
        "PAL comb ",
        "PAL ",
        "PAL std ",
        "SECAM ",
        "Black and White ",
        "Black and White ",
        "YUV ",
        "YUV ",
        "RGB ",
        "RGB ",
        "VGA1 3501 ",
        "VGA2 4001 ",
        "VGA3 4801 ",
        "PLASMA 42\" ",
        "SVGA ",
        "MAC ",
        "XGA ",
        "PLASMA 50\" ",
        "MAC    21\" ",
        "SXGA ",
        "UXGA ",
        "1080i 50Hz",
        "1080i 60Hz",
        "480p 60Hz",
        "720p 60Hz",
    };
    return family < names.size() ? QString::fromLatin1(names[family]) : QString();
}

namespace {

constexpr TChoiceButton kSyncMainButtons[] = {
    {"Radio_Hv_main", "H && V", 0}, {"Radio_comp_main", "Comp", 1}, {"Radio_sog_main", "SOG", 2}};
constexpr TChoiceButton kSyncPreviewButtons[] = {{"Radio_HV_prev", "H && V", 0}, {"Radio_comp_prev", "Comp", 1}};
constexpr TChoiceButton kScreenButtons[] = {{"Radio_screenquatre_tiers", "screen  4/3", 0},
                                            {"Radio_seize_neuf", "screen 16/9", 1}};
constexpr TChoiceButton kPatternMainButtons[] = {{"Radio_on_main", "ON", 1}, {"Radio_off_main", "OFF", 0}};
constexpr TChoiceButton kPatternPreviewButtons[] = {{"Radio_on_prev", "ON", 1}, {"Radio_off_prev", "OFF", 0}};

// Sync and pattern groups write on mouse-down and colour their caption;
// the screen type writes a change only and colours its buttons.
constexpr TChoiceRule kGroupRule{ChoiceWrite::Press, false, 0, false};
constexpr TChoiceRule kPatternRule{ChoiceWrite::Press, true, 1, false};
constexpr TChoiceRule kScreenRule{ChoiceWrite::ClickIfChanged, true, 0, true};

} // namespace

const TOutputChoiceSpec kOutputSyncMain{Reg::OSYNCM, "Main", kGroupRule, kSyncMainButtons};
const TOutputChoiceSpec kOutputSyncPreview{Reg::OSYNCP, "Preview", kGroupRule, kSyncPreviewButtons};
const TOutputChoiceSpec kScreenType{Reg::OSCREEN, "Type of screen", kScreenRule, kScreenButtons};
const TOutputChoiceSpec kPatternMain{Reg::OPATM, "Main", kPatternRule, kPatternMainButtons};
const TOutputChoiceSpec kPatternPreview{Reg::OPATP, "Preview", kPatternRule, kPatternPreviewButtons};

const std::array<TLevelBarSpec, 3> kLevelBars{{
    {Reg::ADJR, "SBRedLevelGen", "LRedGen", "Red."},
    {Reg::ADJG, "SBGreenLevelGen", "LGreenGen", "Green."},
    {Reg::ADJB, "SBBlueLevelGen", "LBlueGen", "Blue."},
}};

} // namespace brv
