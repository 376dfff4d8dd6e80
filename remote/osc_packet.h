#pragma once

#include "remote/remote_command.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brv::remote {

struct OscMessage {
    std::string address;
    std::vector<OscArg> args;
};

// The messages of one OSC datagram: a single message, or a bundle whose
// elements (messages and nested bundles) come out in the order they stand.
// Time tags are not waited for: a bundle runs when it arrives. Elements
// that do not decode are counted and skipped; past the most messages the
// caller takes, the rest is left undecoded.
struct OscPacket {
    std::vector<OscMessage> messages;
    int malformed = 0;
    bool bundle = false;
    bool truncated = false; // more messages stood in it than were taken
};

// Bundles nested deeper than this are counted as malformed.
inline constexpr int kMaxBundleDepth = 8;

OscPacket decodeOscPacket(const std::uint8_t* data, std::size_t size, std::size_t maxMessages = SIZE_MAX);

// The datagram of one message whose arguments are 32-bit integers ('i'),
// strings ('s') or, for any other type, nothing.
std::vector<std::uint8_t> encodeOscMessage(std::string_view address, const std::vector<OscArg>& args);

} // namespace brv::remote
