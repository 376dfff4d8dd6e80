#include "sim/emulated_unit.h"

#include "device/reply_framing.h"
#include "device/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brv::sim {
namespace {

struct TimedLine {
    std::int64_t at;
    std::string text;
    friend bool operator==(const TimedLine&, const TimedLine&) = default;
};

std::ostream& operator<<(std::ostream& os, const TimedLine& l) { return os << l.at << ":" << l.text; }

// A unit under virtual time with everything it sends cut into lines.
class UnitTest : public ::testing::Test {
protected:
    VirtualEventLoop loop;
    std::unique_ptr<EmulatedUnit> unit;
    std::vector<TimedLine> lines;
    std::vector<std::string> chunks;
    std::string partial;
    std::string raw;

    void make(UnitOptions options = unpaced()) {
        unit.reset();
        lines.clear();
        chunks.clear();
        partial.clear();
        raw.clear();
        unit = std::make_unique<EmulatedUnit>(loop, options, [this](std::string_view bytes) {
            chunks.emplace_back(bytes);
            raw += bytes;
            partial += bytes;
            for (auto p = partial.find("\r\n"); p != std::string::npos; p = partial.find("\r\n")) {
                lines.push_back({loop.now(), partial.substr(0, p)});
                partial.erase(0, p + 2);
            }
        });
    }
    static UnitOptions unpaced() {
        UnitOptions o;
        o.pace = 0;
        return o;
    }
    void SetUp() override { make(); }

    void send(std::string_view bytes) { unit->receive(bytes); }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& l : lines) t.push_back(l.text);
        return t;
    }
    std::vector<std::string> take() {
        auto t = texts();
        lines.clear();
        return t;
    }
};

using Lines = std::vector<std::string>;

TEST_F(UnitTest, AnswersQueriesAndSetsWithTheRegistersReplyLine) {
    struct Case {
        std::string in;
        Lines out;
    };
    const std::vector<Case> cases{
        {"?", {"DEV12"}},
        {"c", {"ch2"}},
        {"U", {"UNIT27000"}},
        {"ut", {"tkev1"}},
        {"140B", {"BRG140"}},
        {"B", {"BRG140"}},
        {"31yl", {"LOCK31"}},
        {"1Z", {"FRZ1"}},
        {"256Z", {"FRZ0"}}, // a flag keeps the low 8 bits
        {"0005eS", {"EDGS5"}},
        {"3xC", {"ICHS3"}},
        {"4294967295N", {"TBP4294967295"}},
        {"3ja", {"TALA3", "TAON0"}}, // tally 1 no longer shows the main input
        {"1ja", {"TALA1", "TAON1"}},
        {"1PC1PE", {"PCH1", "PEN1"}},
        {"HV", {"HP128", "VP128"}},
    };
    for (const auto& c : cases) {
        send(c.in);
        EXPECT_EQ(take(), c.out) << c.in;
    }
    EXPECT_EQ(unit->value(Reg::BRGTM), 140u);
    EXPECT_EQ(unit->value(Reg::IFRZM), 0u);
}

TEST_F(UnitTest, ReportsTallyStateWhenItsInputMeetsTheMainInput) {
    send("1ja");
    EXPECT_EQ(take(), (Lines{"TALA1"})); // already showing the main input: no TAON line
    send("5jb");
    EXPECT_EQ(take(), (Lines{"TALB5"}));
    send("1jb");
    EXPECT_EQ(take(), (Lines{"TALB1", "TBON1"}));
}

TEST_F(UnitTest, RefusesWhatIsNoCommand) {
    struct Case {
        std::string in;
        Lines out;
    };
    const std::vector<Case> cases{
        {"!", {"E10"}},
        {"5C", {"E10"}},  // the main input is only reported
        {"7?", {"E10"}},  // so is the unit type
        {"22c", {"E10"}}, // no input 22
        {"30PC", {"E10"}},
        {"4294967296B", {"E10"}},   // more than 32 bits
        {"5\r\n", {"E10"}},         // a value without letters
        {"3Pz", {"E10", "frz0"}},   // P begins no command with z; z is read afresh
        {"#x\r\n", {"E10", "E10"}}, // # must end its line; x only begins two-letter commands
    };
    for (const auto& c : cases) {
        send(c.in);
        EXPECT_EQ(take(), c.out) << c.in;
    }
    EXPECT_EQ(unit->value(Reg::ICHP), 2u);
    EXPECT_EQ(unit->value(Reg::PCHAN), 1u);
}

