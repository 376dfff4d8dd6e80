#pragma once

#include "device/event_loop.h"
#include "timecode/timecode_sample.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace brv::tc {

// Turns the samples of a timecode reader into a position that runs between
// them: the last sample's position plus the time since it came, on the event
// loop's clock. A sample more than a second away from where the position
// had got to is a locate (the desk jumped). When samples stop coming, the
// position runs on by itself (freewheels) from two frames after the last
// one, for `freewheelFrames` frames in all, and then stops there; the next
// running sample starts it again (and is a locate when it is more than a
// second away). A parked sample (the desk says where it stands) moves the
// position there and stops it.
class ChaseClock {
public:
    enum class State { NoSignal, Running, Freewheeling, Stopped };
    static constexpr int kDefaultFreewheelFrames = 10;
    static constexpr int kOverdueFrames = 2;
    static constexpr std::int64_t kLocateUs = 1000000;

    explicit ChaseClock(EventLoop& loop, int freewheelFrames = kDefaultFreewheelFrames);
    ~ChaseClock();
    ChaseClock(const ChaseClock&) = delete;
    ChaseClock& operator=(const ChaseClock&) = delete;

    // A reader's sample, `ageUs` after the moment it describes.
    void feed(const TimecodeSample& sample, std::int64_t ageUs = 0);
    // Back to "no signal" (a source closed or changed).
    void reset();

    State state() const { return state_; }
    bool runs() const { return state_ == State::Running || state_ == State::Freewheeling; }
    // Where the timecode is now; nothing before the first sample.
    std::optional<std::int64_t> positionUs() const;
    FrameRate rate() const { return rate_; }
    int freewheelFrames() const { return freewheelFrames_; }

    // Single slot each. A locate is reported before the state it leads to.
    std::function<void(State)> OnState;
    std::function<void(std::int64_t fromUs, std::int64_t toUs)> OnLocate;

private:
    EventLoop& loop_;
    int freewheelFrames_;
    std::unique_ptr<Timer> watch_;
    State state_ = State::NoSignal;
    FrameRate rate_ = FrameRate::Fps25;
    std::int64_t anchorUs_ = 0;   // position at anchorAtUs_ (or where it stopped)
    std::int64_t anchorAtUs_ = 0; // loop time, microseconds
    std::int64_t lastSampleAtUs_ = 0;

    std::int64_t nowUs() const;
    void setState(State s);
    void armWatch();
    void watchFired();
};

} // namespace brv::tc
