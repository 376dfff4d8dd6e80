#pragma once

#include "sequencing/player/sequence_player.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace brv {

// Where the show is on the timecode while it plays on the player's own
// clock, for the devices that follow it: the loaded sequence's start time
// plus its play time, run on since its last tick's deadline. Nothing while
// it does not play or follows timecode itself.
inline std::optional<std::int64_t> showTimecodeUs(const TSequencePlayer& player, std::int64_t startUs,
                                                  std::int64_t nowMs) {
    if (!player.playing() || player.chasing() || !player.sequence()) return std::nullopt;
    const std::int64_t ticks = player.playTime() > 0 ? player.playTime() - 1 : 0;
    const std::int64_t since = player.playTime() > 0 ? nowMs - player.clock().deadlineMs() : 0;
    return startUs + ticks * TPlayClock::kTickMs * 1000 + std::max<std::int64_t>(since, 0) * 1000;
}

} // namespace brv