TEST_F(UnitTest, ParsesTheSameWhateverTheChunking) {
    const std::string stream = "9PC2PI140B3c?1L#\r\n";
    send(stream);
    const auto whole = take();
    make();
    for (char c : stream) send(std::string(1, c));
    EXPECT_EQ(take(), whole);
    EXPECT_GT(whole.size(), 100u);
}

// Replays a dump through the program's reply parser and per-input rule.
struct Mirror {
    std::array<std::uint32_t, kRegisterCount> regs{};
    std::array<std::array<std::uint32_t, kInputCount>, 6> perInput{};
    void apply(const std::string& line) {
        auto m = matchReply(line);
        ASSERT_TRUE(m) << line;
        regs[indexOf(m->reg)] = storedValue(m->reg, m->value);
        const int slot = perInputSlot(m->reg);
        if (slot < 0) return;
        const auto c = regs[indexOf(Reg::PCHAN)];
        if (c == 0) perInput[slot].fill(storedValue(m->reg, m->value));
        else if (c < kInputCount) perInput[slot][c] = storedValue(m->reg, m->value);
    }
};

TEST_F(UnitTest, DumpReportsEveryRegisterAndEveryInputsTable) {
    // Make every input's table distinct.
    for (int n = 0; n < kInputCount; ++n)
        for (auto r : kPerInputRegisters)
            unit->setPerInput(r, n, static_cast<std::uint32_t>((n * 7 + perInputSlot(r)) % 2 + n % 5));
    send("5PC");
    take();
    send("#\r\n");
    const auto dump = take();
    ASSERT_GE(dump.size(), 3u);
    EXPECT_EQ(dump.front(), "#1");
    EXPECT_EQ(dump.back(), "#0");

    Mirror mirror;
    std::map<Reg, int> seen;
    for (const auto& l : dump) {
        EXPECT_LE(l.size(), kMaxReplyText) << l; // longer lines are lost by the framing
        mirror.apply(l);
        if (auto m = matchReply(l)) ++seen[m->reg];
    }
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        const auto r = static_cast<Reg>(i);
        if (r == Reg::QUERYALL) continue;
        if (perInputSlot(r) >= 0) {
            EXPECT_EQ(seen[r], kInputCount) << registerInfo(r).name;
            for (int n = 0; n < kInputCount; ++n)
                EXPECT_EQ(mirror.perInput[perInputSlot(r)][n], unit->perInput(r, n)) << registerInfo(r).name << n;
        } else {
            EXPECT_EQ(seen[r], r == Reg::PCHAN ? kInputCount + 1 : 1) << registerInfo(r).name;
            EXPECT_EQ(mirror.regs[i], unit->value(r)) << registerInfo(r).name;
        }
    }
    // Each input's table follows its own PCH line, and the addressed input
    // is restored before the dump goes on.
    const auto first = std::find(dump.begin(), dump.end(), "PCH0");
    ASSERT_NE(first, dump.end());
    for (int n = 0; n < kInputCount; ++n) {
        const auto block = first + n * 7;
        EXPECT_EQ(*block, "PCH" + std::to_string(n));
        for (std::size_t k = 0; k < kPerInputRegisters.size(); ++k)
            EXPECT_EQ(matchReply(block[1 + k])->reg, kPerInputRegisters[k]);
    }
    EXPECT_EQ(first[kInputCount * 7], "PCH5");
    EXPECT_EQ(unit->value(Reg::PCHAN), 5u);
}

TEST_F(UnitTest, PerInputWritesGoToTheAddressedInputOrToAll) {
    send("9PC2PI");
    EXPECT_EQ(take(), (Lines{"PCH9", "PSTD2"}));
    EXPECT_EQ(unit->perInput(Reg::PISTD, 9), 2u);
    EXPECT_EQ(unit->perInput(Reg::PISTD, 10), 0u);
    send("0PC3PR");
    EXPECT_EQ(take(), (Lines{"PCH0", "PRGB3"}));
    for (int n = 0; n < kInputCount; ++n) EXPECT_EQ(unit->perInput(Reg::PRGBI, n), 3u) << n;
    send("4PC0PE");
    EXPECT_EQ(take(), (Lines{"PCH4", "PEN0"}));
    EXPECT_EQ(unit->perInput(Reg::PENA, 4), 0u);
    EXPECT_EQ(unit->perInput(Reg::PENA, 5), 1u);
}

