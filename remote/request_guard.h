#pragma once

#include "remote/http_request.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brv::remote {

// The names a request may address the server by, besides the loopback
// names and addresses and the address its connection came in on: the names
// the operator listed. Small letters, without port or brackets.
struct HostPolicy {
    std::vector<std::string> hosts;
};

struct Refusal {
    int status;
    std::string message;
};

// The checks that keep web pages away from the show, run before anything
// else: a page the operator opens in a browser on this machine (or on the
// show network) can make the browser send requests here, but it cannot
// choose the Host it names (a DNS name rebound to this address is not in
// the list), it cannot hide its Origin, and it cannot send JSON without a
// preflight, which is refused. No answer carries CORS headers, so a
// foreign page reads nothing either. arrivedAt is the address of this
// machine the connection came in on, as hostOfHeader gives it: a client
// that names the address it reached is let through whatever addresses the
// machine had when the server started (the show network may come up later).
std::optional<Refusal> refuseForeignRequest(const HttpRequest& request, const HostPolicy& policy,
                                            std::string_view arrivedAt);

// The host of a Host header, in small letters, without port or brackets.
std::string hostOfHeader(std::string_view hostHeader);
bool isLoopbackHost(std::string_view host);

// The token a request presents: "Authorization: Bearer TOKEN" (the scheme
// in any case) or ?token=TOKEN.
std::string presentedToken(const HttpRequest& request);

} // namespace brv::remote
