#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brv {

// Where a network serial server listens, in the text form of the port map:
// "tcp://HOST:PORT" (the server passes the bytes through) or
// "rfc2217://HOST:PORT" (Telnet with Com Port Control). HOST is a numeric
// IPv4 address, an IPv6 address in brackets or a host name, which the
// port's connection thread looks up (the window never waits for it).
struct NetAddress {
    enum class Transport { Raw, Rfc2217 };
    Transport transport = Transport::Raw;
    std::string host; // a name or numeric, without brackets
    std::uint16_t port = 0;

    // The text form again.
    std::string text() const;
    bool operator==(const NetAddress&) const = default;
};

// The address in text, with surrounding blanks and a line end allowed;
// nothing when the text is no address of either form.
std::optional<NetAddress> parseNetAddress(std::string_view text);

} // namespace brv
