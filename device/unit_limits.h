#pragma once

namespace brv {

// One window drives units 1 to 16, one line each; every unit switches
// inputs 0 (Black) to 21 (SDI).
inline constexpr int kUnitCount = 16;
inline constexpr int kInputCount = 22;

} // namespace brv
