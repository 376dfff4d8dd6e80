#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brv::remote {

// The server's own OSC messages beside the commands.
inline constexpr std::string_view kOscSubscribe = "subscribe";
inline constexpr std::string_view kOscUnsubscribe = "unsubscribe";
inline constexpr std::string_view kOscState = "state";

// The addresses an OSC address pattern ("/brelvana/{cut,take}",
// "/brelvana/freeze-*") names among the program's own, in the order of the
// command table with the server's messages last. An address without pattern
// characters names itself, known or not, so that it can be answered.
std::vector<std::string> oscAddressesMatching(std::string_view pattern);

} // namespace brv::remote
