// The program's device layer (TComPort, Tlvx7340r, TMultiLvx7340r) against
// emulated units over real pseudo-terminals, with a real-time loop as the
// user-interface thread.

#include "device/com_port.h"
#include "device/steady_event_loop.h"
#include "device/unit_facade.h"
#include "device/unit_link.h"
#include "sim/unit_host.h"
#include "tests/support/cpu_time.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brv::sim {
namespace {

constexpr int kUnits = 4;

class EndToEnd : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<UnitHost> host;
    SteadyEventLoop loop;
    std::vector<std::unique_ptr<Tlvx7340r>> links;
    TMultiLvx7340r facade;

    void SetUp() override {
        char tmpl[] = "/tmp/brv-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostOptions o;
        o.dir = dir.string();
        o.first = 1;
        o.count = kUnits;
        o.unit.pace = 96000; // a hundred times the real line, to keep the test short
        o.unit.settleMs = 100;
        host = std::make_unique<UnitHost>(o);
        host->start();
        for (int k = 0; k < kUnits; ++k) {
            auto port = std::make_unique<TComPort>(loop, [this](const std::string& name) {
                std::string lower = name;
                for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return (dir / lower).string();
            });
            links.push_back(std::make_unique<Tlvx7340r>(loop, std::move(port)));
            links.back()->setTag(k + 1);
            links.back()->setPortName(host->portName(k));
            ASSERT_EQ(links.back()->PortName(), host->portName(k));
        }
    }
    void TearDown() override {
        facade.RemoveAllUnits();
        links.clear();
        host.reset();
        std::filesystem::remove_all(dir);
    }

    bool waitFor(const std::function<bool()>& done, int ms) { return loop.runUntil(done, ms); }
    bool allReady() {
        for (auto& l : links)
            if (!l->Ready()) return false;
        return true;
    }
    std::uint32_t unitValue(int k, Reg r) {
        std::uint32_t v = 0;
        host->withUnit(k, [&](EmulatedUnit& u) { v = u.value(r); });
        return v;
    }
    // Selects the units in the order given and waits for their dumps.
    void select(const std::vector<int>& ks) {
        std::size_t done = 0;
        facade.OnQUERYALLchange = [&](Tlvx7340r* link, int) { done += link->queryall() ? 0 : 1; };
        for (int k : ks) facade.AddUnit(links[k].get());
        ASSERT_TRUE(waitFor([&] { return done >= ks.size(); }, 3000));
        facade.OnQUERYALLchange = nullptr;
        loop.runFor(20);
    }
};

TEST_F(EndToEnd, LinksReachReadyWithTheUnitsRegistersMirrored) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    for (int k = 0; k < kUnits; ++k) {
        std::vector<std::uint32_t> regs(kRegisterCount);
        std::vector<std::vector<std::uint32_t>> tables;
        host->withUnit(k, [&](EmulatedUnit& u) {
            for (std::size_t i = 0; i < kRegisterCount; ++i) regs[i] = u.value(static_cast<Reg>(i));
            for (auto r : kPerInputRegisters) {
                tables.emplace_back();
                for (int n = 0; n < kInputCount; ++n) tables.back().push_back(u.perInput(r, n));
            }
        });
        const auto& link = *links[k];
        EXPECT_TRUE(link.Connected());
        for (std::size_t i = 0; i < kRegisterCount; ++i) {
            const auto r = static_cast<Reg>(i);
            if (perInputSlot(r) >= 0) continue; // the scalar is the last input reported
            EXPECT_EQ(link.mirror(r), regs[i]) << "unit " << k + 1 << " " << registerInfo(r).name;
        }
        for (std::size_t t = 0; t < kPerInputRegisters.size(); ++t)
            for (int n = 0; n < kInputCount; ++n)
                EXPECT_EQ(link.perInput(kPerInputRegisters[t], n), tables[t][n])
                    << "unit " << k + 1 << " " << registerInfo(kPerInputRegisters[t]).name << " input " << n;
    }
}

TEST_F(EndToEnd, FacadeWriteReachesTheSelectedUnitsAndTheirReportsComeBack) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    select({2, 0, 3});
    std::vector<int> reports;
    bool lastAllSame = false;
    facade.OnBRGTMchange = [&](Tlvx7340r*, int unit) {
        reports.push_back(unit);
        lastAllSame = facade.AllSame();
    };
    facade.setBrightnessM(140);
    ASSERT_TRUE(waitFor([&] { return reports.size() >= 3; }, 2000));
    loop.runFor(100);
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports, (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(lastAllSame);
    EXPECT_EQ(facade.brightnessM(), 140u);
    for (int k : {0, 2, 3}) EXPECT_EQ(unitValue(k, Reg::BRGTM), 140u) << k;
    EXPECT_EQ(unitValue(1, Reg::BRGTM), 128u); // not selected
    EXPECT_EQ(links[1]->brightnessM(), 128u);
}

