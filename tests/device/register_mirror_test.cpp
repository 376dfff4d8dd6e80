#include "device/unit_link.h"

#include "tests/support/link_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace brv {
namespace {

using test::LinkHarness;

class MirrorTest : public ::testing::Test {
protected:
    MirrorTest() {
        h.link->setPortName("COM1");
        for (std::size_t i = 0; i < kRegisterCount; ++i) {
            const Reg r = static_cast<Reg>(i);
            h.link->changeEvent(r) = [this, r](Tlvx7340r* link, int) {
                // The handler reads the new value at once.
                changes.push_back(std::string(registerInfo(r).name) + " " + std::to_string(link->mirror(r)));
            };
        }
    }

    void report(const std::string& lines, bool byteByByte = false) {
        if (!byteByByte) return h.port->receive(lines);
        for (char c : lines) h.port->receive(std::string(1, c));
    }

    VirtualEventLoop loop;
    LinkHarness h{loop, 2};
    std::vector<std::string> changes;
};

TEST_F(MirrorTest, WritesSendExactlyTheSetCommand) {
    struct Case {
        const char* bytes;
        std::function<void(Tlvx7340r&)> write;
    };
    const std::vector<Case> cases = {
        {"31yl", [](Tlvx7340r& l) { l.setLockings(31); }},
        {"1Z", [](Tlvx7340r& l) { l.setFreezeM(true); }},
        {"0z", [](Tlvx7340r& l) { l.setFreezeP(false); }},
        {"140B", [](Tlvx7340r& l) { l.setBrightnessM(140); }},
        {"3c", [](Tlvx7340r& l) { l.setPrevChannel(3); }},
        {"0c", [](Tlvx7340r& l) { l.setPrevChannel(0); }},
        {"4294967295H", [](Tlvx7340r& l) { l.setHPosM(4294967295u); }},
        {"5xC", [](Tlvx7340r& l) { l.setICHSEQ(5); }},
        {"9PC", [](Tlvx7340r& l) { l.setParamChan(9); }},
        {"2PI", [](Tlvx7340r& l) { l.setPVidStd(2); }},
        {"1G", [](Tlvx7340r& l) { l.setTakeCtrl(true); }},
        {"1Z", [](Tlvx7340r& l) { l.write(Reg::IFRZM, 256); }}, // a flag goes out as 0 or 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        c.write(*h.link);
        EXPECT_EQ(h.port->sends, (std::vector<std::string>{c.bytes}));
        EXPECT_EQ(h.link->sentString(), c.bytes);
        h.port->takeSent();
    }
    // Nothing the unit has not reported shows in the mirror.
    for (std::size_t i = 0; i < kRegisterCount; ++i) EXPECT_EQ(h.link->mirror(static_cast<Reg>(i)), 0u);
    EXPECT_TRUE(changes.empty());
}

TEST_F(MirrorTest, ACommandRegisterChangesOnlyWhenTheUnitReports) {
    h.link->setBrightnessM(140);
    EXPECT_EQ(h.port->takeSent(), "140B");
    EXPECT_EQ(h.link->brightnessM(), 0u);
    report("BRG140\r\n");
    EXPECT_EQ(h.link->brightnessM(), 140u);
    EXPECT_EQ(changes, (std::vector<std::string>{"BRGTM 140"}));
}

TEST_F(MirrorTest, AMirrorOnlyWriteStoresAndSendsNothing) {
    h.link->setMainChannel(4);
    h.link->setDeviceType(9);
    h.link->setEffectOn(true);
    EXPECT_EQ(h.port->sent, "");
    EXPECT_EQ(h.link->sentString(), "");
    EXPECT_EQ(h.link->mainChannel(), 4u);
    EXPECT_EQ(h.link->deviceType(), 9u);
    EXPECT_TRUE(h.link->effectOn());
    EXPECT_TRUE(changes.empty());
    report("CH2\r\n");
    EXPECT_EQ(h.link->mainChannel(), 2u);
}

TEST_F(MirrorTest, QueryAllCannotBeWritten) {
    h.link->write(Reg::QUERYALL, 1);
    EXPECT_EQ(h.port->sent, "");
    EXPECT_FALSE(h.link->queryall());
}

// The registers a write only stores: the unit reports them, the program
// never sets them. Everything else but QUERYALL is a command register.
TEST(RegisterTable, MirrorOnlyRegistersAreTheReportedOnes) {
    const std::set<std::string_view> mirrorOnly = {
        "deviceType",    "freqMeasure",  "deviceID",      "Kchecksum",     "Xchecksum",    "Ychecksum",
        "Schecksum",     "Dchecksum",    "Achecksum",     "Bchecksum",     "options",      "mainChannel",
        "lineDurationM", "lineSyncDurM", "frameDurM",     "frameSyncDurM", "sigPresenceM", "hSyncPosM",
        "vSyncPosM",     "syncKindM",    "intSignalM",    "outOfRangeM",   "familySigM",   "lineDurationP",
        "lineSyncDurP",  "frameDurP",    "frameSyncDurP", "sigPresenceP",  "hSyncPosP",    "vSyncPosP",
        "syncKindP",     "intSignalP",   "outOfRangeP",   "familySigP",    "refActual",    "refFamily",
        "refFrameFreq",  "effectOn",     "effectExe",     "tbarAvailable", "muxout",       "tally1On",
        "tally2On",      "tally3On",     "tally4On"};
    for (const auto& info : kRegisters) {
        SCOPED_TRACE(info.property);
        const RegAccess expected = info.name == "QUERYALL"              ? RegAccess::ReadOnly
                                   : mirrorOnly.contains(info.property) ? RegAccess::MirrorOnly
                                                                        : RegAccess::Command;
        EXPECT_EQ(info.access, expected);
    }
}

TEST_F(MirrorTest, AFlagKeepsTheLowByteOfTheReport) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"FRZ256", false}, {"FRZ1", true}, {"FRZ257", true}, {"FRZ0", false}, {"FRZ512", false}, {"FRZ$80", true},
    };
    for (const auto& [line, on] : cases) {
        report(line + "\r\n");
        EXPECT_EQ(h.link->freezeM(), on) << line;
    }
    report("FRZ257\r\n");
    EXPECT_EQ(h.link->mirror(Reg::IFRZM), 1u);
}

