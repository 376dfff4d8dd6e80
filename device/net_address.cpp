/*
 * Converts between the text form of a server address and NetAddress. Parsing trims blanks, lets
 * the scheme pick the transport, splits host from port and checks both before returning an
 * address. Only spelling is checked; no name is looked up here.
 */
#include "device/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace brv {

namespace {

constexpr std::string_view kRawScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::uint16_t> portNumber(std::string_view s) {
    // At most five digits keeps n within 99999, so the sum cannot overflow; leading zeros pass,
    // "00080" giving 80.
    if (s.empty() || s.size() > 5) return std::nullopt;
    unsigned n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n < 1 || n > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(n);
}

bool numericHost(const std::string& host, bool v6) {
    unsigned char buf[sizeof(in6_addr)];
    return ::inet_pton(v6 ? AF_INET6 : AF_INET, host.c_str(), buf) == 1;
}

// A host name: dot-separated labels of letters, digits and inner hyphens,
// at most 253 characters, and not digits alone (a mistyped IPv4 address).
bool hostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    bool letter = false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            // A nonzero label means a character came before this dot, so host[i - 1] exists.
            if (label == 0 || host[i - 1] == '-') return false;
            label = 0;
            continue;
        }
        if (!alpha && !digit && c != '-') return false;
        if (c == '-' && label == 0) return false;
        if (++label > 63) return false;
        letter = letter || alpha;
    }
    // No dot follows the last label, so its closing hyphen is caught here.
    return letter && host.back() != '-';
}

} // namespace

std::string NetAddress::text() const {
    // A parsed host holds a colon only when it is IPv6, whose brackets were stripped and must
    // return.
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(transport == Transport::Raw ? kRawScheme : kRfc2217Scheme) + (v6 ? "[" + host + "]" : host) +
           ":" + std::to_string(port);
}

std::optional<NetAddress> parseNetAddress(std::string_view text) {
    text = trimmed(text);
    NetAddress a;
    if (text.starts_with(kRawScheme)) {
        text.remove_prefix(kRawScheme.size());
    } else if (text.starts_with(kRfc2217Scheme)) {
        a.transport = NetAddress::Transport::Rfc2217;
        text.remove_prefix(kRfc2217Scheme.size());
    } else {
        return std::nullopt;
    }
    // The last colon, since IPv6 has its own: "[::1]:4001" splits into "[::1]" and "4001".
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const bool v6 = host.starts_with('[') && host.ends_with(']');
    // One character cannot be both brackets, so size() - 2 never wraps; "[]" leaves an empty host,
    // refused below.
    if (v6) host = host.substr(1, host.size() - 2);
    const auto port = portNumber(text.substr(colon + 1));
    a.host = std::string(host);
    // Brackets admit only IPv6, so "[server]" fails, as does an unbracketed "::1".
    if (!port || a.host.empty() || !(numericHost(a.host, v6) || (!v6 && hostName(a.host)))) return std::nullopt;
    a.port = *port;
    return a;
}

} // namespace brv
