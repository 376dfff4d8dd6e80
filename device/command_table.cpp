#include "device/command_table.h"

namespace brv {

std::string setCommand(Reg r, std::uint32_t value) {
    std::string s = std::to_string(value);
    s += registerInfo(r).command;
    return s;
}

std::string queryCommand(Reg r) { return std::string(registerInfo(r).command); }

} // namespace brv
