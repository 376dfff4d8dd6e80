#pragma once

#include "device/event_loop.h"

#include <functional>
#include <memory>

class QAction;

namespace brv {

class TMultiLvx7340r;

// The PIP demonstration: every 52 ms the picture-in-picture window of the
// selected units moves one step toward a random place on the screen, and a
// new place is drawn once the units report that they are there.
class TPipDemo {
public:
    // A whole number from 0 to 254.
    using RandomSource = std::function<int()>;
    static constexpr int kStepMs = 52;

    // Without a random source the demonstration draws from its own
    // generator, seeded at construction.
    TPipDemo(TMultiLvx7340r& facade, EventLoop& loop, RandomSource random = {});
    ~TPipDemo();
    TPipDemo(const TPipDemo&) = delete;
    TPipDemo& operator=(const TPipDemo&) = delete;

    // "Confirm &PIP demo"; the owner puts it in a menu and decides whether
    // it is visible.
    QAction* PIPrandom() const { return entry_; }

    bool pipDemoOn() const { return on_; }
    // Ends the demonstration at its next tick, as leaving the soft
    // demonstration does; the entry offers to start it again.
    void clearPipDemoOn();
    int pipTargetH() const { return targetH_; }
    int pipTargetV() const { return targetV_; }
    bool timerRunning() const;

    // The entry's action: toggles the demonstration.
    void PIPrandomClick();
    // One step, at each tick of Timer1.
    void Timer1Timer();

private:
    TMultiLvx7340r& facade_;
    RandomSource random_;
    std::unique_ptr<Timer> Timer1;
    QAction* entry_;
    bool on_ = false;
    int targetH_ = 0;
    int targetV_ = 0;
};

} // namespace brv
