#include "control/effect_items.h"

namespace brv {

using enum EffectExtra;

const std::array<TEffectItem, kEffectItemCount> kEffectItems{{
    {"Cut", "\r\nCut", "cut", false, None},
    {"Fading ", "\r\nFading", "fading", true, None},
    {"Title", "\r\nTitle", "title", true, None},
    {"Holding Title", "\r\nHolding\r\nTitle", "holding_title", false, None},
    {"Shadow Title", "\r\nShadow\r\nTitle", "shadow_title", true, Shadow},
    {"Holding Shadow Title", "\r\nHolding\r\nShadow Title", "holding_shadow_title", false, Shadow},
    {"Horizontal Wipe Left to Right", "\r\nHor. Wipe\r\nLeft to Right", "hor_wipe_LR", true, None},
    {"Horizontal Wipe Right to Left", "\r\nHor. Wipe\r\nRight to Left", "hor_wipe_RL", true, None},
    {"Horizontal Wipe to Center", "\r\nHor. Wipe\r\nto Center", "hor_wipe_to_center", true, None},
    {"Horizontal Wipe from Center", "\r\nHor. Wipe\r\nfrom Center", "hor_wipe_from_center", true, None},
    {"Vertical Wipe Up", "\r\nVertical Wipe\r\nUp", "ver_wipe_up", true, None},
    {"Vertical Wipe Down", "\r\nVertical Wipe\r\nDown", "ver_wipe_down", true, None},
    {"Vertical Wipe to Center", "\r\nVertical Wipe\r\nto Center", "ver_wipe_to_center", true, None},
    {"Vertical Wipe from Center", "\r\nVertical Wipe\r\nfrom Center", "ver_wipe_from_center", true, None},
    {"Diamond Wipe to Center", "\r\nDiamond Wipe\r\nto Center", "diamond_to_center", true, None},
    {"Diamond Wipe from Center", "\r\nDiamond Wipe\r\nfrom Center", "diamond_from_center", true, None},
    {"PIP", "\r\nPIP", "pip", true, Picture},
    {"Holding PIP", "\r\nHolding PIP", "holding_pip", false, Picture},
    {"PIP Fade", "\r\nPIP Fade", "pip_fade", true, Picture},
    {"Holding PIP Fade", "\r\nHolding\r\nPIP Fade", "holding_pip_fade", false, Picture},
    {"Holding POP", "\r\nHolding POP", "holding_pop", true, Picture},
}};

using enum LabelFormula;

const std::array<TOptionBarSpec, 8> kPictureBars{{
    {Reg::EFFHPO, "EFFHPO", 0, 255, 128, "Horizontal position.", Offset, false},
    {Reg::EFFVPO, "EFFVPO", 0, 255, 128, "Vertical position.", Offset, false},
    {Reg::EFFSIZ, "EFFSIZ", 30, 200, 100, "Vertical Size.", HalfPercent, false},
    {Reg::Efs, "EFFHSIZ", 30, 200, 100, "Horizontal Size", HalfPercent, false},
    {Reg::EFFHMP, "EFFHMP", 0, 255, 128, "Horizontal position.", Offset, true},
    {Reg::EFFVMP, "EFFVMP", 0, 255, 128, "Vertical position.", Offset, true},
    {Reg::EFFHMS, "EFFHMS", 0, 200, 200, "Horizontal size.", HalfPercent, true},
    {Reg::EFFVMS, "EFFVMS", 0, 200, 200, "Vertical size.", HalfPercent, true},
}};

// Size, vertical position and intensity (the mask horizontal position
// register holds the shadow's intensity).
const std::array<TOptionBarSpec, 3> kShadowBars{{
    {Reg::EFFSIZ, "EFFSIZ", 30, 200, 100, "Vertical Size.", HalfPercent, false},
    {Reg::EFFVPO, "EFFVPO", 0, 255, 128, "Vertical position.", Offset, false},
    {Reg::EFFHMP, "EFFHMP", 0, 255, 128, "Intensity ", Intensity, false},
}};

std::span<const TOptionBarSpec> optionBarsOf(EffectExtra extra) {
    switch (extra) {
    case Shadow: return kShadowBars;
    case Picture: return kPictureBars;
    case None: break;
    }
    return {};
}

QString effectKeyCaption(int key, int item) {
    const char* suffix = item >= 0 && item < kEffectItemCount
                             ? kEffectItems[static_cast<std::size_t>(item)].captionSuffix
                             : kEffectItems[0].captionSuffix;
    return QString::number(key) + QString::fromLatin1(suffix);
}

QString durationLabelText(int position) { return QString::number(position / 10.0, 'f', 1) + QStringLiteral("s"); }

QString optionLabelText(const TOptionBarSpec& bar, int item, int position) {
    QString caption = QString::fromLatin1(bar.caption);
    // The Holding POP groups spell their horizontal size with a space.
    if (bar.reg == Reg::Efs && item == kHoldingPopItem) caption += u' ';
    switch (bar.formula) {
    case Offset: return caption + QString::number(position - 128);
    case HalfPercent: return caption + QString::number(position / 2) + u'%';
    case Intensity: return caption + QString::number(position * 100 / 255) + u'%';
    }
    return caption;
}

namespace {

QString groupPart(int item, int key) {
    return QString::fromLatin1(kEffectItems[static_cast<std::size_t>(item)].group) + u'_' + QString::number(key);
}

// The number of the first numbered duration button of a bar, or 0 for the
// bars whose buttons have names of their own.
int firstNumberedButton(int item, int key) {
    if (item == kHoldingPopItem || (item == 1 && key == 1)) return 0;
    int bars = 0;
    for (int i = 0; i < item; ++i)
        if (kEffectItems[static_cast<std::size_t>(i)].duration) bars += 4;
    bars += key - 1;
    return 3 * (bars - 1) + 1; // the fading bar of key 1 comes first and is not numbered
}

} // namespace

QString optionGroupName(int item, int key) { return QStringLiteral("page_option_") + groupPart(item, key); }
QString durationBarName(int item, int key) { return QStringLiteral("Scroll_option_") + groupPart(item, key); }
QString durationLabelName(int item, int key) { return QStringLiteral("Label_duree_") + groupPart(item, key); }

QString optionBarName(const TOptionBarSpec& bar, int item, int key) {
    return QStringLiteral("Scroll_option_") + QString::fromLatin1(bar.tag) + u'_' + groupPart(item, key);
}

QString optionLabelName(const TOptionBarSpec& bar, int item, int key) {
    return QStringLiteral("Label_") + QString::fromLatin1(bar.tag) + u'_' + groupPart(item, key);
}

QString sizeLinkName(int item, int key) { return QStringLiteral("SpeedButton_pipsize_") + groupPart(item, key); }

QString durationButtonName(int item, int key, int preset) {
    static constexpr std::array<const char*, 3> seconds{"1", "3", "5"};
    static constexpr std::array<const char*, 3> fadingPrefix{"p", "t", "c"};
    const auto p = static_cast<std::size_t>(preset);
    if (item == kHoldingPopItem)
        return QStringLiteral("Button_duree") + QString::fromLatin1(seconds[p]) + QStringLiteral("s_") +
               groupPart(item, key);
    if (item == 1 && key == 1) return QString::fromLatin1(fadingPrefix[p]) + QStringLiteral("_sec_fading_1");
    return QStringLiteral("Button") + QString::number(firstNumberedButton(item, key) + preset);
}

} // namespace brv
