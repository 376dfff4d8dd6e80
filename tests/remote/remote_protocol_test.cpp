// The remote protocols: JSON, commands from JSON and OSC, HTTP request
// heads and OSC packets, each fed good and hostile input.
#include "remote/http_request.h"
#include "remote/json.h"
#include "remote/osc_address.h"
#include "remote/osc_packet.h"
#include "remote/remote_command.h"

#include <gtest/gtest.h>

#include <lo/lo_lowlevel.h>

#include <cstring>

#include <clocale>
#include <cmath>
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
    // The last rows are ill-formed UTF-8: a byte that cannot occur, a lead byte without its
    // follower, an overlong form, an encoded surrogate and a code point above U+10FFFF. The row
    // with a NUL needs its explicit length of 5, since a plain literal would end at the NUL.
    for (const std::string& bad : std::vector<std::string>{"",
                                                           "{",
                                                           "{\"a\"}",
                                                           "{\"a\":1,}",
                                                           "[1 2]",
                                                           "01",
                                                           "1.",
                                                           "-",
                                                           "+1",
                                                           "\"\\x\"",
                                                           "\"\\ud800\"",
                                                           "\"a",
                                                           "tru",
                                                           "1e999",
                                                           "-1e999",
                                                           "{} x",
                                                           "\"\x01\"",
                                                           std::string("\"a\0b\"", 5),
                                                           "\"\xff\"",
                                                           "\"\xc3\"",
                                                           "\"\xc0\xaf\"",
                                                           "\"\xed\xa0\x80\"",
                                                           "\"\xf4\x90\x80\x80\""}) {
        std::string error;
        EXPECT_FALSE(parseJson(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_FALSE(parseJson(deep));
    // The limit itself is still allowed: exactly kMaxJsonDepth nested arrays parse.
    EXPECT_TRUE(parseJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
}

TEST(Json, TextThatIsNotUtf8IsWrittenAsValidJson) {
    // Outside input quoted in an answer: a path, a command name.
    const std::string dumped = Json(std::string("no such path: /\xff\xfe\xc3(\xe2\x82")).dump();
    // Each byte that is not part of a valid sequence becomes its own U+FFFD (ef bf bd). The c3 is
    // replaced but the "(" after it is kept, and the cut-off e2 82 at the end gives two
    // replacements, so there are five in all.
    EXPECT_EQ(dumped, "\"no such path: /\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\"");
    EXPECT_TRUE(parseJson(dumped));
    EXPECT_EQ(Json(std::string("caf\xc3\xa9 \xf0\x9f\x98\x80")).dump(), "\"caf\xc3\xa9 \xf0\x9f\x98\x80\"");
}

// Qt sets the user's locale for the whole program; JSON numbers keep their
// point. The locale is built here from the system's sources when missing.
TEST(Json, NumbersIgnoreTheLocale) {
    const std::string dir = ::testing::TempDir() + "brv-locale";
    const std::string make =
        "mkdir -p " + dir + " && localedef -i de_DE -f UTF-8 -c " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    // LOCPATH makes the C library look in the new folder, and is set only if localedef succeeded;
    // otherwise setlocale below falls back on the locales the system has.
    if (std::system(make.c_str()) == 0) ::setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        ::unsetenv("LOCPATH");
        GTEST_SKIP() << "no German locale to test under";
    }
    // Without a comma as decimal point the checks below would pass for any parser, so the
    // precondition is asserted first.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    // Parsing and writing both happen while the comma locale is active. Their results are checked
    // only after the reset, because the locale belongs to the whole process and an ASSERT that
    // returned early here would leave it set for later tests.
    const auto doc = parseJson(R"({"unit":1.5,"x":-2.25e3})");
    const Json dumped = Json(Json::Object{{"half", 0.5}});
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->find("unit")->asNumber(), 1.5);
    EXPECT_EQ(doc->find("x")->asNumber(), -2250.0);
    EXPECT_EQ(dumped.dump(), R"({"half":0.5})");
    // The fraction has to survive parsing for this to be refused: cut off at the point, 1.5 would
    // pass as the whole number 1.
    const Parsed p = commandFromJson("select", R"({"unit":1.5})");
    ASSERT_TRUE(std::holds_alternative<Outcome>(p));
}

TEST(Commands, FromJson) {
    // For a refused row only the status counts, so kind and value are left at their zero values
    // there.
    struct Case {
        const char* name;
        const char* body;
        int status; // 200: the command below
        CommandKind kind;
        int value;
    };
    // The statuses separate two failures: 422 is a whole number outside the command's range, such
    // as input 22, and 400 is a body of the wrong shape, such as 2.5, a string, a missing member
    // or an extra one. 1e300 is whole but fits no integer type, so it must be refused by range
    // before any conversion to int. A command without a parameter takes an empty body or an empty
    // object.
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
    // Fills both number fields; the type letter decides which one the command reader uses, so an
    // 'f' or 'd' row passes 0 as its integer.
    auto arg = [](char type, std::int64_t i, double f = 0) {
        OscArg a;
        a.type = type;
        a.integer = i;
        a.real = f;
        return a;
    };
    // A status of 204 is this table's own mark for a button release. commandFromOsc answers it
    // with an Outcome of 200 and no command, which the loop below checks separately from a real
    // 200 row.
    struct Case {
        const char* address;
        std::vector<OscArg> args;
        int status;
        int value;
    };
    // The type decides how a T-bar value is read: integer 1 is position 1, while float 1.0 is the
    // full travel of 255. Fractions are scaled and rounded, so 0.5 gives 127.5 and then 128, and
    // 0.25 gives 63.75 and then 64. The 'h' row holds 2^40, whose low 32 bits are all zero:
    // narrowed before the range check, it would turn into the valid input 0.
    const Case cases[] = {
        {"/brelvana/preview", {arg('i', 3)}, 200, 3},
        {"/brelvana/preview", {arg('f', 0, 4.0)}, 200, 4},
        {"/brelvana/preview", {arg('f', 0, 4.5)}, 400, 0},
        {"/brelvana/preview", {arg('h', 1LL << 40)}, 422, 0},
        {"/brelvana/preview", {arg('s', 0)}, 400, 0},
        {"/brelvana/preview", {}, 400, 0},
        {"/brelvana/take", {}, 200, 0},
        // A control surface's button: press 1 / T runs, release 0 / F does nothing.
        {"/brelvana/take", {arg('i', 1)}, 200, 0},
        {"/brelvana/take", {arg('f', 0, 1.0)}, 200, 0},
        {"/brelvana/take", {arg('d', 0, 1.0)}, 200, 0},
        {"/brelvana/cut", {arg('T', 1)}, 200, 0},
        {"/brelvana/take", {arg('f', 0, 0.0)}, 204, 0},
        {"/brelvana/take", {arg('i', 0)}, 204, 0},
        {"/brelvana/cut", {arg('F', 0)}, 204, 0},
        {"/brelvana/take", {arg('f', 0, 0.5)}, 400, 0},
        {"/brelvana/take", {arg('i', 2)}, 400, 0},
        {"/brelvana/take", {arg('s', 0)}, 400, 0},
        {"/brelvana/take", {arg('i', 1), arg('i', 1)}, 400, 0},
        // A fader's 0 to 1 is the T-bar's whole travel; whole numbers are positions.
        {"/brelvana/tbar", {arg('f', 0, 0.0)}, 200, 0},
        {"/brelvana/tbar", {arg('f', 0, 0.5)}, 200, 128},
        {"/brelvana/tbar", {arg('f', 0, 1.0)}, 200, 255},
        {"/brelvana/tbar", {arg('d', 0, 0.25)}, 200, 64},
        {"/brelvana/tbar", {arg('i', 1)}, 200, 1},
        {"/brelvana/tbar", {arg('i', 200)}, 200, 200},
        {"/brelvana/tbar", {arg('f', 0, 1.5)}, 422, 0},
        {"/brelvana/tbar", {arg('f', 0, -0.1)}, 422, 0},
        {"/brelvana/tbar", {arg('f', 0, std::nan(""))}, 422, 0},
        {"/brelvana/nothing", {}, 404, 0},
        {"/other/take", {}, 404, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = commandFromOsc(c.address, c.args);
        if (c.status == 204) { // understood, nothing done
            ASSERT_TRUE(std::holds_alternative<Outcome>(p)) << c.address;
            // The sender did nothing wrong, so a release is reported as success, yet the variant
            // holds no command to run.
            EXPECT_EQ(std::get<Outcome>(p).status, 200) << c.address;
        } else if (c.status == 200) {
            ASSERT_TRUE(std::holds_alternative<RemoteCommand>(p)) << c.address;
            EXPECT_EQ(std::get<RemoteCommand>(p).value, c.value) << c.address;
        } else {
            ASSERT_TRUE(std::holds_alternative<Outcome>(p)) << c.address;
            EXPECT_EQ(std::get<Outcome>(p).status, c.status) << c.address;
        }
    }
}

TEST(HttpHead, ReadsOrRefuses) {
    // The status is set only for a refusal; complete and incomplete heads both leave it at 0.
    struct Case {
        std::string bytes;
        HeadResult::Kind kind;
        int status;
    };
    // A head is complete at its empty line; without one the answer is Incomplete, so the caller
    // can read on. The length is judged from the header alone, before a body arrives, and the
    // 23-digit one must not wrap round to a small number. A repeated Content-Length is refused
    // even when both say 2, and header names match in any case. The last row has no empty line but
    // exceeds the head limit, so it is refused instead of waiting for more.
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
        // Read one way here and another by a proxy in between: refused.
        {"POST /api/take HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 0\r\n\r\n{}", HeadResult::Refused, 400},
        {"POST /api/take HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\n{}", HeadResult::Refused, 400},
        {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", HeadResult::Refused, 400},
        {"GET / HTTP/1.1\r\nX: " + std::string(kMaxRequestHead, 'a'), HeadResult::Refused, 431},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        const HeadResult r = parseRequestHead(c.bytes, request);
        // The last row is longer than the whole head limit, so only the first 60 bytes go into a
        // failure message.
        EXPECT_EQ(r.kind, c.kind) << c.bytes.substr(0, 60);
        EXPECT_EQ(r.status, c.status) << c.bytes.substr(0, 60);
    }
}

TEST(HttpHead, PathQueryAndUpgrade) {
    HttpRequest request;
    // Percent escapes are decoded in the path and in query values, so %2F becomes a slash and %2B
    // a plus sign. Connection carries a list in which Upgrade is only the second entry, and the
    // Upgrade value is written in mixed case; both must still count as a WebSocket request.
    const std::string bytes =
        "GET /ws%2Fx?token=a%2Bb&n=1 HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: keep-alive, Upgrade\r\n\r\n";
    ASSERT_EQ(parseRequestHead(bytes, request).kind, HeadResult::Complete);
    EXPECT_EQ(request.path, "/ws/x");
    EXPECT_EQ(request.queryValue("token"), "a+b");
    EXPECT_EQ(request.queryValue("n"), "1");
    // A missing name gives an empty string, so the caller cannot tell it from a parameter that was
    // sent empty.
    EXPECT_EQ(request.queryValue("none"), "");
    EXPECT_TRUE(request.wantsWebSocket());
}

namespace {

// Gives every address one integer argument, take and cut included: decoding only unpacks messages
// and does not check them against the commands.
std::vector<std::uint8_t> message(const char* path, int value) {
    return encodeOscMessage(path, {OscArg{'i', value, 0, {}}});
}

// Each bundle element is preceded by its size as four bytes, highest first. A take message is 24
// bytes (16 for the padded address, 4 for the type tags, 4 for the integer), so its prefix is 00
// 00 00 18 in hex.
void appendElement(std::vector<std::uint8_t>& bundle, const std::vector<std::uint8_t>& element) {
    const auto n = static_cast<std::uint32_t>(element.size());
    for (int shift = 24; shift >= 0; shift -= 8) bundle.push_back(static_cast<std::uint8_t>(n >> shift));
    bundle.insert(bundle.end(), element.begin(), element.end());
}

std::vector<std::uint8_t> bundleOf(const std::vector<std::vector<std::uint8_t>>& elements) {
    // The 16-byte bundle header: "#bundle" with its closing NUL, then an 8-byte time tag whose
    // value 1 means "immediately" in OSC. The first element's size therefore starts at index 16.
    std::vector<std::uint8_t> b = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (const auto& e : elements) appendElement(b, e);
    return b;
}

} // namespace

TEST(OscPacket, BundlesComeOutInOrder) {
    const auto inner = bundleOf({message("/brelvana/preview", 2), message("/brelvana/take", 0)});
    // The inner bundle stands between two messages, so its contents must come out at its own
    // place: select, then preview and take, then cut.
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
    // Index 16 is the highest byte of the first size, so 24 becomes 0x7f000018. The message behind
    // it is intact, which leaves the size as the only reason to reject it.
    lying[16] = 0x7f; // element size far past the datagram
    std::vector<std::uint8_t> deep = message("/brelvana/take", 0);
    // The loop runs kMaxBundleDepth + 1 times, wrapping the valid message one level deeper than
    // the limit.
    for (int i = 0; i <= kMaxBundleDepth; ++i) deep = bundleOf({deep});
    // Eight bytes keep the 4-byte step OSC requires, so this one fails on content: it starts
    // neither with a slash nor with "#bundle". The next has a slash but only three bytes, which
    // breaks the step.
    std::vector<std::uint8_t> notOsc = {'h', 'e', 'l', 'l', 'o', 0, 0, 0};
    std::vector<std::uint8_t> odd = {'/', 'a', 0};
    for (const auto& bytes : {lying, deep, notOsc, odd}) {
        const OscPacket packet = decodeOscPacket(bytes.data(), bytes.size());
        EXPECT_TRUE(packet.messages.empty());
        EXPECT_GE(packet.malformed, 1);
    }
}

TEST(OscPacket, ArgumentsAreReadWhereverTheyStand) {
    // A double after a string stands at a 4-byte step only; so does
    // everything in a datagram that starts at an odd place in memory.
    lo_message m = lo_message_new();
    lo_message_add_string(m, "x");
    lo_message_add_double(m, 2.5);
    lo_message_add_int64(m, 1LL << 40);
    lo_message_add_float(m, 0.25f);
    std::size_t size = 0;
    // Given no buffer, liblo allocates one with malloc, so the bytes outlive the message and are
    // released with free once copied.
    void* bytes = lo_message_serialise(m, "/brelvana/preview", nullptr, &size);
    lo_message_free(m);
    std::vector<std::uint8_t> shifted(size + 1);
    // The vector's own storage is aligned, so starting one byte in puts each argument at an odd
    // address. A decoder that cast pointers to double or int64 would do misaligned reads here; it
    // has to copy the bytes out.
    std::memcpy(shifted.data() + 1, bytes, size);
    std::free(bytes);
    const OscPacket packet = decodeOscPacket(shifted.data() + 1, size);
    ASSERT_EQ(packet.messages.size(), 1u);
    const auto& args = packet.messages[0].args;
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0].text, "x");
    EXPECT_EQ(args[1].real, 2.5);
    EXPECT_EQ(args[2].integer, 1LL << 40);
    // 0.25 and 2.5 are exact in binary, so widening the float to double loses nothing and plain
    // equality holds.
    EXPECT_EQ(args[3].real, 0.25);
}

