#include "control/image_items.h"

#include "control/offset_text.h"

namespace brv {

using enum ImageBarPlace;

const std::array<TImageBarSpec, 10> kImageBars{{
    {Reg::BRGTM, Reg::BRGTP, "brightness_%1", "Brightness.", "Brightness.", true, Video},
    {Reg::CONTRM, Reg::CONTRP, "contraste_%1", "Contrast.", "Contrast.", true, Video},
    {Reg::COLORM, Reg::COLORP, "color_%1", "Color.", "Color.", true, Video},
    {Reg::HUEM, Reg::HUEP, "Hue_%1", "Hue.", "Hue.", true, Video},
    {Reg::BLKLVM, Reg::BLKLVP, "black_level_%1", "Black Level.", "Black Level.", true, Computer},
    {Reg::OPTIM, Reg::OPTIP, "optimize_%1", "Optimize.", "Optimize", false, Computer},
    {Reg::HPOSM, Reg::HPOSP, "position_horizontale_%1", "Position.", "Position.", true, Horizontal},
    {Reg::HSIZM, Reg::HSIZP, "size_horizontale_%1", "Size.", "Size.", true, Horizontal},
    {Reg::VPOSM, Reg::VPOSP, "verticale_position_%1", "Position.", "Position.", true, Vertical},
    {Reg::VSIZM, Reg::VSIZP, "verticale_size_%1", "Size.", "Size.", true, Vertical},
}};

QString imageBarText(const TImageBarSpec& bar, std::uint32_t value, bool agree) {
    if (!agree) return QString::fromLatin1(bar.mixedCaption);
    const QString caption = QString::fromLatin1(bar.caption);
    return bar.offset ? offsetText(caption, value) : caption + QString::number(value);
}

const TImageChoiceSpec kOverscanChoice{Reg::OVERM,
                                       Reg::OVERP,
                                       {ChoiceWrite::ClickIfChanged, true, 1, true},
                                       {{{"over_scan_%1", "over   scan", 1}, {"under_scan_%1", "under scan", 0}, {}}},
                                       2};
const TImageChoiceSpec kAspectChoice{
    Reg::IASPM,
    Reg::IASPP,
    {ChoiceWrite::ClickIfChanged, false, 0, true},
    {{{"standard_%1", "4/3 standard", 0}, {"letterbox_%1", "letterbox", 1}, {"anamorphic_%1", "Ws anamorphic", 2}}},
    3};
const TImageChoiceSpec kHSmoothChoice{
    Reg::HSMTM,
    Reg::HSMTP,
    {ChoiceWrite::Press, true, 1, true},
    {{{"yes_Lissage_horizontale_%1_info", "Yes", 1}, {"no_Lissage_horizontale_%1_info", "No", 0}, {}}},
    2};
const TImageChoiceSpec kVSmoothChoice{
    Reg::VSMTM,
    Reg::VSMTP,
    {ChoiceWrite::Press, true, 1, true},
    {{{"yes_Lissage_verticale_%1_info", "Yes", 1}, {"no_Lissage_verticale_%1_info", "No", 0}, {}}},
    2};

const std::array<const char*, 3> kVideoAspectCaptions{"4/3 standard", "letterbox", "Ws anamorphic"};
const std::array<const char*, 3> kComputerAspectCaptions{"4/3", "lettebox", "16/9"};

const std::array<const char*, 8> kProcessingItems{
    "standard processing ", "processing level 1", "processing level 2", "processing level 3 ",
    "processing level 4",   "processing level 5", "processing level 6", "processing level 7",
};

} // namespace brv
