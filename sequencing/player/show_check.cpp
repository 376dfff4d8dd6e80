/*
 * Plays a playlist on emulated units in virtual time and reports, record by record, how late each
 * one ran or why it did not run. Callbacks hung on a TShowRun fill two maps while the loop
 * advances: what became of each record, and which unit held the clock. Once the run has stopped,
 * the playlist is walked again and the report is written from those maps. The result is 1 when the
 * show is too long, does not end or has a failed record, and 0 otherwise.
 */
#include "sequencing/player/show_check.h"

#include "device/unit_link.h"
#include "device/virtual_event_loop.h"
#include "model/effect_kinds.h"
#include "sequencing/player/show_run.h"
#include "sequencing/player/unplayable_records.h"
#include "sim/unit_bench.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace brv {

namespace {

// Compared with ">", so a record exactly 10 ticks late still passes and one 11 ticks late fails.
constexpr std::int64_t kLateLimitTicks = 10; // one second
constexpr std::size_t kKindWidth = 30;       // the longest kind name and a space
// The longest show the check plays: a day of show time.
constexpr std::int64_t kMaxShowTicks = std::int64_t{24} * 3600 * 10;

// What became of one record. A time of -1 means the event was never seen, and `why` has a meaning
// only while `skipped` is set.
struct Outcome {
    std::int64_t ranAt = -1;   // clock tick since Play
    std::int64_t armedMs = -1; // loop time the unit was first seen ready for it
    std::int64_t ranMs = -1;   // loop time of its take
    bool skipped = false;
    TSequencePlayer::Skip why = TSequencePlayer::Skip::OnMain;
};

// One unit's hold of the clock for one record. The play time and state are those of the first held
// tick; only lastTick moves on.
struct Hold {
    std::int64_t playTime = 0;
    std::int64_t firstTick = 0;
    std::int64_t lastTick = 0;
    int state = 0;
};

// Ticks are tenths of a second: 125 gives "12.5".
std::string seconds(std::int64_t ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ticks) / 10.0);
    return text;
}

std::string_view holdReason(int state) {
    switch (state) {
    case TSequencePlayer::Idle: return "the record is not prepared yet";
    case TSequencePlayer::PreviewSent: return "the new preview input is not acknowledged yet";
    case TSequencePlayer::Settling: return "the preview input is settling, the unit cannot take yet";
    case TSequencePlayer::TakeSent: return "the unit has not answered its take yet";
    default: return "the unit is not ready";
    }
}

// Right-aligns a column. Text already wider than the column is kept whole and pushes the rest of
// its line to the right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