TEST_F(EndToEnd, TakeRunsAndBringsThePreviewOn) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    select({0, 1});
    std::vector<std::pair<int, bool>> takes;
    facade.OnTAKEchange = [&](Tlvx7340r* link, int unit) { takes.emplace_back(unit, link->takeCtrl()); };
    facade.setEffectDuration(3);
    facade.setPrevChannel(5);
    ASSERT_TRUE(waitFor([&] { return facade.prevChannel() == 5 && facade.AllSame(); }, 2000));
    ASSERT_TRUE(waitFor([&] { return facade.TakeEvalable() && facade.AllSame(); }, 2000));
    facade.setTakeCtrl(true);
    ASSERT_TRUE(waitFor([&] { return takes.size() >= 4; }, 3000));
    std::map<int, std::vector<bool>> perUnit;
    for (auto [u, on] : takes) perUnit[u].push_back(on);
    for (int u : {1, 2}) EXPECT_EQ(perUnit[u], (std::vector<bool>{true, false})) << u;
    loop.runFor(50);
    EXPECT_EQ(facade.mainChannel(), 5u);
    EXPECT_TRUE(facade.AllSame());
    EXPECT_TRUE(facade.TakeEvalable());
    EXPECT_EQ(links[2]->mainChannel(), 1u);
}

TEST_F(EndToEnd, HoldingTakeStaysUntilReleased) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    select({3});
    facade.setEffect(17);
    facade.setPrevChannel(6);
    ASSERT_TRUE(waitFor([&] { return facade.effect() == 17 && facade.TakeEvalable(); }, 2000));
    facade.setTakeCtrl(true);
    ASSERT_TRUE(waitFor([&] { return facade.takeCtrl(); }, 2000));
    loop.runFor(1500);
    EXPECT_TRUE(facade.takeCtrl());
    EXPECT_TRUE(facade.effectOn());
    facade.setTakeCtrl(false);
    ASSERT_TRUE(waitFor([&] { return !facade.takeCtrl() && facade.TakeEvalable(); }, 2000));
    EXPECT_FALSE(facade.effectOn());
    EXPECT_EQ(facade.mainChannel(), 1u);
}

TEST_F(EndToEnd, SilentUnitIsResetAndReconnectsWhenItAnswersAgain) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    host->withUnit(1, [](EmulatedUnit& u) {
        Faults f;
        f.silent = true;
        u.setFaults(f);
    });
    ASSERT_TRUE(waitFor([&] { return !links[1]->Ready(); }, 5000));
    EXPECT_FALSE(links[1]->Connected());
    EXPECT_EQ(links[1]->deviceType(), 0u);
    EXPECT_TRUE(links[0]->Ready()); // the others carry on
    host->withUnit(1, [](EmulatedUnit& u) { u.setFaults(Faults{}); });
    EXPECT_TRUE(waitFor([&] { return links[1]->Ready(); }, 5000));
}

TEST_F(EndToEnd, AnUnpluggedUnitComesBackByItselfAndCostsNothingWhileGone) {
    ASSERT_TRUE(waitFor([&] { return allReady(); }, 6000));
    host->hangUp(2);
    ASSERT_TRUE(waitFor([&] { return !links[2]->Ready(); }, 1000));
    EXPECT_TRUE(links[2]->Reopening());
    EXPECT_EQ(links[2]->PortName(), host->portName(2));

    // Gone: the link only tries the name once per probe period.
    loop.runFor(100); // the other units' keep-alives settle
    const double cpuBefore = test::cpuSeconds();
    loop.runFor(1000);
    EXPECT_LT(test::cpuSeconds() - cpuBefore, 0.05) << "CPU spent while the unit is unplugged";
    EXPECT_TRUE(links[3]->Ready());

    host->comeBack(2);
    const auto back = std::chrono::steady_clock::now();
    // One probe period to find the port, then reset, probe, identify, dump.
    ASSERT_TRUE(waitFor([&] { return links[2]->Ready(); }, 2000 + 2000));
    EXPECT_LT(std::chrono::steady_clock::now() - back, std::chrono::milliseconds(2000 + 1600));
    EXPECT_EQ(links[2]->deviceType(), 12u);
    EXPECT_EQ(links[2]->PortName(), host->portName(2));
}

} // namespace
} // namespace brv::sim
