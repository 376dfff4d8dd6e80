#pragma once

#include "control/page_wiring.h"
#include "device/event_loop.h"

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QWidget;

namespace brv {

class TEffectPanel;
class TMultiLvx7340r;
class TPipDemo;

// The soft demonstration: four showy effects on the effect keys, run one
// after the other with TAKE. Each transition that ends is followed, after a
// pause, by the next key's effect, so the units show them in turn until
// the operator ends the demonstration.
class TSoftDemo {
public:
    // The pause between the end of one transition and the next take.
    static constexpr int kPauseMs = 2000;

    // take runs the TAKE button's action. The label demo_mode is made on
    // labelParent (the "&Settings" tab), hidden.
    TSoftDemo(TMultiLvx7340r& facade, TEffectPanel& panel, TPipDemo& pip, EventLoop& loop, std::function<void()> take,
              QWidget* labelParent);
    ~TSoftDemo();
    TSoftDemo(const TSoftDemo&) = delete;
    TSoftDemo& operator=(const TSoftDemo&) = delete;

    // Waits for the end of each transition.
    void connectTo(const PageWiring& wiring);

    // "Confirm &soft demo", checked while the demonstration is on.
    QAction* entry() const { return entry_; }
    QLabel* demo_mode() const { return label_; }
    bool on() const;
    int softDemoStep() const { return step_; }

    // The entry's and the label's action: toggles the demonstration.
    void softDemoClick();
    // Ends the demonstration if it is on (a unit selection or a tab change):
    // the key that was down before it is down again.
    void stop();
    // Puts the next key down, sets the units' effect to its item and takes
    // it, unless a transition runs or the demonstration is off.
    void stepSoftDemo();

private:
    struct Saved {
        int item = 0;
        int bar = 0;
    };

    TMultiLvx7340r& facade_;
    TEffectPanel& panel_;
    TPipDemo& pip_;
    std::function<void()> take_;
    std::unique_ptr<Timer> pause_;
    QAction* entry_;
    QLabel* label_;
    bool running_ = false;
    int step_ = 1;
    std::array<Saved, 4> saved_{};
    int savedDownKey_ = 1; // the id of the key down before: 1 to 4, 0 Extended

    void start();
    void end();
    void TAKEchange();
};

} // namespace brv
