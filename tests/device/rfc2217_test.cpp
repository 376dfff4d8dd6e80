// The Telnet Com Port Control session, both ends, on bytes alone. Expected
// bytes are written as the protocol's numbers, not through the codec's own
// names, so that a wrong code is caught.
#include "device/rfc2217.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace brv::rfc2217 {
namespace {

std::string bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

// 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
LineState standardLine() {
    LineState l;
    l.baud = 9600;
    l.dataSize = 8;
    l.parity = 1;
    l.stopSize = 1;
    l.flowControl = 1;
    return l;
}

struct Result {
    std::string data, reply;
};

Result feed(Session& s, const std::string& in) {
    Result r;
    s.receive(in, r.data, r.reply);
    return r;
}

TEST(Rfc2217, ClientAsksForBinarySuppressGoAheadAndComPort) {
    const Session client(Session::Role::Client);
    EXPECT_EQ(client.start(), bytes({255, 251, 0,     // IAC WILL BINARY
                                     255, 253, 0,     // IAC DO BINARY
                                     255, 251, 3,     // IAC WILL SUPPRESS-GO-AHEAD
                                     255, 253, 3,     // IAC DO SUPPRESS-GO-AHEAD
                                     255, 251, 44})); // IAC WILL COM-PORT-OPTION
}

TEST(Rfc2217, ServerAgreementSetsTheLine) {
    Session client(Session::Role::Client);
    const Result r = feed(client, bytes({255, 253, 44}));
    EXPECT_TRUE(client.comPortActive());
    EXPECT_EQ(r.reply, bytes({255, 250, 44, 1, 0,  0,   0x25, 0x80, 255, 240, // SET-BAUDRATE 9600
                              255, 250, 44, 2, 8,  255, 240,                  // SET-DATASIZE 8
                              255, 250, 44, 3, 1,  255, 240,                  // SET-PARITY NONE
                              255, 250, 44, 4, 1,  255, 240,                  // SET-STOPSIZE 1
                              255, 250, 44, 5, 1,  255, 240,                  // SET-CONTROL no flow control
                              255, 250, 44, 5, 9,  255, 240,                  // SET-CONTROL DTR off
                              255, 250, 44, 5, 12, 255, 240}));               // SET-CONTROL RTS off
    EXPECT_EQ(r.data, "");
    // Said again, the agreement is not answered again.
    EXPECT_EQ(feed(client, bytes({255, 253, 44})).reply, "");
}

TEST(Rfc2217, ClientAnswersOptionRequests) {
    struct Case {
        const char* what;
        std::string in, reply;
    };
    const std::vector<Case> cases{
        {"an option it asked for is agreed silently", bytes({255, 251, 0}), ""},
        {"terminal type refused", bytes({255, 253, 24}), bytes({255, 252, 24})},
        {"echo from the server refused", bytes({255, 251, 1}), bytes({255, 254, 1})},
        {"refusal of what it asked for is not answered", bytes({255, 254, 44}), ""},
        {"a withdrawn agreement is acknowledged", bytes({255, 253, 0, 255, 254, 0}), bytes({255, 252, 0})},
        {"NOP and go-ahead vanish", bytes({255, 241, 255, 249}), ""},
    };
    for (const auto& c : cases) {
        Session client(Session::Role::Client);
        const Result r = feed(client, c.in);
        EXPECT_EQ(r.reply, c.reply) << c.what;
        EXPECT_EQ(r.data, "") << c.what;
    }
    Session refused(Session::Role::Client);
    feed(refused, bytes({255, 254, 44}));
    EXPECT_FALSE(refused.comPortActive());
}

TEST(Rfc2217, EscapedFFBothWays) {
    EXPECT_EQ(escape("A\xff"
                     "B\xff\xff"),
              "A\xff\xff"
              "B\xff\xff\xff\xff");
    Session client(Session::Role::Client);
    EXPECT_EQ(feed(client,
                   "A\xff\xff"
                   "B")
                  .data,
              "A\xff"
              "B");
}

TEST(Rfc2217, ServerReportsAreKeptAndNeverReachTheData) {
    Session client(Session::Role::Client);
    const Result r = feed(client, "ch3" + bytes({255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240}) + "\r" +
                                      bytes({255, 250, 44, 102, 8,    255, 240, 255, 250, 44, 103, 1,    255, 240,
                                             255, 250, 44, 104, 1,    255, 240, 255, 250, 44, 105, 1,    255, 240,
                                             255, 250, 44, 107, 0x30, 255, 240, 255, 250, 44, 106, 0x60, 255, 240}) +
                                      "\n");
    EXPECT_EQ(r.data, "ch3\r\n");
    EXPECT_EQ(r.reply, "");
    LineState want = standardLine();
    want.lineState = 0x60;
    want.modemState = 0x30;
    EXPECT_EQ(client.peerLine(), want);

    feed(client, bytes({255, 250, 44, 108, 255, 240}));
    EXPECT_TRUE(client.suspended());
    feed(client, bytes({255, 250, 44, 109, 255, 240}));
    EXPECT_FALSE(client.suspended());
}

TEST(Rfc2217, SplitAnywhereGivesTheSameResult) {
    const std::string in = "DEV1" + bytes({255, 255}) + "2" +
                           bytes({255, 253, 44, 255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240, 255, 251, 1}) + "\r\n";
    Session whole(Session::Role::Client);
    const Result once = feed(whole, in);
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
        Session split(Session::Role::Client);
        Result r = feed(split, in.substr(0, cut));
        const Result rest = feed(split, in.substr(cut));
        EXPECT_EQ(r.data + rest.data, once.data) << cut;
        EXPECT_EQ(r.reply + rest.reply, once.reply) << cut;
        EXPECT_EQ(split.peerLine(), whole.peerLine()) << cut;
    }
    EXPECT_EQ(once.data,
              "DEV1\xff"
              "2\r\n");
}

TEST(Rfc2217, OverlongSubnegotiationIsDroppedAndDataAfterItKept) {
    Session client(Session::Role::Client);
    std::string in = bytes({255, 250, 44, 101});
    in += std::string(10000, '\x01');
    in += bytes({255, 240}) + "ok";
    const Result r = feed(client, in);
    EXPECT_EQ(r.data, "ok");
    EXPECT_EQ(client.peerLine().baud, 0u);
}

TEST(Rfc2217, ClientAndServerAgreeAndFallQuiet) {
    Session client(Session::Role::Client);
    Session server(Session::Role::Server);
    std::string toServer = client.start(), toClient = server.start();
    for (int round = 0; round < 10 && !(toServer.empty() && toClient.empty()); ++round) {
        const Result s = feed(server, toServer);
        const Result c = feed(client, toClient);
        EXPECT_EQ(s.data, "");
        EXPECT_EQ(c.data, "");
        toClient = s.reply;
        toServer = c.reply;
    }
    EXPECT_TRUE(toServer.empty() && toClient.empty()) << "the two ends keep talking";
    EXPECT_TRUE(client.comPortActive());
    EXPECT_TRUE(server.comPortActive());
    EXPECT_EQ(server.peerLine(), standardLine());
    EXPECT_EQ(client.peerLine(), standardLine());
}

} // namespace
} // namespace brv::rfc2217
