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

TEST(ShowCheck, ReportsAHoldBackAndASkippedRecordAndPassesWhenNothingRunsLate) {
    const Checked c = check(makeSequence(3, {{1, tEffType::FADDING, 3, 0, 5},
                                         {1, tEffType::FADDING, 4, 8, 5},
                                         {2, tEffType::FADDING, 1, 5, 5}}));
    EXPECT_EQ(c.status, 0) << c.report;
    const char* lines[] = {
        "     2    1 Fading                             0.8    0.9    0.1 s\n",
        "     3    2 Fading                             0.5      -  skipped: input 1 is already on main\n",
    };
    for (const char* line : lines) EXPECT_TRUE(has(c.report, line)) << c.report;
    EXPECT_TRUE(has(c.report, "held back at 0.8 s for 0.1 s by unit 1 (record 2): the preview input is settling"))
        << c.report;
    EXPECT_TRUE(has(c.report, "total run time: 3.1 s (clock held back 0.1 s)\n")) << c.report;
}

TEST(ShowCheck, FailsWhenARecordWouldNotRunBecauseItsUnitIsStillBusy) {
    const Checked c = check(makeSequence(8, {{1, tEffType::FADDING, 3, 0, 50}, {1, tEffType::FADDING, 4, 20, 5}}));
    EXPECT_EQ(c.status, 1);
    EXPECT_TRUE(has(c.report, "not run: the unit is still busy with its previous effect")) << c.report;
}

TEST(ShowCheck, AnHourLongShowOnSixteenUnitsRunsThrough) {
    auto s = makeSequence(3600, {});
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
