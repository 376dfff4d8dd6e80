#pragma once

#include <QString>

#include <cstdint>

namespace brv {

// An adjustment's display text: the caption followed by value - 128 as a
// signed number, so that the middle of the range shows 0.
inline QString offsetText(const QString& caption, std::uint32_t value) {
    return caption + QString::number(static_cast<std::int64_t>(value) - 128);
}

} // namespace brv
