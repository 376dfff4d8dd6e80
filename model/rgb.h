#pragma once

#include <cstdint>

namespace brv {

// A colour as red, green and blue, 0 to 255 each; the GUI turns it into its
// toolkit's colour.
struct TRgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(const TRgb&, const TRgb&) = default;
};

} // namespace brv
