#pragma once

#include "model/effect.h"

#include <memory>

namespace brv::test {

// A record of a kind on a unit, from a start, for a number of ticks.
inline std::unique_ptr<TEffect> makeRecord(int unit, int start, int dur, tEffType kind = tEffType::FADDING,
                                           int effadr = 0) {
    auto e = std::make_unique<TEffect>();
    e->setDevice(unit);
    e->setStartT(start);
    e->setDur(dur);
    e->setEffType(kind);
    e->setEFFADR(effadr);
    return e;
}

} // namespace brv::test
