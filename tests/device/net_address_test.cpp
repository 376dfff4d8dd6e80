// The network entries of the port map: which hosts are taken, and the text
// form they are shown in.

#include "device/net_address.h"

#include <gtest/gtest.h>

#include <string>

namespace brv {
namespace {

TEST(NetAddress, HostsAreNumericAddressesOrNames) {
    struct Case {
        const char* text;
        const char* shown; // nullptr when refused
    };
    const Case cases[] = {
        {"tcp://192.0.2.7:4001", "tcp://192.0.2.7:4001"},
        {" rfc2217://[2001:db8::1]:2217\r\n", "rfc2217://[2001:db8::1]:2217"},
        {"tcp://serial-server.local:4001", "tcp://serial-server.local:4001"},
        {"tcp://port3.rack-2.example:7000", "tcp://port3.rack-2.example:7000"},
        {"tcp://localhost:1", "tcp://localhost:1"},
        {"tcp://999.0.2.7:4001", nullptr},      // digits alone are an address, and this one is not
        {"tcp://-lead.example:4001", nullptr},  // a label begins with a hyphen
        {"tcp://trail-.example:4001", nullptr}, // ... or ends with one
        {"tcp://two..dots:4001", nullptr},
        {"tcp://under_score:4001", nullptr},
        {"tcp://[serial-server]:4001", nullptr}, // brackets hold IPv6 addresses only
        {"tcp://space d:4001", nullptr},
        {"tcp://name:0", nullptr},
        {"tcp://name:65536", nullptr},
        {"tcp://:4001", nullptr},
    };
    for (const Case& c : cases) {
        const auto a = parseNetAddress(c.text);
        if (!c.shown) {
            EXPECT_FALSE(a) << c.text;
            continue;
        }
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->text(), c.shown);
    }
    EXPECT_FALSE(parseNetAddress("tcp://" + std::string(64, 'a') + ".example:1")) << "a label above 63";
    EXPECT_TRUE(parseNetAddress("tcp://" + std::string(63, 'a') + ".example:1"));
}

} // namespace
} // namespace brv
