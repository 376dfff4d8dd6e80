// The remote protocols: JSON, commands from JSON and OSC, HTTP request
// heads and OSC packets, each fed good and hostile input.
#include "remote/http_request.h"
#include "remote/json.h"
#include "remote/osc_packet.h"
#include "remote/remote_command.h"

#include <gtest/gtest.h>

#include <lo/lo_lowlevel.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace brv::remote;

TEST(Json, ParsesAndWritesBack) {
    const char* text = R"({"a":[1,-2.5,true,false,null],"b":"x\"y\n\u00e9\ud83d\ude00","c":{}})";
    const auto doc = parseJson(text);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->find("b")->asString(), "x\"y\n\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(parseJson(doc->dump()), doc);
}

TEST(Json, RefusesWhatIsNotJson) {
    const std::string deep(kMaxJsonDepth + 2, '[');
    for (const std::string& bad : std::vector<std::string>{"", "{", "{\"a\"}", "{\"a\":1,}", "[1 2]", "01", "1.", "-", "+1", "\"\\x\"",
                            "\"\\ud800\"", "\"a", "tru", "1e999", "-1e999", "{} x", "\"\x01\"", std::string("\"a\0b\"", 5)}) {
        std::string error;
        EXPECT_FALSE(parseJson(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_FALSE(parseJson(deep));
    EXPECT_TRUE(parseJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
}

TEST(Commands, FromJson) {
    struct Case {
        const char* name;
        const char* body;
        int status; // 200: the command below
        CommandKind kind;
        int value;
    };
    const Case cases[] = {
        {"preview", R"({"input":5})", 200, CommandKind::Preview, 5},
        {"preview", R"({"input":0})", 200, CommandKind::Preview, 0},
        {"take", "", 200, CommandKind::Take, 0},
        {"take", " {} ", 200, CommandKind::Take, 0},
        {"select", R"({"unit":16})", 200, CommandKind::Select, 16},
        {"tbar", R"({"position":255})", 200, CommandKind::TBar, 255},
        {"effect-key", R"({"key":5})", 200, CommandKind::EffectKey, 5},
        {"preview", R"({"input":22})", 422, {}, 0},
        {"select", R"({"unit":0})", 422, {}, 0},
        {"tbar", R"({"position":1e300})", 422, {}, 0},
        {"preview", R"({"input":2.5})", 400, {}, 0},
        {"preview", R"({"input":"5"})", 400, {}, 0},
        {"preview", "{}", 400, {}, 0},
        {"preview", R"({"input":5,"x":1})", 400, {}, 0},
        {"take", R"({"unit":1})", 400, {}, 0},
        {"preview", "[5]", 400, {}, 0},
        {"preview", "{input:5}", 400, {}, 0},
        {"launch", "{}", 404, {}, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = commandFromJson(c.name, c.body);
        if (c.status == 200) {
            ASSERT_TRUE(std::holds_alternative<RemoteCommand>(p)) << c.name << c.body;
            EXPECT_EQ(std::get<RemoteCommand>(p), (RemoteCommand{c.kind, c.value})) << c.name << c.body;
        } else {
            ASSERT_TRUE(std::holds_alternative<Outcome>(p)) << c.name << c.body;
            EXPECT_EQ(std::get<Outcome>(p).status, c.status) << c.name << c.body;
        }
    }
}

TEST(Commands, FromOsc) {
    auto arg = [](char type, std::int64_t i, double f = 0) {
        OscArg a;
        a.type = type;
        a.integer = i;
        a.real = f;
        return a;
    };
    struct Case {
        const char* address;
        std::vector<OscArg> args;
        int status;
        int value;
    };
    const Case cases[] = {
        {"/brelvana/preview", {arg('i', 3)}, 200, 3},
        {"/brelvana/preview", {arg('f', 0, 4.0)}, 200, 4},
        {"/brelvana/preview", {arg('f', 0, 4.5)}, 400, 0},
        {"/brelvana/preview", {arg('h', 1LL << 40)}, 422, 0},
        {"/brelvana/preview", {arg('s', 0)}, 400, 0},
        {"/brelvana/preview", {}, 400, 0},
        {"/brelvana/take", {}, 200, 0},
        {"/brelvana/take", {arg('i', 1)}, 400, 0},
        {"/brelvana/nothing", {}, 404, 0},
        {"/other/take", {}, 404, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = commandFromOsc(c.address, c.args);
        if (c.status == 200) {
            ASSERT_TRUE(std::holds_alternative<RemoteCommand>(p)) << c.address;
            EXPECT_EQ(std::get<RemoteCommand>(p).value, c.value) << c.address;
        } else {
            ASSERT_TRUE(std::holds_alternative<Outcome>(p)) << c.address;
            EXPECT_EQ(std::get<Outcome>(p).status, c.status) << c.address;
        }
    }
}

TEST(HttpHead, ReadsOrRefuses) {
    struct Case {
        std::string bytes;
        HeadResult::Kind kind;
        int status;
    };
    const Case cases[] = {
        {"GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n", HeadResult::Complete, 0},
        {"POST /api/take HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", HeadResult::Complete, 0},
        {"GET /api/state HTTP/1.1\r\nHost: x\r\n", HeadResult::Incomplete, 0},
        {"POST /api/take HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n", HeadResult::Refused, 413},
        {"POST /api/take HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", HeadResult::Refused, 413},
        {"POST /api/take HTTP/1.1\r\nContent-Length: -1\r\n\r\n", HeadResult::Refused, 400},
        {"POST /api/take HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HeadResult::Refused, 411},
        {"GET api HTTP/1.1\r\n\r\n", HeadResult::Refused, 400},
        {"GET / HTTP/2\r\n\r\n", HeadResult::Refused, 505},
        {"GARBAGE\r\n\r\n", HeadResult::Refused, 400},
        {"GET / HTTP/1.1\r\nno colon\r\n\r\n", HeadResult::Refused, 400},
        {"GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'a'), HeadResult::Refused, 431},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        const HeadResult r = parseRequestHead(c.bytes, request);
        EXPECT_EQ(r.kind, c.kind) << c.bytes.substr(0, 60);
        EXPECT_EQ(r.status, c.status) << c.bytes.substr(0, 60);
    }
}

TEST(HttpHead, PathQueryAndUpgrade) {
    HttpRequest request;
    const std::string bytes =
        "GET /ws%2Fx?token=a%2Bb&n=1 HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: keep-alive, Upgrade\r\n\r\n";
    ASSERT_EQ(parseRequestHead(bytes, request).kind, HeadResult::Complete);
    EXPECT_EQ(request.path, "/ws/x");
    EXPECT_EQ(request.queryValue("token"), "a+b");
    EXPECT_EQ(request.queryValue("n"), "1");
    EXPECT_EQ(request.queryValue("none"), "");
    EXPECT_TRUE(request.wantsWebSocket());
}

namespace {

std::vector<std::uint8_t> message(const char* path, int value) {
    return encodeOscMessage(path, {OscArg{'i', value, 0, {}}});
}

void appendElement(std::vector<std::uint8_t>& bundle, const std::vector<std::uint8_t>& element) {
    const auto n = static_cast<std::uint32_t>(element.size());
    for (int shift = 24; shift >= 0; shift -= 8) bundle.push_back(static_cast<std::uint8_t>(n >> shift));
    bundle.insert(bundle.end(), element.begin(), element.end());
}

std::vector<std::uint8_t> bundleOf(const std::vector<std::vector<std::uint8_t>>& elements) {
    std::vector<std::uint8_t> b = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (const auto& e : elements) appendElement(b, e);
    return b;
}

} // namespace

TEST(OscPacket, BundlesComeOutInOrder) {
    const auto inner = bundleOf({message("/brelvana/preview", 2), message("/brelvana/take", 0)});
    const auto outer = bundleOf({message("/brelvana/select", 1), inner, message("/brelvana/cut", 0)});
    const OscPacket packet = decodeOscPacket(outer.data(), outer.size());
    ASSERT_EQ(packet.messages.size(), 4u);
    EXPECT_EQ(packet.malformed, 0);
    const char* order[] = {"/brelvana/select", "/brelvana/preview", "/brelvana/take", "/brelvana/cut"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(packet.messages[i].address, order[i]);
    EXPECT_EQ(packet.messages[1].args.at(0).integer, 2);
}

TEST(OscPacket, HostileDatagramsAreCountedNotTrusted) {
    auto lying = bundleOf({message("/brelvana/take", 0)});
    lying[16] = 0x7f; // element size far past the datagram
    std::vector<std::uint8_t> deep = message("/brelvana/take", 0);
    for (int i = 0; i <= kMaxBundleDepth; ++i) deep = bundleOf({deep});
    std::vector<std::uint8_t> notOsc = {'h', 'e', 'l', 'l', 'o', 0, 0, 0};
    std::vector<std::uint8_t> odd = {'/', 'a', 0};
    for (const auto& bytes : {lying, deep, notOsc, odd}) {
        const OscPacket packet = decodeOscPacket(bytes.data(), bytes.size());
        EXPECT_TRUE(packet.messages.empty());
        EXPECT_GE(packet.malformed, 1);
    }
}
