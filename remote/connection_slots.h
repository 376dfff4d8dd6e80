#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brv::remote {

// Which connections the HTTP server holds when more arrive than it keeps.
// A new connection is never refused while an older one idles: the one that
// has been quiet longest makes room. Connections from this machine and those
// that presented the token are trusted: the others share what the reserved
// slots leave, each address at most perAddress of them, and never push a
// trusted connection out.
class ConnectionSlots {
public:
    struct Limits {
        int total = 64;
        int reserved = 16;  // kept for trusted connections
        int perAddress = 8; // untrusted connections from one address
    };
    struct Admission {
        bool admitted = false;
        std::optional<std::uint64_t> evicted; // to be closed to make room
    };

    explicit ConnectionSlots(Limits limits) : limits_(limits) {}

    Admission admit(std::uint64_t id, const std::string& address, bool trusted, std::int64_t nowMs);
    void touch(std::uint64_t id, std::int64_t nowMs);
    void trust(std::uint64_t id);
    void remove(std::uint64_t id);
    // When the connection was last heard from (admitted or touched).
    std::optional<std::int64_t> lastActive(std::uint64_t id) const;
    std::size_t size() const { return slots_.size(); }

private:
    struct Slot {
        std::uint64_t id;
        std::string address;
        bool trusted;
        std::int64_t lastActive;
    };
    Limits limits_;
    std::vector<Slot> slots_;

    Slot* find(std::uint64_t id);
    // The quietest slot among those that pass, or nothing.
    template <typename Pass> std::optional<std::uint64_t> idlest(Pass pass) const;
};

} // namespace brv::remote