TEST_F(UnitTest, PreviewChangeSettlesBeforeATakeIsPossible) {
    send("3c");
    loop.advance(399);
    EXPECT_EQ(lines, (std::vector<TimedLine>{{0, "ch3"}, {0, "tkev0"}}));
    loop.advance(1);
    EXPECT_EQ(lines.back(), (TimedLine{400, "tkev1"}));
    lines.clear();
    // A second change while settling starts the settle over.
    send("4c");
    loop.advance(300);
    send("5c");
    loop.advance(399);
    EXPECT_EQ(texts(), (Lines{"ch4", "tkev0", "ch5"}));
    loop.advance(1);
    EXPECT_EQ(lines.back(), (TimedLine{1100, "tkev1"}));
    lines.clear();
    // The main input on preview needs no settle.
    send("1c");
    loop.advance(1000);
    EXPECT_EQ(texts(), (Lines{"ch1"}));
}

TEST_F(UnitTest, SettleTimeIsAnOption) {
    auto o = unpaced();
    o.settleMs = 50;
    make(o);
    send("3c");
    loop.advance(100);
    EXPECT_EQ(lines, (std::vector<TimedLine>{{0, "ch3"}, {0, "tkev0"}, {50, "tkev1"}}));
}

TEST_F(UnitTest, PlainTakeRunsItsDurationThenBringsThePreviewOn) {
    send("6E15ed3c");
    loop.advance(400);
    lines.clear();
    send("1G");
    loop.advance(1499);
    EXPECT_EQ(lines, (std::vector<TimedLine>{{400, "TAKE1"}, {400, "tkev0"}, {400, "EON1"}}));
    EXPECT_TRUE(unit->takeRunning());
    loop.advance(1);
    EXPECT_EQ(lines, (std::vector<TimedLine>{{400, "TAKE1"},
                                             {400, "tkev0"},
                                             {400, "EON1"},
                                             {1900, "CH3"},
                                             {1900, "EON0"},
                                             {1900, "TAKE0"},
                                             {1900, "tkev1"},
                                             {1900, "TAON0"},
                                             {1900, "TCON1"}}));
    EXPECT_EQ(unit->value(Reg::ICHM), 3u);
    EXPECT_FALSE(unit->takeRunning());
}

TEST_F(UnitTest, HoldingEffectsStayOnUntilReleased) {
    for (std::uint32_t effect : {3u, 5u, 17u, 19u, 20u}) {
        make();
        send(std::to_string(effect) + "E5ed");
        send("1G");
        loop.advance(60000);
        EXPECT_EQ(take(), (Lines{"EFF" + std::to_string(effect), "EFD5", "TAKE1", "tkev0", "EON1"})) << effect;
        EXPECT_EQ(unit->value(Reg::TAKE), 1u);
        send("0G");
        EXPECT_EQ(take(), (Lines{"EON0", "TAKE0", "tkev1"})) << effect;
        EXPECT_EQ(unit->value(Reg::ICHM), 1u) << effect;
        EXPECT_FALSE(unit->takeRunning());
    }
}

TEST_F(UnitTest, StoppingARunningTakeCompletesIt) {
    send("1E");
    send("1G");
    loop.advance(300);
    take();
    send("0G");
    EXPECT_EQ(take(), (Lines{"CH2", "EON0", "TAKE0", "tkev1", "TAON0", "TBON1"}));
    loop.advance(2000);
    EXPECT_TRUE(take().empty());
}

TEST_F(UnitTest, RefusesTransitionsWhileNotReady) {
    struct Case {
        std::string setup;
        std::string command;
    };
    const std::vector<Case> cases{
        // clang-format off
        {"3c", "1G"},     // settling
        {"3c", "1L"},
        {"1G", "1G"},     // a take is running
        {"1G", "1L"},
        {"3E1G", "1G"},   // a holding take
        // clang-format on
    };
    for (const auto& c : cases) {
        make();
        send(c.setup);
        take();
        send(c.command);
        EXPECT_EQ(take(), (Lines{"E13"})) << c.setup << " " << c.command;
    }
}

TEST_F(UnitTest, CutBringsThePreviewOnAtOnce) {
    send("1L");
    EXPECT_EQ(take(), (Lines{"CUT1", "CH2", "CUT0", "TAON0", "TBON1"}));
    EXPECT_EQ(unit->value(Reg::ICHM), 2u);
    send("0L");
    EXPECT_EQ(take(), (Lines{"CUT0"}));
}

TEST_F(UnitTest, PreviewChangedDuringATakeSettlesAfterIt) {
    send("10ed1G");
    loop.advance(900);
    send("7c");
    take();
    loop.advance(100); // take ends at 1000; the settle started at 900 runs to 1300
    EXPECT_EQ(take(), (Lines{"CH2", "EON0", "TAKE0", "TAON0", "TBON1"}));
    loop.advance(300);
    EXPECT_EQ(lines, (std::vector<TimedLine>{{1300, "tkev1"}}));
}

