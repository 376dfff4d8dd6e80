#pragma once

#include "control/page_wiring.h"
#include "device/command_table.h"
#include "device/unit_link.h"

#include <array>
#include <vector>

namespace brv {

class TMultiLvx7340r;

// The facade's change events have one slot each. The fan-out takes all 158
// of them and passes every event to each handler registered for its
// register, in order of registration; the main window composes its pages on
// it, and the pages' tests run on the same one.
class TFacadeFanOut {
public:
    explicit TFacadeFanOut(TMultiLvx7340r& facade);
    TFacadeFanOut(const TFacadeFanOut&) = delete;
    TFacadeFanOut& operator=(const TFacadeFanOut&) = delete;

    void onFacadeChange(Reg r, TLvxNotifyEvent handler);

private:
    std::array<std::vector<TLvxNotifyEvent>, kRegisterCount> handlers_;
};

} // namespace brv
