/*
 * Runs whole shows through runShowCheck and looks for lines in its report, with status 0 for a
 * show that passes and 1 for one that does not. The check() helper makes the given sequence the
 * one entry of a playlist and returns status and text together, and has() searches that text.
 * Records are given in ticks of 100 ms, while the report speaks in seconds.
 */
#include "sequencing/player/show_check.h"

#include "model/effect_kinds.h"
#include "model/sequence.h"
#include "tests/support/sequence_builder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace brv {
namespace {

using test::Rec;
using test::makeSequence;

struct Checked {
    int status;
    std::string report;
};

Checked check(std::unique_ptr<TSequence> s, int units = 2) {
    TPlaylist playlist;
    playlist.append(std::move(s));
    std::ostringstream out;
    TShowCheckOptions options;
    options.unitCount = units;
    const int status = runShowCheck(playlist, options, out);
    return {status, out.str()};
}

bool has(const std::string& report, const std::string& line) { return report.find(line) != std::string::npos; }

// Record 1 fades until 0.5 s and the next preview then has to settle, so record 2, due at 0.8,
// starts at 1.1. The 0.3 s of held clock lengthen the 3 s show to 3.3. Neither the hold nor the
// skip fails the check.
TEST(ShowCheck, ReportsAHoldBackAndASkippedRecordAndPassesWhenNothingRunsLate) {
    const Checked c = check(makeSequence(
        3, {{1, tEffType::FADDING, 3, 0, 5}, {1, tEffType::FADDING, 4, 8, 5}, {2, tEffType::FADDING, 1, 5, 5}}));
    EXPECT_EQ(c.status, 0) << c.report;
    const char* lines[] = {
        "     2    1 Fading                             0.8    1.1    0.3 s  (clock held back by unit 1)\n",
        "     3    2 Fading                             0.5      -  skipped: input 1 is already on main\n",
    };
    for (const char* line : lines) EXPECT_TRUE(has(c.report, line)) << c.report;
    EXPECT_TRUE(has(c.report, "held back at 0.8 s for 0.3 s by unit 1 (record 2): the preview input is settling"))
        << c.report;
    EXPECT_TRUE(has(c.report, "total run time: 3.3 s (clock held back 0.3 s)\n")) << c.report;
}

// The first fade lasts 50 ticks, until 5.0 s, but record 2 is due at 2.0. The clock waits for a
// settling preview, not for a running effect, so the record is dropped.
TEST(ShowCheck, FailsWhenARecordWouldNotRunBecauseItsUnitIsStillBusy) {
    const Checked c = check(makeSequence(8, {{1, tEffType::FADDING, 3, 0, 50}, {1, tEffType::FADDING, 4, 20, 5}}));
    EXPECT_EQ(c.status, 1);
    EXPECT_TRUE(has(c.report, "not run: the unit was still running its previous effect")) << c.report;
}

TEST(ShowCheck, FailsWhatWouldRunLateOnARealLineOrCannotRunAtAll) {
    // One unit, 40 one-second fades every 1.4 s: at 960 bytes a second the
    // line cannot keep up, and the check's units are paced as real lines.
    std::vector<Rec> dense;
    // Inputs 3 and 4 alternate, so no fade asks for the input of the one before. The last starts
    // at 39 * 14 = 546 ticks, 54.6 s, inside the 60 s.
    for (int i = 0; i < 40; ++i) dense.push_back({1, tEffType::FADDING, 3 + i % 2, i * 14, 10});
    struct Case {
        const char* name;
        std::unique_ptr<TSequence> sequence;
        std::string expected;
    };
    // In the last case 214748365 * 10 is 2147483650, three more than a signed 32-bit number holds.
    Case cases[] = {
        {"too dense for its line", makeSequence(60, dense), "more than 1 s late"},
        {"out of range", makeSequence(3, {{1, tEffType::FADDING, 30, 0, 5}, {2, tEffType::FADDING, 3, 10, -5}}),
         "refused, never sent to a unit:\nrecord 1 (unit 1 at 0.0 s): input 30 is not 0 to 21\n"
         "record 2 (unit 2 at 1.0 s): its duration -5 is negative\n"},
        // Ten times ten seconds a day would overflow a count of ticks in 32 bits.
        {"longer than a day", makeSequence(214'748'365, {{1, tEffType::FADDING, 3, 0, 5}}),
         "the show lasts 214748365 s, more than the check plays (86400 s)\n"},
    };
    // Not const, since the sequence is moved out of the case.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Checked r = check(std::move(c.sequence));
        EXPECT_EQ(r.status, 1) << r.report;
        EXPECT_TRUE(has(r.report, c.expected)) << r.report;
    }
}

// Record 2 is due at tick 16 and runs at 1.6 s without delay, so it gets a warning and no hold.
TEST(ShowCheck, WarnsAboutARecordReadyLessThanATickBeforeItRuns) {
    // The second fade's preview can only change once the first has ended
    // at 1.0 s; it settles in 0.4 s, just in time for 1.5 s.
    const Checked c = check(makeSequence(3, {{1, tEffType::FADDING, 3, 0, 10}, {1, tEffType::FADDING, 4, 16, 5}}));
    EXPECT_TRUE(has(
        c.report,
        "     2    1 Fading                             1.6    1.6    0.0 s  warning: ready less than a tick before it runs\n"))
        << c.report;
}

TEST(ShowCheck, AnHourLongShowOnSixteenUnitsRunsThrough) {
    auto s = makeSequence(3600, {});
    // The units take turns every 37 ticks, so one comes round again after 16 * 37 = 592. The input
    // changes with the round: unit 1 gets 3 at tick 0 and 4 at tick 592, never the input it
    // already has on main.
    for (int t = 0; t < 36000 - 200; t += 37) {
        auto e = std::make_unique<TEffect>();
        e->setDevice(1 + (t / 37) % 16);
        e->setEffType(tEffType::FADDING);
        e->setPrevC(3 + (t / 37 / 16) % 2);
        e->setStartT(t);
        e->setDur(10);
        s->addEffect(std::move(e));
    }
    const Checked c = check(std::move(s), 16);
    EXPECT_EQ(c.status, 0) << c.report.substr(0, 2000);
    EXPECT_TRUE(has(c.report, "total run time: 3600.")) << c.report.substr(c.report.size() - 300);
}

} // namespace
} // namespace brv
