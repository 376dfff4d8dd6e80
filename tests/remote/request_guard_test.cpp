// The checks that keep web pages and mistaken names away from the show: each
// request as a browser would send it, and whether it is let through.
#include "remote/request_guard.h"

#include <gtest/gtest.h>

#include <string>

using namespace brv::remote;

namespace {

HttpRequest read(const std::string& head) {
    HttpRequest request;
    EXPECT_EQ(parseRequestHead(head + "\r\n", request).kind, HeadResult::Complete) << head;
    return request;
}

} // namespace

TEST(RequestGuard, ForeignPagesAndNamesAreRefused) {
    const HostPolicy policy{{"show.local"}};
    const std::string arrivedAt = "192.168.1.10"; // the address the connection came in on
    const std::string json = "Content-Type: application/json\r\n";
    struct Case {
        std::string head;
        int status; // 0: let through
    };
    const Case cases[] = {
        {"GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:7340\r\n", 0},
        {"GET /api/state HTTP/1.1\r\nHost: localhost:7340\r\n", 0},
        {"GET /api/state HTTP/1.1\r\nHost: [::1]:7340\r\n", 0},
        {"GET /api/state HTTP/1.1\r\nHost: 192.168.1.10:7340\r\n", 0},
        {"GET /api/state HTTP/1.1\r\nHost: 192.168.1.11:7340\r\n", 421}, // not the address it came in on
        {"GET /api/state HTTP/1.1\r\nHost: SHOW.local\r\n", 0},
        {"GET /api/state HTTP/1.1\r\n", 400},
        // A name of the attacker's rebound to this address.
        {"GET /api/state HTTP/1.1\r\nHost: evil.example:7340\r\n", 421},
        {"GET /api/state HTTP/1.1\r\nHost: 127.0.0.1.evil.example\r\n", 421},
        {"GET /api/state HTTP/1.1\r\nHost: 127.0.0.1.\r\n", 421},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nOrigin: http://localhost:7340\r\n" + json, 0},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nOrigin: https://localhost:7340\r\n" + json, 0},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nOrigin: https://evil.example\r\n" + json, 403},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nOrigin: http://evil.example\r\n" + json, 403},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nOrigin: null\r\n" + json, 403},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nOrigin: http://localhost:7341\r\n" + json, 403},
        {"GET /ws HTTP/1.1\r\nHost: localhost:7340\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Origin: http://evil.example\r\n",
         403},
        // What a page may send without asking first: refused as a command.
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nContent-Type: text/plain\r\n", 415},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nContent-Type: application/x-www-form-urlencoded\r\n", 415},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nContent-Type: multipart/form-data; boundary=x\r\n", 415},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\n", 415},
        {"POST /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nContent-Type: Application/JSON; charset=utf-8\r\n", 0},
        // The preflight of a page that wants to send JSON.
        {"OPTIONS /api/cut HTTP/1.1\r\nHost: localhost:7340\r\nOrigin: http://evil.example\r\n"
         "Access-Control-Request-Method: POST\r\n",
         403},
        {"OPTIONS /api/cut HTTP/1.1\r\nHost: localhost:7340\r\n", 403},
    };
    for (const Case& c : cases) {
        const auto refusal = refuseForeignRequest(read(c.head), policy, arrivedAt);
        EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.head;
    }
}

TEST(RequestGuard, TheTokenIsReadWhateverTheSchemeIsCalled) {
    const std::pair<std::string, std::string> cases[] = {
        {"Authorization: Bearer abc", "abc"},     {"Authorization: bearer abc", "abc"},
        {"authorization: BEARER   abc  ", "abc"}, {"Authorization: Basic abc", ""},
        {"Authorization: Bearerabc", ""},         {"X: y", ""},
    };
    for (const auto& [header, token] : cases)
        EXPECT_EQ(presentedToken(read("GET / HTTP/1.1\r\n" + header + "\r\n")), token) << header;
    EXPECT_EQ(presentedToken(read("GET /ws?token=a%2Bb HTTP/1.1\r\n")), "a+b");
}
