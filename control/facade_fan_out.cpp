#include "control/facade_fan_out.h"

#include "device/unit_facade.h"

namespace brv {

TFacadeFanOut::TFacadeFanOut(TMultiLvx7340r& facade) {
    for (std::size_t r = 0; r < kRegisterCount; ++r)
        facade.changeEvent(static_cast<Reg>(r)) = [this, r](Tlvx7340r* sender, int unit) {
            // By index, and each handler copied before it runs: a handler
            // may register another one meanwhile.
            const auto& handlers = handlers_[r];
            for (std::size_t i = 0; i < handlers.size(); ++i) {
                const TLvxNotifyEvent handler = handlers[i];
                handler(sender, unit);
            }
        };
}

void TFacadeFanOut::onFacadeChange(Reg r, TLvxNotifyEvent handler) {
    handlers_[indexOf(r)].push_back(std::move(handler));
}

} // namespace brv