TEST(OscPacket, ABundleIsDecodedOnlyAsFarAsTheCallerTakes) {
    std::vector<std::vector<std::uint8_t>> many(50, message("/brelvana/take", 0));
    const auto bundle = bundleOf(many);
    // With a limit of 10, decoding stops after ten of the fifty messages and sets truncated, so
    // the caller can tell a cut bundle from one that held just ten. The default limit in the last
    // check lets all fifty through.
    const OscPacket packet = decodeOscPacket(bundle.data(), bundle.size(), 10);
    EXPECT_EQ(packet.messages.size(), 10u);
    EXPECT_TRUE(packet.truncated);
    EXPECT_TRUE(packet.bundle);
    EXPECT_FALSE(decodeOscPacket(bundle.data(), bundle.size()).truncated);
}

TEST(OscAddress, PatternsNameTheProgramsOwnAddresses) {
    // Matches are compared as ordered lists, so the order in which the program lists its addresses
    // matters here. [pq]lay finds only play because no address is called qlay, and a brace or
    // bracket that is not closed matches nothing.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"/brelvana/take", {"/brelvana/take"}},
        {"/brelvana/launch", {"/brelvana/launch"}}, // no pattern: answered as unknown
        {"/brelvana/{cut,take}", {"/brelvana/cut", "/brelvana/take"}},
        {"/brelvana/freeze-*", {"/brelvana/freeze-main", "/brelvana/freeze-preview"}},
        {"/brelvana/s?op", {"/brelvana/stop"}},
        {"/brelvana/[pq]lay", {"/brelvana/play"}},
        {"/brelvana/*subscribe", {"/brelvana/subscribe", "/brelvana/unsubscribe"}},
        {"/other/*", {}},
        {"/brelvana/{", {}},
        {"/brelvana/[", {}},
    };
    for (const auto& [pattern, addresses] : cases) EXPECT_EQ(oscAddressesMatching(pattern), addresses) << pattern;
    // The star must find each command plus three addresses that are not in kCommands. A new
    // command is counted by itself; another address outside that table means changing the 3.
    EXPECT_EQ(oscAddressesMatching("/brelvana/*").size(), kCommands.size() + 3);
}