int runShowCheck(TPlaylist& playlist, const TShowCheckOptions& options, std::ostream& out) {
    const int unitCount = std::clamp(options.unitCount, 1, TSequencePlayer::kMaxUnits);
    std::vector<int> plays = options.plays;
    if (plays.empty())
        for (int u = 1; u <= unitCount; ++u) plays.push_back(u);

    // Without auto load only the first entry is played. An empty playlist gives 0, so the loops
    // over entries do nothing.
    const int last = options.autoLoad ? playlist.count() : std::min(1, playlist.count());
    std::int64_t showTicks = 0;
    for (int n = 1; n <= last; ++n) showTicks += std::max<std::int64_t>(0, playlist.entry(n)->Dur()) * 10;
    if (showTicks > kMaxShowTicks) {
        out << "the show lasts " << showTicks / 10 << " s, more than the check plays (" << kMaxShowTicks / 10
            << " s)\n";
        return 1;
    }

    // The emulated units answer at the pace of a real line (it is virtual
    // time: no wall time is lost), so that a show too dense for its lines
    // shows up here and not on the night.
    VirtualEventLoop loop;
    // The order of these locals matters: the run calls into the bench and the bench uses the loop,
    // so they must be destroyed in the reverse order.
    sim::UnitBench bench(loop, unitCount, sim::UnitOptions{});
    TShowRun::Options runOptions;
    runOptions.autoLoad = options.autoLoad;
    TShowRun run(loop, playlist,
                 TPlayerUnits{unitCount, [&bench](int u) { return &bench.link(u); },
                              [&bench](int u) { return bench.link(u).Ready(); }},
                 plays, runOptions);

    // By entry, then record position; holds by entry, unit and record.
    std::map<int, std::map<int, Outcome>> outcomes;
    std::map<std::tuple<int, int, int>, Hold> holds;
    TSequencePlayer& player = run.player();
    // Serves takes and releases alike. The loaded entry is asked for at each call because auto
    // load changes it during the run.
    const auto ran = [&](int, int record, std::int64_t) {
        Outcome& o = outcomes[player.loadedEntry()][record];
        o.ranAt = player.clock().tickIndex();
        o.ranMs = loop.now();
    };
    run.OnTake = [ran](int unit, int record, std::int64_t tick, std::int64_t) { ran(unit, record, tick); };
    run.OnRelease = ran;
    run.OnSkip = [&](int, int record, std::int64_t, TSequencePlayer::Skip why) {
        Outcome& o = outcomes[player.loadedEntry()][record];
        o.skipped = true;
        o.why = why;
    };
    run.OnTick = [&] {
        // Armed since when; a unit armed on a belief that then says it must
        // settle first counts from its second arming.
        for (int u : plays) {
            // 0 means the unit has no next record; without this check an outcome for a record 0
            // would be created.
            if (player.nextEffect(u) <= 0) continue;
            Outcome& o = outcomes[player.loadedEntry()][player.nextEffect(u)];
            const int state = player.state(u);
            if (state == TSequencePlayer::Armed && o.armedMs < 0) o.armedMs = loop.now();
            // Armed at 1000 ms, Settling at 1100 and Armed again at 1400 leaves armedMs at 1400,
            // so the margin is not overstated.
            if (state == TSequencePlayer::PreviewSent || state == TSequencePlayer::Settling) o.armedMs = -1;
        }
    };
    run.OnHoldBack = [&](int unit, int record, std::int64_t playTime, int state) {
        const std::int64_t tick = player.clock().tickIndex();
        // try_emplace leaves an existing hold as it is, which keeps the first tick's play time and
        // state.
        auto [it, fresh] = holds.try_emplace({player.loadedEntry(), unit, record}, Hold{playTime, tick, tick, state});
        it->second.lastTick = tick;
    };

    // Far beyond any hold: a show that never ends is reported, not waited for.
    const std::int64_t limitMs = 60'000 + showTicks * 100 * 3;
    // The callbacks must be in place before this. A one-minute show, 600 ticks, may use 60,000 +
    // 600 * 300 = 240,000 ms of virtual time.
    run.start();
    while (!run.finished() && loop.now() < limitMs) loop.advance(1000);

    // The units whose holds of the clock came at or before a play time: the
    // reason a record planned then runs late.
    const auto heldBy = [&holds](int entry, std::int64_t startT) {
        // With unit 2 holding at play time 50 and unit 4 at 80, a record planned at 60 names only
        // unit 2. The search keeps a unit that held for several records from being listed twice.
        std::vector<int> units;
        for (const auto& [key, h] : holds) {
            const auto& [e, unit, record] = key;
            if (e == entry && h.playTime <= startT && std::find(units.begin(), units.end(), unit) == units.end())
                units.push_back(unit);
        }
        if (units.empty()) return std::string();
        std::string text = "  (clock held back by unit";
        for (std::size_t i = 0; i < units.size(); ++i) text += (i ? ", " : " ") + std::to_string(units[i]);
        return text + ")";
    };
    int failures = 0;
    int tight = 0;
    for (int n = 1; n <= last; ++n) {
        const TSequence& s = *playlist.entry(n);
        out << "Sequence " << n << " \"" << s.Name() << "\" (" << s.Dur() << " s)\n";
        const std::vector<TUnplayableRecord> refused = unplayableRecords(s);
        if (!refused.empty()) {
            out << "refused, never sent to a unit:\n" << describeUnplayable(s, refused);
            // Refused records count as failures here, so the table below leaves them out and none
            // is counted twice.
            failures += static_cast<int>(refused.size());
        }
        out << "record unit kind                           planned   runs   late\n";
        for (int r = 1; r <= s.count(); ++r) {
            const TEffect& e = *s.effect(r);
            const bool played = std::find(plays.begin(), plays.end(), e.Device()) != plays.end();
            // Also left out are records of units that do not play and those starting at or past
            // the sequence's end: with a duration of 10 s, from tick 100 on.
            if (!played || e.StartT() >= std::int64_t{s.Dur()} * 10 || !unplayableReason(e).empty()) continue;
            std::string kind(kindName(e));
            kind.resize(kKindWidth, ' ');
            out << padded(std::to_string(r), 6) << padded(std::to_string(e.Device()), 5) << ' ' << kind
                << padded(seconds(e.StartT()), 8);
            // A record no callback mentioned gets a default Outcome here and falls through to the
            // last two branches.
            const Outcome o = outcomes[n][r];
            if (o.ranAt >= 0) {
                // Holding the clock delays the play time but not the tick count: a record planned
                // at 120 and taken at tick 123 is 3 ticks late.
                const std::int64_t late = o.ranAt - e.StartT();
                out << padded(seconds(o.ranAt), 7) << padded(seconds(late), 7) << " s";
                if (late > kLateLimitTicks) {
                    out << "  more than 1 s late";
                    ++failures;
                }
                if (late > 0) out << heldBy(n, e.StartT());
                // On time, but ready less than a tick before: nothing to spare.
                if (late == 0 && e.EffType() != tEffType::STOP_HOLDING &&
                    (o.armedMs < 0 || o.ranMs - o.armedMs < TPlayClock::kTickMs)) {
                    // A unit never seen Armed for this record warns too. The warning alone does
                    // not change the result.
                    out << "  warning: ready less than a tick before it runs";
                    ++tight;
                }
            } else if (o.skipped && o.why == TSequencePlayer::Skip::OnMain) {
                // Not a failure: the picture wanted is already there.
                out << "      -  skipped: input " << e.PrevC() << " is already on main";
            } else if (o.skipped) {
                out << "      -  not run: " << TSequencePlayer::skipText(o.why);
                ++failures;
            } else if (e.EffType() == tEffType::STOP_HOLDING) {
                out << "      -  nothing held to release";
            } else {
                out << "      -  not run: the show ended first";
                ++failures;
            }
            out << '\n';
        }
        for (const auto& [key, h] : holds) {
            const auto& [entry, unit, record] = key;
            if (entry != n) continue;
            // Both end ticks count: held from tick 120 to 122 is 3 ticks, 0.3 s.
            out << "held back at " << seconds(h.playTime) << " s for " << seconds(h.lastTick - h.firstTick + 1)
                << " s by unit " << unit << " (record " << record << "): " << holdReason(h.state) << '\n';
        }
    }
    const TShowRun::Stats& stats = run.stats();
    // Tested after the table, so an endless show still reports how far each record got.
    if (!run.finished()) {
        out << "the show did not end within " << limitMs / 1000 << " s\n";
        return 1;
    }
    // Milliseconds become tenths by whole division: 12,345 ms prints as 12.3 s.
    out << "total run time: " << seconds((stats.endedAt - stats.startedAt) / 100) << " s (clock held back "
        << seconds(stats.heldMs / 100) << " s)\n";
    if (tight > 0) out << tight << " record(s) ready less than a tick before they run: the show has no margin there\n";
    if (failures > 0) out << failures << " record(s) would run more than 1 s late or not at all\n";
    return failures > 0 ? 1 : 0;
}

} // namespace brv
