#pragma once

#include <cstdint>

namespace brv {

// A group is two or three units on consecutive unit numbers running the same
// effect as one picture. The stored code EFFADR is 0 (not grouped) or 1 to 5;
// its decoded form is (group size - 1) * 16 + 0-based position in the group:
//   code    0  1   2   3   4   5
//   decoded 0  16  17  32  33  34
// Any other code decodes to 0; any other decoded value encodes to 0.
int decodeGroupAddress(std::int64_t code);
int encodeGroupAddress(std::int64_t decoded);

inline int groupSizeOf(int decoded) { return decoded / 16 + 1; }
inline int groupPositionOf(int decoded) { return decoded % 16; }

} // namespace brv
