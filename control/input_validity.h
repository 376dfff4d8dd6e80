#pragma once

#include "device/unit_limits.h"

#include <cstdint>

namespace brv {

// Whether input n (0 to 21) may be selected, given the first selected unit's
// input sharing s (how many composite inputs give way to S-Video inputs) and
// whether the input is used. Black is always valid; an input outside 0 to 21
// never is.
constexpr bool inputValid(int n, std::uint32_t s, bool used) {
    if (n == 0) return true;
    if (n < 0 || n >= kInputCount) return false;
    bool allowed = true;
    if (n == 9 || n == 10) allowed = s < 4;
    else if (n == 11 || n == 12) allowed = s < 3;
    else if (n == 13 || n == 14) allowed = s < 2;
    else if (n == 15 || n == 16) allowed = s == 0;
    else if (n >= 17 && n <= 20) allowed = s >= static_cast<std::uint32_t>(n - 16);
    return allowed && used;
}

} // namespace brv
