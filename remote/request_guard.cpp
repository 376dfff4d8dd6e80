/*
 * Decides from a request's headers, method and path whether it is refused, and reads the token it
 * presents. The checks run in a fixed order (host, origin, method, content type) and the first
 * that fails gives the answer; no value means that none of them objected. Reading the token is a
 * separate step that judges nothing.
 */
#include "remote/request_guard.h"

#include <algorithm>

namespace brv::remote {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isApiCommand(const HttpRequest& request) {
    return request.path.starts_with("/api/") && request.path != "/api/state";
}

} // namespace

// "[::1]:8080" gives "::1" and "Show.local:8080" gives "show.local". An opening bracket that is
// never closed gives an empty host.
std::string hostOfHeader(std::string_view header) {
    std::string host = lower(trim(header));
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        return close == std::string::npos ? std::string() : host.substr(1, close - 1);
    }
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos) host.resize(colon);
    return host;
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3 && !host.ends_with('.') && host.find("..") == std::string_view::npos;
}

std::optional<Refusal> refuseForeignRequest(const HttpRequest& request, const HostPolicy& policy,
                                            std::string_view arrivedAt) {
    const std::string hostHeader = request.header("host");
    if (hostHeader.empty()) return Refusal{400, "the request names no Host"};
    const std::string host = hostOfHeader(hostHeader);
    if (!isLoopbackHost(host) && host != arrivedAt &&
        std::find(policy.hosts.begin(), policy.hosts.end(), host) == policy.hosts.end())
        return Refusal{421, "this server does not answer to that host name"};
    // The panel's own pages come from the address they call (in plain text
    // or over TLS): any other origin is a page of another site.
    const std::string origin = lower(request.header("origin"));
    const std::string own = lower(trim(hostHeader));
    if (!origin.empty() && origin != "http://" + own && origin != "https://" + own)
        return Refusal{403, "requests from other sites' pages are refused"};
    if (request.method == "OPTIONS") return Refusal{403, "requests from other sites' pages are refused"};
    if (request.method == "POST" && isApiCommand(request)) {
        const std::string type = request.header("content-type");
        // Parameters are cut off first, so "application/json; charset=utf-8" is accepted.
        if (lower(trim(std::string_view(type).substr(0, type.find(';')))) != "application/json")
            return Refusal{415, "commands take Content-Type: application/json"};
    }
    return std::nullopt;
}

// The query is read when the header is missing, has no space or names another scheme. The header
// is kept in a local string because auth only views it.
std::string presentedToken(const HttpRequest& request) {
    const std::string header = request.header("authorization");
    const std::string_view auth = trim(header);
    const std::size_t space = auth.find(' ');
    if (space != std::string_view::npos && lower(auth.substr(0, space)) == "bearer")
        return std::string(trim(auth.substr(space + 1)));
    return request.queryValue("token");
}

} // namespace brv::remote