TEST_F(MirrorTest, EveryReportRaisesItsEventEvenWhenNothingChanged) {
    report("CH5\r\nCH5\r\n");
    EXPECT_EQ(changes, (std::vector<std::string>{"ICHM 5", "ICHM 5"}));
}

// A report of every register, as a unit's dump sends it: each lands in its
// own mirror field and raises its own event once.
TEST_F(MirrorTest, AFullDumpFillsEveryMirrorField) {
    std::string dump;
    for (std::size_t i = 0; i < kRegisterCount; ++i)
        dump += std::string(registerInfo(static_cast<Reg>(i)).prefix) + std::to_string(300 + i) + "\r\n";
    for (bool byteByByte : {false, true}) {
        changes.clear();
        report(dump, byteByByte);
        ASSERT_EQ(changes.size(), kRegisterCount);
        for (std::size_t i = 0; i < kRegisterCount; ++i) {
            const Reg r = static_cast<Reg>(i);
            const std::uint32_t stored = storedValue(r, static_cast<std::uint32_t>(300 + i));
            EXPECT_EQ(h.link->mirror(r), stored) << registerInfo(r).name;
            EXPECT_EQ(changes[i], std::string(registerInfo(r).name) + " " + std::to_string(stored));
        }
    }
}

TEST_F(MirrorTest, TheMirrorOutlivesTheLinkExceptTheDeviceType) {
    report("CH5\r\nBRG9\r\nDEV12\r\n");
    h.link->setPortName("");
    EXPECT_EQ(h.link->mainChannel(), 5u);
    EXPECT_EQ(h.link->brightnessM(), 9u);
    EXPECT_EQ(h.link->deviceType(), 0u);
}

