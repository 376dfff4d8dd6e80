#pragma once

#include "model/sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace brv::test {

// One record of a test sequence, by the fields the player looks at.
struct Rec {
    int unit;
    tEffType kind;
    int input;
    int start;
    int dur;
};

// A sequence of `seconds` with these records, in this order.
inline std::unique_ptr<TSequence> makeSequence(int seconds, const std::vector<Rec>& records,
                                               const std::string& name = "S") {
    auto s = std::make_unique<TSequence>();
    s->setName(name);
    s->setSeqFileName("/shows/" + name + ".seq");
    s->setDur(seconds);
    for (const Rec& r : records) {
        auto e = std::make_unique<TEffect>();
        e->setDevice(r.unit);
        e->setEffType(r.kind);
        e->setPrevC(r.input);
        e->setStartT(r.start);
        e->setDur(r.dur);
        s->addEffect(std::move(e));
    }
    return s;
}

} // namespace brv::test
