#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brv::remote {

// Bounds of what the remote server reads of one request.
inline constexpr std::size_t kMaxRequestHead = 8 * 1024;
inline constexpr std::size_t kMaxRequestBody = 64 * 1024;

struct HttpRequest {
    std::string method;
    std::string path;                                         // percent-decoded, without the query
    std::string query;                                        // as sent, after '?'
    std::vector<std::pair<std::string, std::string>> headers; // names in small letters
    std::size_t contentLength = 0;
    std::string body;

    // The first header of that name (small letters), or empty.
    std::string header(std::string_view name) const;
    // The percent-decoded value of a query parameter, or empty.
    std::string queryValue(std::string_view name) const;
    bool wantsWebSocket() const;
};

// The head of a request read from what has arrived so far.
struct HeadResult {
    enum Kind { Incomplete, Complete, Refused } kind = Incomplete;
    std::size_t headLength = 0; // with the blank line, when Complete
    int status = 0;             // the answer to send, when Refused
    std::string message;
};

HeadResult parseRequestHead(std::string_view bytes, HttpRequest& out);

// A whole response with Content-Length and Connection: close.
std::string httpResponse(int status, std::string_view contentType, std::string_view body,
                         std::string_view extraHeaders = {});
std::string_view reasonPhrase(int status);

std::string percentDecode(std::string_view text);

} // namespace brv::remote
