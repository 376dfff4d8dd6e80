#include "model/group_address.h"

#include <array>

namespace brv {

namespace {
constexpr std::array<int, 6> kDecoded{0, 16, 17, 32, 33, 34};
}

int decodeGroupAddress(std::int64_t code) {
    if (code < 0 || code >= static_cast<std::int64_t>(kDecoded.size())) return 0;
    return kDecoded[static_cast<std::size_t>(code)];
}

int encodeGroupAddress(std::int64_t decoded) {
    for (std::size_t code = 1; code < kDecoded.size(); ++code)
        if (kDecoded[code] == decoded) return static_cast<int>(code);
    return 0;
}

} // namespace brv
