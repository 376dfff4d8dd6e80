#pragma once

#include "device/event_loop.h"
#include "sequencing/player/sequence_player.h"
#include "timecode/chase_clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace brv {

// Makes the player follow timecode. The loaded sequence sits on the
// timecode from its start time on: tick k of the sequence is due when the
// timecode reaches start + k x 100 ms, and the follower's timer is set to
// that moment on the chase clock (so ticks fall due from the timecode,
// interpolated between its frames, never from the player's own count). The
// play begins when the timecode runs inside the sequence; a locate of the
// timecode relocates the player as the track bar does; when the timecode
// stops (after its freewheel) the play pauses, and it resumes with the
// timecode. Before the start and after the end nothing plays. Ticks a late
// timer missed run in order, at most kMaxCatchUpTicks of them; a longer gap
// relocates. A timecode a little behind the last tick run (frames arrive
// unevenly) neither relocates nor runs a tick twice: only a locate goes back.
class TChaseFollower {
public:
    static constexpr int kMaxCatchUpTicks = 10;
    static constexpr std::int64_t kTickUs = std::int64_t{TPlayClock::kTickMs} * 1000;

    enum class Event { Locate, Freewheel, Pause, Resume };

    TChaseFollower(EventLoop& loop, TSequencePlayer& player, tc::ChaseClock& clock);
    ~TChaseFollower();
    TChaseFollower(const TChaseFollower&) = delete;
    TChaseFollower& operator=(const TChaseFollower&) = delete;

    // The timecode of tick 0 of the loaded sequence, in microseconds since
    // 00:00:00:00: the entry's own start when startOf gives one, else this.
    void setStartUs(std::int64_t us);
    std::function<std::optional<std::int64_t>(const TSequence&)> startOf;
    std::int64_t startUs() const;

    // Follows, or leaves the player to its own clock (paused where it was).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // How late the tick being run is against the timecode, in ms.
    std::int64_t lateMs() const { return lateMs_; }

    // What happened, with the timecode's position then (single slot).
    std::function<void(Event, std::int64_t positionUs)> OnEvent;
    // The chase clock's state changed (after the follower's own handling).
    std::function<void(tc::ChaseClock::State)> OnClockState;

private:
    TSequencePlayer& player_;
    tc::ChaseClock& clock_;
    std::unique_ptr<Timer> timer_;
    bool enabled_ = false;
    std::int64_t startUs_ = 0;
    std::int64_t nextTick_ = 0; // the next tick to run while playing
    bool relocate_ = true;      // the player is to be moved to the timecode first
    std::int64_t lateMs_ = 0;

    void clockState(tc::ChaseClock::State s);
    void locate();
    void follow();
    void pause();
    void report(Event e);
};

} // namespace brv
