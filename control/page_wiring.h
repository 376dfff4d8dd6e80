#pragma once

#include "device/command_table.h"
#include "device/unit_link.h"

#include <functional>

namespace brv {

// What a page of the live surface registers with the main window, which
// holds the facade's single-slot change events and the blink timer
// `clignotant`, and passes each event on to every page that asked for it.
// A page that shows input names registers a refresh with onInputLabels: the
// window runs them all whenever the operator's labels change.
struct PageWiring {
    std::function<void(Reg, TLvxNotifyEvent)> onFacadeChange;
    std::function<void(std::function<void()>)> onBlink;
    std::function<void(std::function<void()>)> onInputLabels = {};
};

} // namespace brv
