#pragma once

#include "remote/remote_command.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brv::remote {

// Where OSC feedback goes: an address and port that asked for it. A
// subscription lasts a minute unless renewed, so that senders that went
// away (or never meant it) do not keep the slots; one address holds a few
// at most.
class OscSubscriptions {
public:
    static constexpr std::int64_t kLifetimeMs = 60'000;
    static constexpr std::int64_t kStatePeriodMs = 1'000;

    struct Subscriber {
        std::string address;
        std::uint16_t port = 0;
        std::int64_t expiresMs = 0;
        std::int64_t stateSentMs = -kStatePeriodMs;
    };

    OscSubscriptions(std::size_t max, std::size_t perAddress) : max_(max), perAddress_(perAddress) {}

    // Adds or renews address:port.
    Outcome subscribe(const std::string& address, std::uint16_t port, std::int64_t nowMs);
    void unsubscribe(const std::string& address, std::uint16_t port);
    // The subscriptions still running (the expired ones are let go).
    const std::vector<Subscriber>& live(std::int64_t nowMs);
    // The subscriptions of that address that may have the whole state sent
    // now (at most once a period each); they count as sent.
    std::vector<Subscriber> takeStateTargets(const std::string& address, std::int64_t nowMs);

private:
    std::size_t max_;
    std::size_t perAddress_;
    std::vector<Subscriber> subscribers_;
};

} // namespace brv::remote
