/*
 * Runs one show from start to end on a sequence player. start() attaches the links and arms a
 * timer; poll() waits on it for the units, loads entry 1, lets the prepare time pass and hands
 * over to play(), which presses Play or enables the timecode follower. The player's callbacks,
 * wired in the constructor, keep the statistics and pass each event on to the handler of the same
 * purpose, if one is set. A normal end, a stop and an empty load all lead to finish(), which takes
 * effect once.
 */
#include "sequencing/player/show_run.h"

#include "device/unit_link.h"

#include <algorithm>

namespace brv {

namespace {
constexpr int kPollMs = 100;
} // namespace

TShowRun::TShowRun(EventLoop& loop, TPlaylist& playlist, TPlayerUnits units, std::vector<int> plays, Options options)
    : loop_(loop), plays_(std::move(plays)), options_(options), units_(units),
      player_(loop, playlist,
              TPlayerUnits{units.count,
                           [this](int u) {
                               // A unit outside plays_ gets a null link. The lambda reads plays_
                               // and units_, so both must stay declared before player_.
                               return std::find(plays_.begin(), plays_.end(), u) != plays_.end() ? units_.link(u)
                                                                                                 : nullptr;
                           },
                           units.usable}),
      waitTimer_(loop.createTimer([this] { poll(); })) {
    player_.setAutoLoad(options.autoLoad);
    player_.setAutoPlay(options.autoLoad);
    player_.setRepeat(options.repeat);
    player_.OnTake = [this](int unit, int record) {
        ++stats_.takes;
        const std::int64_t late = follower_ ? follower_->lateMs() : player_.clock().lateMs();
        stats_.latestTakeMs = std::max(stats_.latestTakeMs, late);
        if (OnTake) OnTake(unit, record, player_.playTime(), late);
    };
    player_.OnHoldBack = [this](int unit, int record) {
        const std::int64_t tick = player_.clock().tickIndex();
        // Several units can hold the same tick, so the totals count a tick once. Held ticks 40, 41
        // and 42 make one hold of three ticks; a next held tick of 50 starts a second hold.
        if (tick != lastHeldTick_) {
            if (tick != lastHeldTick_ + 1) ++stats_.holds;
            stats_.heldMs += TPlayClock::kTickMs;
            lastHeldTick_ = tick;
        }
        UnitHold& h = unitHolds_[static_cast<std::size_t>(unit)];
        // The first tick and play time stay those of the hold's beginning, while the state is
        // refreshed below, so the state reported at the end is the last one seen.
        if (h.firstTick < 0 || h.record != record) {
            h = UnitHold{record, player_.state(unit), player_.playTime(), tick, tick};
        }
        h.lastTick = tick;
        h.state = player_.state(unit);
        if (OnHoldBack) OnHoldBack(unit, record, player_.playTime(), player_.state(unit));
    };
    player_.OnSkip = [this](int unit, int record, TSequencePlayer::Skip why) {
        using Skip = TSequencePlayer::Skip;
        // Other reasons are passed on without being counted.
        if (why == Skip::Lost || why == Skip::Absent) ++stats_.skippedAway;
        if (why == Skip::NotReady || why == Skip::Busy) ++stats_.skippedFault;
        if (OnSkip) OnSkip(unit, record, player_.playTime(), why);
    };
    player_.OnRelease = [this](int unit, int record) {
        if (OnRelease) OnRelease(unit, record, player_.playTime());
    };
    player_.OnEndAssumed = [this](int unit, int record) {
        if (OnEndAssumed) OnEndAssumed(unit, record);
    };
    player_.OnLost = [this](int unit) {
        // A unit can be lost more than once: the list names it once, but OnLost hears of it each
        // time.
        if (std::find(stats_.lostUnits.begin(), stats_.lostUnits.end(), unit) == stats_.lostUnits.end())
            stats_.lostUnits.push_back(unit);
        if (OnLost) OnLost(unit);
    };
    player_.OnBack = [this](int unit) {
        if (OnBack) OnBack(unit);
    };
    player_.OnPlay = [this] {
        // Later sequences of the same show leave the first start time alone.
        if (stats_.startedAt < 0) stats_.startedAt = loop_.nowMs();
        if (OnStarted) OnStarted();
    };
    player_.OnUnplayable = [this] {
        stats_.refused += static_cast<int>(player_.refusedRecords().size());
        if (OnUnplayable) OnUnplayable();
    };
    player_.OnMissed = [this](int unit, int record, std::string_view reason) {
        ++stats_.skippedFault;
        if (OnMissed) OnMissed(unit, record, player_.playTime(), reason);
    };
    // The player handles the end first (Auto load, Repeat); what it left
    // stopped is the end of the show.
    // Chasing with Repeat, the show waits for the timecode to come back.
    player_.OnEnd = [this] {
        loop_.post([this] {
            if (!player_.playing() && !(follower_ && options_.repeat)) finish();
        });
    };
    player_.OnChange = [this] {
        endHolds(false);
        if (OnTick) OnTick();
        // A stop that has to wait for takes in flight is completed here.
        if (stopping_ && !player_.playing()) finish();
    };
}

TShowRun::~TShowRun() {
    follower_.reset();
    player_.detachLinks();
}

void TShowRun::chase(tc::ChaseClock& clock, std::int64_t startUs) {
    follower_ = std::make_unique<TChaseFollower>(loop_, player_, clock);
    follower_->setStartUs(startUs);
    follower_->OnEvent = [this](TChaseFollower::Event e, std::int64_t positionUs) {
        if (OnChase) OnChase(e, positionUs);
    };
}

void TShowRun::endHolds(bool all) {
    // A hold that did not go on at this tick is over.
    const std::int64_t tick = player_.clock().tickIndex();
    for (int unit = 1; unit <= TSequencePlayer::kMaxUnits; ++unit) {
        UnitHold& h = unitHolds_[static_cast<std::size_t>(unit)];
        // At a change of the player, a unit whose last held tick is the current one is still
        // holding; finish() passes true to close even those.
        if (h.firstTick < 0 || (!all && h.lastTick == tick)) continue;
        // Both ends count: ticks 10 to 12 are three ticks.
        const std::int64_t ms = (h.lastTick - h.firstTick + 1) * TPlayClock::kTickMs;
        const UnitHold ended = h;
        // The slot is cleared before the handler runs, so a nested call cannot report the same
        // hold twice.
        h = UnitHold{};
        if (OnHoldEnded) OnHoldEnded(unit, ended.record, ended.playTime, ended.state, ms);
    }
}

// A unit with no link counts as not ready, just like one whose link is not.
std::vector<int> TShowRun::notReady() const {
    std::vector<int> out;
    for (int u : plays_) {
        Tlvx7340r* l = units_.link ? units_.link(u) : nullptr;
        if (!l || !l->Ready()) out.push_back(u);
    }
    return out;
}

void TShowRun::start() {
    player_.attachLinks();
    waitStart_ = loop_.nowMs();
    waitTimer_->setInterval(kPollMs);
    waitTimer_->setEnabled(true);
}

void TShowRun::poll() {
    if (finished_) return waitTimer_->setEnabled(false);
    if (!started_) {
        const std::vector<int> missing = notReady();
        const bool timeUp = loop_.nowMs() - waitStart_ >= options_.waitMs;
        // Once the wait runs out the show goes on without the missing units, after reporting them.
        if (!missing.empty() && !timeUp) return;
        stats_.missingAtStart = missing;
        if (!missing.empty() && OnNotReady) OnNotReady(missing);
        started_ = true;
        player_.loadEntry(1);
        if (!player_.sequence()) return finish();
        // The next timer shot, with started_ now set, goes to play(). The interval is at least 1
        // ms even for a prepare time of 0.
        waitTimer_->setInterval(std::max(options_.prepareMs, 1));
        return;
    }
    waitTimer_->setEnabled(false);
    play();
}

void TShowRun::play() {
    if (stopping_) return finish();
    if (follower_) {
        follower_->setEnabled(true);
        stats_.startedAt = loop_.nowMs();
        if (OnStarted) OnStarted();
        return;
    }
    if (!player_.pressPlay()) {
        // A unit is still running an effect it had before: try again.
        waitTimer_->setInterval(kPollMs);
        // poll() switched the timer off before calling play(), so a retry has to switch it on
        // again.
        waitTimer_->setEnabled(true);
        return;
    }
}

void TShowRun::stop() {
    if (finished_ || stopping_) return;
    stopping_ = true;
    // Chasing, the show stops at once: the timecode would carry it on.
    if (follower_) follower_->setEnabled(false);
    // While playing, pressing Play stops the player, and OnChange calls finish() once it no longer
    // plays.
    if (player_.playing()) player_.pressPlay();
    else finish();
}

void TShowRun::finish() {
    if (finished_) return;
    // Set before anything else, so that a callback raised while unloading cannot enter finish()
    // again.
    finished_ = true;
    waitTimer_->setEnabled(false);
    stats_.endedAt = loop_.nowMs();
    endHolds(true);
    player_.unloadPlayer();
    player_.detachLinks();
    if (OnFinished) OnFinished();
}

} // namespace brv
