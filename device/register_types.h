#pragma once

#include <cstdint>

// Value types of the named register accessors, chosen by the kind column of
// registers.def: BRV_VALUE_TYPE(Number) is std::uint32_t, (Flag) is bool.
#define BRV_VALUE_TYPE_Number std::uint32_t
#define BRV_VALUE_TYPE_Flag bool
#define BRV_VALUE_TYPE(kind) BRV_VALUE_TYPE_##kind