struct PerInputCase {
    const char* what;
    std::string reports;
    std::vector<int> enabledInputs; // pEnableChanAt true exactly for these
    bool scalar;                    // pEnableChan
};

TEST_F(MirrorTest, PerInputReportsGoToTheInputOfTheLastReportedPchan) {
    std::vector<int> all;
    for (int i = 0; i < kInputCount; ++i) all.push_back(i);
    std::vector<int> allBut9 = all;
    allBut9.erase(allBut9.begin() + 9);
    const std::vector<PerInputCase> cases = {
        {"PCH0 then PEN1 sets every input", "PCH0\r\nPEN1\r\n", all, true},
        {"PCH9 then PEN0 changes only input 9", "PCH0\r\nPEN1\r\nPCH9\r\nPEN0\r\n", allBut9, false},
        {"PCH30 then PEN1 changes no input", "PCH30\r\nPEN1\r\n", {}, true},
        {"PCH21 is the last input", "PCH21\r\nPEN1\r\n", {21}, true},
        {"PCH22 is beyond it", "PCH22\r\nPEN1\r\n", {}, true},
        {"PEN with no PCHAN reported addresses all",
         "PEN1\r\nPCH3\r\nPEN0\r\n",
         {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
         false},
        {"a flag slot keeps the low byte", "PCH4\r\nPEN256\r\nPCH5\r\nPEN257\r\n", {5}, true},
    };
    for (const auto& c : cases) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", byte by byte" : ", whole"));
            VirtualEventLoop l;
            LinkHarness k(l, 1);
            k.link->setPortName("COM1");
            if (byteByByte)
                for (char ch : c.reports) k.port->receive(std::string(1, ch));
            else k.port->receive(c.reports);
            std::vector<int> enabled;
            for (int i = 0; i < kInputCount; ++i)
                if (k.link->pEnableChanAt(i)) enabled.push_back(i);
            EXPECT_EQ(enabled, c.enabledInputs);
            EXPECT_EQ(k.link->pEnableChan(), c.scalar);
        }
    }
}

TEST_F(MirrorTest, PerInputSlotsFollowTheReportedPchanNotTheWrittenOne) {
    report("PCH2\r\n");
    h.link->setParamChan(7); // the unit has not answered yet
    report("PRGB3\r\nPSTD2\r\nPLD1\r\nPSOG1\r\nPEDG1\r\n");
    EXPECT_EQ(h.link->pRGBtypeAt(2), 3u);
    EXPECT_EQ(h.link->pVidStdAt(2), 2u);
    EXPECT_TRUE(h.link->pHloadAt(2));
    EXPECT_TRUE(h.link->pSOGenableAt(2));
    EXPECT_TRUE(h.link->pedgcAt(2));
    EXPECT_EQ(h.link->pRGBtypeAt(7), 0u);
    EXPECT_FALSE(h.link->pedgcAt(7));
    // Writing a per-input register changes no slot.
    h.link->setPRGBtype(6);
    EXPECT_EQ(h.link->pRGBtypeAt(2), 3u);
}

TEST_F(MirrorTest, ReadsBeyondTheLastInput) {
    report("PCH0\r\nPRGB3\r\nPSTD2\r\nPEN1\r\nPLD1\r\nPSOG1\r\nPEDG1\r\n");
    for (int input : {22, 1000}) {
        EXPECT_EQ(h.link->pRGBtypeAt(input), 5u);
        EXPECT_EQ(h.link->pVidStdAt(input), 0u);
        EXPECT_FALSE(h.link->pEnableChanAt(input));
        EXPECT_FALSE(h.link->pHloadAt(input));
        EXPECT_FALSE(h.link->pSOGenableAt(input));
        EXPECT_FALSE(h.link->pedgcAt(input));
    }
    EXPECT_EQ(h.link->pRGBtypeAt(21), 3u);
}

} // namespace
} // namespace brv
