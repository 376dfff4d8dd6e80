#pragma once

#include "device/unit_limits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brv {

// Register index: the row of the command table, 0 to 157.
enum class Reg : std::uint8_t {
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) name = index,
#include "device/registers.def"
};

inline constexpr std::size_t kRegisterCount = 158;

enum class RegKind : std::uint8_t { Number, Flag };
enum class RegAccess : std::uint8_t { Command, MirrorOnly, ReadOnly };

struct RegisterInfo {
    std::string_view command; // letters of the set command and the query
    std::string_view prefix;  // start of every reply line for the register
    std::string_view name;    // register name (the change event's name)
    std::string_view property;
    RegKind kind;
    RegAccess access;
};

inline constexpr std::array<RegisterInfo, kRegisterCount> kRegisters{{
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) \
    {command, prefix, #name, #property, RegKind::kind, RegAccess::access},
#include "device/registers.def"
}};

constexpr const RegisterInfo& registerInfo(Reg r) { return kRegisters[static_cast<std::size_t>(r)]; }
constexpr std::size_t indexOf(Reg r) { return static_cast<std::size_t>(r); }

// The six registers that the unit keeps per input, addressed through PCHAN.
inline constexpr std::array<Reg, 6> kPerInputRegisters{Reg::PENA,  Reg::PLOAD, Reg::PSOGI,
                                                       Reg::PRGBI, Reg::PISTD, Reg::PEDG};

// Position of r in kPerInputRegisters, or -1.
constexpr int perInputSlot(Reg r) {
    for (std::size_t i = 0; i < kPerInputRegisters.size(); ++i)
        if (kPerInputRegisters[i] == r) return static_cast<int>(i);
    return -1;
}

// Whether a write of r only replaces the register's last value (a preview
// input, the T-bar, a bar, a combo), so that a newer write can stand in for
// one that has not left yet. Actions, addresses and the registers they
// address keep their order.
constexpr bool replacesLastWrite(Reg r) {
    if (perInputSlot(r) >= 0) return false;
    switch (r) {
    case Reg::FRESET:
    case Reg::PCHAN:
    case Reg::IFRZM:
    case Reg::IFRZP:
    case Reg::STOREM:
    case Reg::STOREP:
    case Reg::RECALLM:
    case Reg::RECALLP:
    case Reg::PRESETM:
    case Reg::PRESETP:
    case Reg::ERAPOS:
    case Reg::EFFECT:
    case Reg::CUT:
    case Reg::TAKE:
    case Reg::SEQSEL:
    case Reg::SEQVAL:
    case Reg::SEQCUR:
    case Reg::TAKEEVA:
    case Reg::EDGA:
    case Reg::ADBG:
    case Reg::DDBG:
    case Reg::EFFSEQ:
    case Reg::DEMO: return false;
    default: return registerInfo(r).access == RegAccess::Command;
    }
}

// Wire forms, program to unit.
std::string setCommand(Reg r, std::uint32_t value); // "3c", "140B"
std::string queryCommand(Reg r);                    // "?"
inline constexpr std::string_view kQueryAll = "#\r\n";
inline constexpr std::string_view kStarCommand = "*\r\n";
inline constexpr std::string_view kLineEnd = "\r\n";

// The value a mirror keeps for a report: a flag holds the low 8 bits.
constexpr std::uint32_t storedValue(Reg r, std::uint32_t value) {
    return registerInfo(r).kind == RegKind::Flag ? (value & 0xFFu) : value;
}

} // namespace brv