TEST_F(UnitTest, StoreRecallAndFactoryReset) {
    send("140B1M100B");
    take();
    send("1R");
    const auto recall = take();
    EXPECT_EQ(recall.front(), "REC1");
    EXPECT_EQ(recall.back(), "REC0");
    EXPECT_NE(std::find(recall.begin(), recall.end(), "BRG140"), recall.end());
    EXPECT_EQ(unit->value(Reg::BRGTM), 140u);

    send("1Y");
    const auto reset = take();
    EXPECT_EQ(reset.front(), "FRES1");
    EXPECT_EQ(reset.back(), "FRES0");
    EXPECT_EQ(std::count(reset.begin(), reset.end(), "#1"), 0);
    EXPECT_NE(std::find(reset.begin(), reset.end(), "BRG128"), reset.end());
    EXPECT_EQ(unit->value(Reg::BRGTM), 128u);
    EXPECT_EQ(unit->value(Reg::FRESET), 0u);
}

TEST_F(UnitTest, StarReportsTheChannelsWithoutAddressingAnInput) {
    send("0PC");
    take();
    send("*\r\n");
    const auto star = take();
    ASSERT_FALSE(star.empty());
    EXPECT_EQ(star.front(), "CH1");
    EXPECT_EQ(star.back(), "tkev1");
    // The program answers PCH0 with "*": no PCH line may come back.
    for (const auto& l : star) EXPECT_FALSE(l.starts_with("PCH")) << l;
}

TEST_F(UnitTest, OutputIsPacedLikeTheLine) {
    make(UnitOptions{}); // 960 bytes per second
    send("#\r\n");
    loop.advance(10000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "#0");
    const auto expected = static_cast<std::int64_t>(raw.size() * 1000 / 960);
    EXPECT_NEAR(static_cast<double>(lines.back().at), static_cast<double>(expected), 3);
    // No chunk carries more than one tick's worth of bytes.
    for (const auto& c : chunks) EXPECT_LE(c.size(), 2u);
}

TEST_F(UnitTest, PaceIsAnOption) {
    UnitOptions o;
    o.pace = 96000;
    make(o);
    send("?");
    loop.advance(1);
    EXPECT_TRUE(lines.empty());
    loop.advance(1);
    EXPECT_EQ(lines, (std::vector<TimedLine>{{2, "DEV12"}}));
}

TEST_F(UnitTest, TypeAndIdentifierAreOptions) {
    auto o = unpaced();
    o.deviceType = 7;
    o.deviceId = 99;
    make(o);
    send("?xi");
    EXPECT_EQ(take(), (Lines{"DEV7", "I_99"}));
}

