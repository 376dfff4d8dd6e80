#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace brv {

// The version registers as the about box and the "Update ?" window show
// them: upper-case hexadecimal of at least four digits (00A3), and the three
// output multiplexer bits of MUXOUT as "1" or "0".
inline QString hexText(std::uint32_t value) { return QStringLiteral("%1").arg(value, 4, 16, QChar(u'0')).toUpper(); }

inline constexpr std::array<std::uint32_t, 3> kMuxoutBits{1, 2, 4}; // MTX, MFX, PFX

inline QString bitText(std::uint32_t value, std::uint32_t bit) {
    return (value & bit) != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace brv
