#pragma once

#include "device/event_loop.h"
#include "sequencing/player/chase_follower.h"
#include "sequencing/player/playlist.h"
#include "sequencing/player/sequence_player.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace brv {

// A show played without the desk: waits until every unit that plays is
// ready (identified and dumped), or until the wait runs out, loads the
// first playlist entry, lets the units be prepared and presses Play; at the
// end it follows Auto load and Repeat as the desk does, and it is finished
// when the player stops. The headless player and the pre-flight check both
// run a show through it.
class TShowRun {
public:
    struct Options {
        bool repeat = false;
        bool autoLoad = false; // play every entry in turn
        int waitMs = 20000;    // longest wait for the units to be ready
        int prepareMs = 1000;  // between the load and Play
    };
    struct Stats {
        int takes = 0;
        int holds = 0;                 // times the clock was held back
        std::int64_t heldMs = 0;       // how long, in all
        std::int64_t latestTakeMs = 0; // the latest take against its deadline
        std::int64_t startedAt = -1;   // loop time of the first Play, and of the end
        std::int64_t endedAt = -1;
        std::vector<int> missingAtStart; // units that play and were not ready when the wait ran out
        std::vector<int> lostUnits;      // units lost during the show (each once)
        int skippedAway = 0;             // records skipped because their unit was away
        int skippedFault = 0;            // records skipped because their unit was not ready or still busy
        int refused = 0;                 // records refused at a load (out of range)
    };

    // `plays` lists the units that play; a unit outside it gets no record.
    TShowRun(EventLoop& loop, TPlaylist& playlist, TPlayerUnits units, std::vector<int> plays, Options options);
    ~TShowRun();

    // Follows this timecode instead of pressing Play: the first entry's tick
    // 0 at startUs. Before start().
    void chase(tc::ChaseClock& clock, std::int64_t startUs);
    TChaseFollower* follower() { return follower_.get(); }

    void start();
    // As the Stop button: the show finishes once the takes in flight are done.
    void stop();
    bool finished() const { return finished_; }
    const Stats& stats() const { return stats_; }
    TSequencePlayer& player() { return player_; }

    // The units that play and are not ready when the wait ran out.
    std::function<void(const std::vector<int>& units)> OnNotReady;
    // Play started a sequence: the first, and each one after it.
    std::function<void()> OnStarted;
    // A take sent: unit, record, the play time it ran at, ms late against
    // its tick's deadline.
    std::function<void(int unit, int record, std::int64_t tick, std::int64_t lateMs)> OnTake;
    // Ticks held back: one call per unit holding, with its state.
    std::function<void(int unit, int record, std::int64_t tick, int state)> OnHoldBack;
    // A unit stopped holding the clock: the play time it held at, the state
    // it waited in and how long it held, in ms.
    std::function<void(int unit, int record, std::int64_t tick, int state, std::int64_t heldMs)> OnHoldEnded;
    std::function<void(int unit, int record, std::int64_t tick, TSequencePlayer::Skip why)> OnSkip;
    std::function<void(int unit, int record, std::int64_t tick)> OnRelease;
    std::function<void(int unit, int record)> OnEndAssumed;
    std::function<void(int unit)> OnLost;
    std::function<void(int unit)> OnBack;
    // A sequence was loaded with records that are refused (listed by the player).
    std::function<void()> OnUnplayable;
    // Chasing: a record left out (its unit not ready), and what the timecode did.
    std::function<void(int unit, int record, std::int64_t tick, std::string_view reason)> OnMissed;
    std::function<void(TChaseFollower::Event, std::int64_t positionUs)> OnChase;
    std::function<void()> OnFinished;
    // After each tick of the player (and each change it shows).
    std::function<void()> OnTick;

private:
    EventLoop& loop_;
    std::vector<int> plays_;
    Options options_;
    TPlayerUnits units_;
    TSequencePlayer player_;
    std::unique_ptr<Timer> waitTimer_;
    std::unique_ptr<TChaseFollower> follower_;
    std::int64_t waitStart_ = 0;
    bool started_ = false;
    bool stopping_ = false;
    bool finished_ = false;
    std::int64_t lastHeldTick_ = -1;
    struct UnitHold {
        int record = 0;
        int state = 0;
        std::int64_t playTime = 0;
        std::int64_t firstTick = -1; // -1: not holding
        std::int64_t lastTick = -1;
    };
    std::array<UnitHold, TSequencePlayer::kMaxUnits + 1> unitHolds_{};
    Stats stats_;

    std::vector<int> notReady() const;
    void poll();
    void play();
    void finish();
    void endHolds(bool all);
};

} // namespace brv
