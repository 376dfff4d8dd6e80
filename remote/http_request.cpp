#include "remote/http_request.h"

#include <algorithm>
#include <charconv>

namespace brv::remote {

namespace {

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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

HeadResult refuse(int status, std::string message) {
    HeadResult r;
    r.kind = HeadResult::Refused;
    r.status = status;
    r.message = std::move(message);
    return r;
}

bool hasToken(std::string_view list, std::string_view token) {
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        if (lower(trim(list.substr(at, comma - at))) == token) return true;
        at = comma + 1;
    }
    return false;
}

} // namespace

std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return {};
}

std::string HttpRequest::queryValue(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t amp = std::min(rest.find('&'), rest.size());
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (percentDecode(pair.substr(0, eq)) == name)
            return eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        rest.remove_prefix(std::min(amp + 1, rest.size()));
    }
    return {};
}

bool HttpRequest::wantsWebSocket() const {
    return lower(header("upgrade")) == "websocket" && hasToken(header("connection"), "upgrade");
}

HeadResult parseRequestHead(std::string_view bytes, HttpRequest& out) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        if (bytes.size() >= kMaxRequestHead) return refuse(431, "request head too large");
        return {};
    }
    if (end + 4 > kMaxRequestHead) return refuse(431, "request head too large");
    std::string_view head = bytes.substr(0, end);

    const std::size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view requestLine = head.substr(0, lineEnd);
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return refuse(400, "bad request line");
    out.method = std::string(requestLine.substr(0, sp1));
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse(505, "HTTP/1.1 only");
    if (target.empty() || target.front() != '/') return refuse(400, "bad request target");
    const std::size_t q = target.find('?');
    out.path = percentDecode(target.substr(0, q));
    out.query = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));

    std::string_view rest = lineEnd < head.size() ? head.substr(lineEnd + 2) : std::string_view();
    while (!rest.empty()) {
        const std::size_t e = std::min(rest.find("\r\n"), rest.size());
        const std::string_view line = rest.substr(0, e);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return refuse(400, "bad header line");
        out.headers.emplace_back(lower(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
        rest.remove_prefix(std::min(e + 2, rest.size()));
    }

    // Two of these could be read differently by whatever stands between the
    // client and this server: a request that names either twice is refused.
    for (const std::string_view once : {"content-length", "host"})
        if (std::count_if(out.headers.begin(), out.headers.end(), [&](const auto& h) { return h.first == once; }) > 1)
            return refuse(400, "the " + std::string(once) + " header is given more than once");
    if (!out.header("transfer-encoding").empty()) return refuse(411, "send a Content-Length, not chunks");
    const std::string length = out.header("content-length");
    if (!length.empty()) {
        std::size_t n = 0;
        const auto [ptr, ec] = std::from_chars(length.data(), length.data() + length.size(), n);
        if (ec == std::errc::result_out_of_range) return refuse(413, "request body too large");
        if (ec != std::errc() || ptr != length.data() + length.size()) return refuse(400, "bad Content-Length");
        if (n > kMaxRequestBody) return refuse(413, "request body too large");
        out.contentLength = n;
    }
    HeadResult r;
    r.kind = HeadResult::Complete;
    r.headLength = end + 4;
    return r;
}

std::string_view reasonPhrase(int status) {
    switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

std::string httpResponse(int status, std::string_view contentType, std::string_view body,
                         std::string_view extraHeaders) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reasonPhrase(status)) + "\r\n";
    out += "Content-Type: " + std::string(contentType) + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    out += extraHeaders;
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

} // namespace brv::remote
