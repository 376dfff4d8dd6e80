#include "remote/connection_slots.h"

#include <algorithm>

namespace brv::remote {

ConnectionSlots::Slot* ConnectionSlots::find(std::uint64_t id) {
    const auto it = std::find_if(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; });
    return it == slots_.end() ? nullptr : &*it;
}

template <typename Pass> std::optional<std::uint64_t> ConnectionSlots::idlest(Pass pass) const {
    const Slot* quietest = nullptr;
    for (const Slot& s : slots_)
        if (pass(s) && (!quietest || s.lastActive < quietest->lastActive)) quietest = &s;
    if (!quietest) return std::nullopt;
    return quietest->id;
}

ConnectionSlots::Admission ConnectionSlots::admit(std::uint64_t id, const std::string& address, bool trusted,
                                                  std::int64_t nowMs) {
    const auto untrusted = [](const Slot& s) { return !s.trusted; };
    const auto fromAddress = [&](const Slot& s) { return !s.trusted && s.address == address; };
    const auto count = [this](auto pass) {
        return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), pass));
    };

    Admission a;
    if (!trusted && count(fromAddress) >= limits_.perAddress)
        a.evicted = idlest(fromAddress); // an address only pushes out its own
    else if (!trusted && count(untrusted) >= limits_.total - limits_.reserved) a.evicted = idlest(untrusted);
    else if (static_cast<int>(slots_.size()) >= limits_.total)
        // Others make room first; a trusted newcomer then takes the quietest.
        a.evicted = idlest(untrusted) ? idlest(untrusted)
                    : trusted         ? idlest([](const Slot&) { return true; })
                                      : std::nullopt;

    const bool full = static_cast<int>(slots_.size()) >= limits_.total ||
                      (!trusted && count(untrusted) >= limits_.total - limits_.reserved);
    if (full && !a.evicted) return a; // every slot is trusted: the newcomer is not
    if (a.evicted) remove(*a.evicted);
    slots_.push_back({id, address, trusted, nowMs});
    a.admitted = true;
    return a;
}

void ConnectionSlots::touch(std::uint64_t id, std::int64_t nowMs) {
    if (Slot* s = find(id)) s->lastActive = nowMs;
}

void ConnectionSlots::trust(std::uint64_t id) {
    if (Slot* s = find(id)) s->trusted = true;
}

std::optional<std::int64_t> ConnectionSlots::lastActive(std::uint64_t id) const {
    for (const Slot& s : slots_)
        if (s.id == id) return s.lastActive;
    return std::nullopt;
}

void ConnectionSlots::remove(std::uint64_t id) {
    std::erase_if(slots_, [id](const Slot& s) { return s.id == id; });
}

} // namespace brv::remote
