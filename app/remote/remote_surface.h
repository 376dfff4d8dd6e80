#pragma once

#include "remote/remote_hub.h"

#include <functional>
#include <string>
#include <vector>

namespace brv {

class Tmainfich;

// The player as the remote controller drives it (app/remote/remote_player fills it
// in from the "&Play" page). An empty function means the action is not there.
struct RemotePlayer {
    std::function<remote::Outcome(int entry)> load;
    std::function<remote::Outcome()> play;
    std::function<remote::Outcome()> stop;
    std::function<remote::Outcome()> stopAllHoldings;
    std::function<remote::PlayerState()> state;
};

// The "&Play" page's controls as the remote drives them.
RemotePlayer remotePlayerOf(Tmainfich& window);

// Remote commands on the real window: each one clicks the control the
// operator would click (the selection box, an input button, CUT, TAKE, an
// effect key, ...), so that it runs the same code and the window shows it
// at once. A control the operator could not use now (disabled, or not on
// screen) refuses the command with the reason.
class WindowRemoteSurface final : public remote::RemoteSurface {
public:
    explicit WindowRemoteSurface(Tmainfich& window) : player(remotePlayerOf(window)), window_(window) {}

    RemotePlayer player;

    remote::Outcome execute(const remote::RemoteCommand& command) override;
    remote::RemoteState state() const override;

private:
    Tmainfich& window_;
    remote::Outcome select(int unit, bool on);
    remote::Outcome onSurface(const char* what, const std::function<remote::Outcome()>& action);
};

} // namespace brv
