#include "sequencing/player/effect_to_unit.h"

#include "device/unit_link.h"

namespace brv {

namespace {

// Mirrors are unsigned 32-bit; a record's value goes to the unit as its
// 32-bit pattern, as the set command would send it.
template <typename Getter, typename Setter>
void writeIfDifferent(Tlvx7340r& link, Getter get, Setter set, std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    if ((link.*get)() != v) (link.*set)(v);
}

} // namespace

void writeEffectToUnit(const TEffect& e, Tlvx7340r& link) {
    using L = Tlvx7340r;
    if (e.EffType() == tEffType::STOP_HOLDING) return;
    writeIfDifferent(link, &L::effect, &L::setEffect, deviceEffectNumber(e.EffType()));
    if (!e.isHoldingEffect()) writeIfDifferent(link, &L::effectDuration, &L::setEffectDuration, e.Dur());
    writeIfDifferent(link, &L::effectAdress, &L::setEffectAdress, e.EFFADR());
    if (e.isShadowEffect()) {
        writeIfDifferent(link, &L::effectVPos, &L::setEffectVPos, e.VPOS());
        writeIfDifferent(link, &L::effectSize, &L::setEffectSize, e.SIZE());
        writeIfDifferent(link, &L::effectHMaskPos, &L::setEffectHMaskPos, e.HMP());
    } else if (e.isPipEffect()) {
        writeIfDifferent(link, &L::effectHPos, &L::setEffectHPos, e.HPOS());
        writeIfDifferent(link, &L::effectVPos, &L::setEffectVPos, e.VPOS());
        writeIfDifferent(link, &L::effectSize, &L::setEffectSize, e.SIZE());
        writeIfDifferent(link, &L::sizehorpip, &L::setSizehorpip, e.HSIZE());
        writeIfDifferent(link, &L::effectHMaskPos, &L::setEffectHMaskPos, e.HMP());
        writeIfDifferent(link, &L::effectVMaskPos, &L::setEffectVMaskPos, e.VMP());
        writeIfDifferent(link, &L::effectHMaskSiz, &L::setEffectHMaskSiz, e.HMS());
        writeIfDifferent(link, &L::effectVMaskSiz, &L::setEffectVMaskSiz, e.VMS());
    }
}

bool writeEffectToUnit(const TEffect& e, const TUnitLinkOf& linkOf) {
    if (e.Device() < 1 || e.Device() > kUnitCount || !linkOf) return false;
    Tlvx7340r* link = linkOf(e.Device());
    if (!link) return false;
    writeEffectToUnit(e, *link);
    return true;
}

} // namespace brv
