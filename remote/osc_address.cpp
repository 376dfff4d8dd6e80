#include "remote/osc_address.h"

#include "remote/remote_command.h"

#include <lo/lo_lowlevel.h>

namespace brv::remote {

std::vector<std::string> oscAddressesMatching(std::string_view pattern) {
    if (pattern.find_first_of("*?[]{}") == std::string_view::npos) return {std::string(pattern)};
    // The matcher reads a C string: a pattern with a zero byte names nothing.
    if (pattern.find('\0') != std::string_view::npos) return {};
    const std::string p(pattern);
    std::vector<std::string> names;
    for (const CommandSpec& rowSpec : kCommands) names.emplace_back(rowSpec.name);
    for (std::string_view own : {kOscSubscribe, kOscUnsubscribe, kOscState}) names.emplace_back(own);
    std::vector<std::string> matching;
    for (const std::string& name : names) {
        std::string address = std::string(kOscPrefix) + name;
        if (lo_pattern_match(address.c_str(), p.c_str())) matching.push_back(std::move(address));
    }
    return matching;
}

} // namespace brv::remote
