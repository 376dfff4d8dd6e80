#include "remote/osc_subscriptions.h"

#include <algorithm>

namespace brv::remote {

Outcome OscSubscriptions::subscribe(const std::string& address, std::uint16_t port, std::int64_t nowMs) {
    live(nowMs);
    const auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                                 [&](const Subscriber& s) { return s.address == address && s.port == port; });
    if (it != subscribers_.end()) {
        it->expiresMs = nowMs + kLifetimeMs;
        return Outcome::done();
    }
    const auto ofAddress = static_cast<std::size_t>(std::count_if(
        subscribers_.begin(), subscribers_.end(), [&](const Subscriber& s) { return s.address == address; }));
    if (ofAddress >= perAddress_) return {429, "too many subscriptions from this address"};
    if (subscribers_.size() >= max_) return Outcome::conflict("too many subscribers");
    subscribers_.push_back({address, port, nowMs + kLifetimeMs});
    return Outcome::done();
}

void OscSubscriptions::unsubscribe(const std::string& address, std::uint16_t port) {
    std::erase_if(subscribers_, [&](const Subscriber& s) { return s.address == address && s.port == port; });
}

const std::vector<OscSubscriptions::Subscriber>& OscSubscriptions::live(std::int64_t nowMs) {
    std::erase_if(subscribers_, [nowMs](const Subscriber& s) { return s.expiresMs <= nowMs; });
    return subscribers_;
}

std::vector<OscSubscriptions::Subscriber> OscSubscriptions::takeStateTargets(const std::string& address,
                                                                             std::int64_t nowMs) {
    std::vector<Subscriber> targets;
    for (Subscriber& s : subscribers_) {
        if (s.address != address || s.expiresMs <= nowMs || nowMs - s.stateSentMs < kStatePeriodMs) continue;
        s.stateSentMs = nowMs;
        targets.push_back(s);
    }
    return targets;
}

} // namespace brv::remote
