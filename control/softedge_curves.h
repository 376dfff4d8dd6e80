#pragma once

#include <array>
#include <cstdint>

namespace brv {

// A soft-edge blending curve: two control points, x and y in steps of 1/64
// (registers edgcoeff1, edglevel1, edgcoeff2, edglevel2).
struct TSoftEdgeCurve {
    std::uint32_t coeff1;
    std::uint32_t level1;
    std::uint32_t coeff2;
    std::uint32_t level2;
    bool operator==(const TSoftEdgeCurve&) const = default;
};

inline constexpr int kSoftEdgeCurveCount = 64;

// The preset curves the operator picks by number, 1 to 64 (index n - 1).
extern const std::array<TSoftEdgeCurve, kSoftEdgeCurveCount> kSoftEdgeCurves;

// The number (1 to 64) of the preset equal to c, or 0 when none is.
int softEdgeCurveNumber(const TSoftEdgeCurve& c);

} // namespace brv
