#pragma once

#include <QString>

#include <functional>

namespace brv {

class Tlvx7340r;

// What the wall pages need to know of units 1 to 16 beyond the selection:
// each unit's own link, whether the configuration has it enabled and
// connected, and its configuration name. The main window answers.
struct TUnitRoster {
    std::function<Tlvx7340r*(int unit)> link;
    std::function<bool(int unit)> usable;
    std::function<QString(int unit)> name;
};

} // namespace brv
