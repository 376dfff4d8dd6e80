// The command layer under virtual time: commands reach the surface once,
// refusals never do, and listeners hear each change once.
#include "device/virtual_event_loop.h"
#include "remote/remote_hub.h"

#include <gtest/gtest.h>

using namespace brv;
using namespace brv::remote;

namespace {

// Stands in for the program behind the hub: it logs each command that gets through and returns
// whatever answer the test has set. Only Preview alters the state, which gives the hub a real
// difference to find after a command.
class FakeSurface final : public RemoteSurface {
public:
    std::vector<RemoteCommand> run;
    RemoteState current;
    Outcome answer;
    Outcome execute(const RemoteCommand& command) override {
        run.push_back(command);
        if (command.kind == CommandKind::Preview) current.units.at(0).preview = command.value;
        return answer;
    }
    RemoteState state() const override { return current; }
};

// The hub is built from loop and surface, so both must be declared above it: members are
// constructed in declaration order and destroyed in reverse, which also ends the hub before the
// two it uses.
struct HubTest : ::testing::Test {
    VirtualEventLoop loop;
    FakeSurface surface;
    RemoteHub hub{loop, surface};
    std::vector<std::string> heard;
    HubTest() {
        surface.current.units.resize(2);
        surface.current.units[0].unit = 1;
        surface.current.units[1].unit = 2;
    }
    // Flattens each change to "path=json", so a test can compare content and order in one vector.
    void listen() {
        hub.subscribe([this](const std::vector<StateChange>& changes) {
            for (const StateChange& c : changes) heard.push_back(c.path + "=" + c.value.dump());
        });
    }
};

} // namespace

TEST_F(HubTest, RefusedCommandsNeverReachTheSurface) {
    EXPECT_EQ(hub.runJson("preview", "{\"input\":40}").status, 422);
    EXPECT_EQ(hub.runJson("preview", "{").status, 400);
    EXPECT_EQ(hub.runOsc({"/brelvana/nothing", {}}).status, 404);
    EXPECT_TRUE(surface.run.empty());
    // A conflict is the surface's own answer, so unlike the three refusals above this command does
    // arrive there and is logged.
    surface.answer = Outcome::conflict("busy");
    EXPECT_EQ(hub.runJson("take", "").status, 409);
    EXPECT_EQ(surface.run.size(), 1u);
}

TEST_F(HubTest, ListenersHearACommandAtOnceAndAReportOnTheNextWatch) {
    listen();
    hub.runJson("preview", "{\"input\":7}");
    EXPECT_EQ(heard, (std::vector<std::string>{"unit/1/preview=7"}));
    heard.clear();
    // The state is altered behind the hub's back, without changed(), so only the periodic look can
    // find it. Indexes count from 0 and paths from 1: units[1].tallies[2] is heard as
    // unit/2/tally/3.
    surface.current.units[1].tallies[2] = true; // a unit's report
    loop.advance(RemoteHub::kWatchPeriodMs - 1);
    EXPECT_TRUE(heard.empty());
    loop.advance(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"unit/2/tally/3=true"}));
    heard.clear();
    loop.advance(10 * RemoteHub::kWatchPeriodMs);
    EXPECT_TRUE(heard.empty()); // nothing changed: nothing said
}

TEST_F(HubTest, ReportsOfOneTurnAreToldOnceAtItsEnd) {
    listen();
    // Three units report in one hand-over: one look, after the last.
    surface.current.units[0].main = 4;
    // changed() only posts a look to the loop; the comparison with the last known state runs in
    // runPosted(). That is why three calls give one report holding all three changes.
    hub.changed();
    surface.current.units[1].main = 5;
    hub.changed();
    surface.current.units[1].take = true;
    hub.changed();
    EXPECT_TRUE(heard.empty()) << "told before the turn ended";
    loop.runPosted();
    EXPECT_EQ(heard, (std::vector<std::string>{"unit/1/main=4", "unit/2/main=5", "unit/2/take=true"}));
    heard.clear();
    // The next turn's report is told at its own end, long before the watch.
    surface.current.units[0].preview = 9;
    hub.changed();
    loop.runPosted();
    EXPECT_EQ(heard, (std::vector<std::string>{"unit/1/preview=9"}));
}

TEST_F(HubTest, ALookPostedForAHubThatIsGoneDoesNothing) {
    auto gone = std::make_unique<RemoteHub>(loop, surface);
    int told = 0;
    gone->subscribe([&](const std::vector<StateChange>&) { ++told; });
    surface.current.units[0].main = 2;
    gone->changed();
    // The posted look is still queued in the loop when the hub is destroyed, so the callback has
    // to notice that its hub is gone before touching it.
    gone.reset();
    loop.runPosted();
    EXPECT_EQ(told, 0);
}

TEST_F(HubTest, NoListenerNoWatching) {
    // Here -1 means that no timer is pending; the first subscription starts the watch and the last
    // unsubscribe must stop it.
    EXPECT_EQ(loop.nextDue(), -1) << "watching before anyone listens";
    const int id = hub.subscribe([](const std::vector<StateChange>&) {});
    EXPECT_EQ(loop.nextDue(), RemoteHub::kWatchPeriodMs);
    hub.unsubscribe(id);
    EXPECT_EQ(loop.nextDue(), -1) << "the watch timer runs on for nobody";
    listen();
    // listen() drops the id it gets, so the literal 2 relies on ids counting up from 1 without
    // reusing the one just released.
    hub.unsubscribe(2);
    EXPECT_EQ(loop.nextDue(), -1) << "the watch timer runs on for nobody";
    surface.current.player.playing = true;
    loop.advance(5 * RemoteHub::kWatchPeriodMs);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(hub.listenerCount(), 0u);
}

TEST_F(HubTest, SwitchedOffEveryCommandIsRefusedAndEachOneRunIsHeardWithItsSender) {
    std::vector<std::string> recorded;
    hub.setRecorder([&](std::string_view who, const RemoteCommand& command, const Outcome& outcome) {
        recorded.push_back(std::string(who) + " " + std::string(specOf(command.kind).name) + " " +
                           std::to_string(command.value) + " " + std::to_string(outcome.status));
    });
    hub.setEnabled(false);
    EXPECT_EQ(hub.runJson("take", "", "HTTP 10.0.0.5").status, 503);
    EXPECT_EQ(hub.runOsc({"/brelvana/preview", {OscArg{'i', 2, 0, {}}}}, "OSC 10.0.0.6").status, 503);
    EXPECT_TRUE(surface.run.empty());
    hub.setEnabled(true);
    EXPECT_EQ(hub.runJson("preview", "{\"input\":3}", "HTTP 10.0.0.5").status, 200);
    EXPECT_EQ(hub.runJson("preview", "{\"input\":30}", "HTTP 10.0.0.5").status, 422); // never ran: not heard
    // One line for four commands: the two 503 refusals and the 422 were turned away before
    // running, so the recorder was not called for them.
    EXPECT_EQ(recorded, (std::vector<std::string>{"HTTP 10.0.0.5 preview 3 200"}));
}
