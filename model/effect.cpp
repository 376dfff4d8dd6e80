#include "model/effect.h"

#include <typeinfo>

namespace brv {

void TEffect::Assign(const TPersistent& source) {
    const auto& s = dynamic_cast<const TEffect&>(source);
    FDevice = s.FDevice;
    FEffType = s.FEffType;
    FPrevC = s.FPrevC;
    FStartT = s.FStartT;
    FDur = s.FDur;
    FHPOS = s.FHPOS;
    FVPOS = s.FVPOS;
    FSIZE = s.FSIZE;
    FHSIZE = s.FHSIZE;
    FHMP = s.FHMP;
    FVMP = s.FVMP;
    FHMS = s.FHMS;
    FVMS = s.FVMS;
    FEFFADR = s.FEFFADR;
}

bool TEffect::covers(std::int64_t tick) const {
    if (tick < FStartT) return false;
    return isHoldingEffect() || tick < endTick();
}

TRgb kindColor(const TEffect& e) { return effectKindRow(deviceEffectNumber(e.EffType())).colour; }

std::string_view kindShortName(const TEffect& e) { return effectKindRow(deviceEffectNumber(e.EffType())).shortName; }

std::string_view kindName(const TEffect& e) { return kindName(deviceEffectNumber(e.EffType())); }

} // namespace brv