TEST_F(UnitTest, ChannelFamiliesBringTheirMeasurementsAndTheVideoOutputIsAnOption) {
    struct Case {
        std::uint32_t main, preview;
        Lines mainLines, previewLines;
    };
    const Case cases[] = {
        {18,
         3,
         {"ILD560", "IFD804", "IPS1", "IST0", "IIN0", "IOO0", "IFA18"},
         {"ild1728", "ifd313", "ips1", "ist1", "iin1", "ioo0", "ifa3"}},
        {0,
         1,
         {"ILD0", "IFD0", "IPS0", "IST0", "IIN0", "IOO0", "IFA0"},
         {"ild0", "ifd0", "ips1", "ist0", "iin0", "ioo1", "ifa1"}},
        {9,
         40,
         {"ILD1728", "IFD313", "IPS1", "IST1", "IIN1", "IOO0", "IFA9"},
         {"ild560", "ifd804", "ips1", "ist0", "iin0", "ioo0", "ifa40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        auto o = unpaced();
        o.mainFamily = c.main;
        o.previewFamily = c.preview;
        make(o);
        send("ILIDIPIKIIIOIF");
        EXPECT_EQ(take(), c.mainLines);
        send("ilidipikiiioif");
        EXPECT_EQ(take(), c.previewLines);
    }
    send("Qv");
    EXPECT_EQ(take(), (Lines{"VERV0"}));
    auto o = unpaced();
    o.videoOutputVersion = 3;
    make(o);
    send("Qv");
    EXPECT_EQ(take(), (Lines{"VERV3"}));
}

TEST_F(UnitTest, NoInputIsSequencedAtStartUnlessAsked) {
    send("xC");
    EXPECT_EQ(take(), Lines{"ICHS255"});
    auto o = unpaced();
    o.sequencedInput = 2;
    make(o);
    send("xC");
    EXPECT_EQ(take(), Lines{"ICHS2"});
}

TEST_F(UnitTest, FaultsSilenceTheUnit) {
    Faults f;
    f.silent = true;
    unit->setFaults(f);
    send("?#\r\n1L");
    loop.advance(5000);
    EXPECT_TRUE(raw.empty());

    make();
    f = {};
    f.silentAfterLines = 2;
    unit->setFaults(f);
    send("???");
    EXPECT_EQ(take(), (Lines{"DEV12", "DEV12"}));
    EXPECT_EQ(unit->value(Reg::ICHM), 1u);
    send("1L"); // still obeys
    EXPECT_EQ(unit->value(Reg::ICHM), 2u);
    EXPECT_TRUE(take().empty());
}

TEST_F(UnitTest, FaultsForeignTypeAndLostLines) {
    Faults f;
    f.foreignDev = 7;
    unit->setFaults(f);
    send("?");
    EXPECT_EQ(take(), (Lines{"DEV7"}));

    f = {};
    f.dropProbability = 1.0;
    unit->setFaults(f);
    send("?c");
    EXPECT_TRUE(take().empty());

    // A seeded drop loses the same lines every time.
    auto run = [this](std::uint32_t seed) {
        make();
        Faults g;
        g.dropProbability = 0.5;
        g.seed = seed;
        unit->setFaults(g);
        send("#\r\n");
        return take();
    };
    const auto a = run(3), b = run(3);
    EXPECT_EQ(a, b);
    EXPECT_GT(a.size(), 50u);
    EXPECT_LT(a.size(), 250u);
}

TEST_F(UnitTest, FaultsNoiseAndSplitLines) {
    Faults f;
    f.noiseEveryMs = 250;
    f.noiseBytes = 12;
    unit->setFaults(f);
    loop.advance(1000);
    EXPECT_EQ(chunks.size(), 4u);
    for (const auto& c : chunks) {
        EXPECT_EQ(c.size(), 12u);
        EXPECT_EQ(c.find_first_of("\r\n"), std::string::npos);
    }

    make();
    f = {};
    f.splitLines = true;
    unit->setFaults(f);
    send("?c");
    EXPECT_EQ(chunks, (std::vector<std::string>{"DEV", "12\r\n", "ch", "2\r\n"}));
    EXPECT_EQ(texts(), (Lines{"DEV12", "ch2"}));
}

TEST_F(UnitTest, FaultSlowDumpSpacesItsLines) {
    Faults f;
    f.slowDumpGapMs = 600;
    unit->setFaults(f);
    send("#\r\n");
    loop.advance(1300);
    EXPECT_EQ(lines, (std::vector<TimedLine>{{0, "#1"}, {600, "DEV12"}, {1200, "UNIT27000"}}));
}

TEST_F(UnitTest, FaultHangUpAndComeBack) {
    std::vector<std::pair<std::int64_t, std::string>> calls;
    unit->onHangUp = [&] { calls.emplace_back(loop.now(), "down"); };
    unit->onComeBack = [&] { calls.emplace_back(loop.now(), "up"); };
    Faults f;
    f.hangUpAfterMs = 1000;
    f.comeBackAfterMs = 500;
    unit->setFaults(f);
    loop.advance(1200);
    send("?");
    EXPECT_TRUE(take().empty()); // nobody on the line
    loop.advance(1000);
    send("?");
    EXPECT_EQ(take(), (Lines{"DEV12"}));
    EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::string>>{{1000, "down"}, {1500, "up"}}));
}

TEST_F(UnitTest, FloodedOutputStaysBounded) {
    make(UnitOptions{});
    for (int i = 0; i < 100; ++i) send("#\r\n");
    EXPECT_LE(unit->pendingOutput(), EmulatedUnit::kMaxPendingOutput);
    std::string noise(100000, '!');
    send(noise);
    EXPECT_LE(unit->pendingOutput(), EmulatedUnit::kMaxPendingOutput);
}

TEST_F(UnitTest, TheSoftEdgeOptionBringsASoftEdgeStartingPoint) {
    struct Case {
        std::uint32_t options;
        std::vector<std::string> replies;
    };
    const Case cases[] = {
        {1, {"OPT1", "EDPM128", "EDZP128", "EDFC5", "EDFL23", "EDSC32", "EDSL57", "EDGT0"}},
        {2, {"OPT2", "EDPM0", "EDZP0", "EDFC0", "EDFL1", "EDSC0", "EDSL1", "EDGT0"}},
    };
    for (const Case& c : cases) {
        UnitOptions o = unpaced();
        o.options = c.options;
        make(o);
        send("yoePezekejeKeJeT");
        EXPECT_EQ(texts(), c.replies) << c.options;
    }
}

} // namespace
} // namespace brv::sim
