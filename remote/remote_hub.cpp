/*
 * Runs parsed commands on the surface and tells subscribers how the state moved between two looks.
 * Commands, the on/off switch, unit reports and the timer all end in watch, which compares the
 * present state with last_ and then moves last_ on, so a change is told once whichever path finds
 * it first.
 */
#include "remote/remote_hub.h"

namespace brv::remote {

RemoteHub::RemoteHub(EventLoop& loop, RemoteSurface& surface)
    : loop_(loop), surface_(surface), watchTimer_(loop.createTimer([this] { watch(); })) {
    watchTimer_->setInterval(kWatchPeriodMs);
}

Outcome RemoteHub::run(const Parsed& parsed, std::string_view who) {
    if (!enabled_) return Outcome::disabled();
    // Parsed holds either a command or the Outcome of a failed parse; a failed parse goes straight
    // back and the recorder does not hear it.
    if (const Outcome* refused = std::get_if<Outcome>(&parsed)) return *refused;
    const RemoteCommand& command = std::get<RemoteCommand>(parsed);
    Outcome outcome = surface_.execute(command);
    if (recorder_) recorder_(who, command, outcome);
    if (!listeners_.empty()) watch();
    return outcome;
}

Outcome RemoteHub::runJson(std::string_view command, std::string_view body, std::string_view who) {
    return run(commandFromJson(command, body), who);
}

Outcome RemoteHub::runOsc(const OscMessage& message, std::string_view who) {
    return run(commandFromOsc(message.address, message.args), who);
}

void RemoteHub::setEnabled(bool enabled) {
    enabled_ = enabled;
    watch();
}

RemoteState RemoteHub::state() const {
    RemoteState s = surface_.state();
    s.enabled = enabled_;
    return s;
}

int RemoteHub::subscribe(Listener listener) {
    if (listeners_.empty()) {
        // watch leaves last_ alone while nobody listens, so it is taken afresh here; otherwise the
        // first listener would be told of old changes.
        last_ = state();
        watchTimer_->setEnabled(true);
    }
    listeners_.emplace(nextId_, std::move(listener));
    return nextId_++;
}

void RemoteHub::unsubscribe(int id) {
    listeners_.erase(id);
    if (listeners_.empty()) watchTimer_->setEnabled(false);
}

void RemoteHub::changed() {
    if (listeners_.empty() || lookPending_) return;
    lookPending_ = true;
    loop_.post([self = std::weak_ptr<RemoteHub*>(self_)] {
        const auto hub = self.lock();
        if (!hub) return;
        (*hub)->lookPending_ = false;
        (*hub)->watch();
    });
}

void RemoteHub::watch() {
    if (listeners_.empty()) return;
    RemoteState now = state();
    const std::vector<StateChange> changes = changesBetween(last_, now);
    // Moved on before the listeners run: one that sends a command re-enters watch and must not
    // find the same changes again.
    last_ = std::move(now);
    if (changes.empty()) return;
    // A listener may unsubscribe itself (a closed socket) while it hears.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(changes);
}

} // namespace brv::remote
