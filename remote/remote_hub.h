#pragma once

#include "device/event_loop.h"
#include "remote/osc_packet.h"
#include "remote/remote_command.h"
#include "remote/remote_state.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace brv::remote {

// What remote commands act on. The program implements it over its real
// controls, so that a remote command runs exactly the code of the click.
class RemoteSurface {
public:
    virtual ~RemoteSurface() = default;
    // Does what the command's button does, or says why it cannot now.
    virtual Outcome execute(const RemoteCommand& command) = 0;
    virtual RemoteState state() const = 0;
};

// The one command layer every remote path goes through: it turns OSC
// messages and HTTP commands into surface actions, and tells subscribers
// (WebSocket clients, OSC listeners) what changed. While anyone listens it
// looks at the state after every command, at the end of every turn of the
// event loop in which a unit reported (changed()), and every watch period
// for what changes without a report.
class RemoteHub {
public:
    using Listener = std::function<void(const std::vector<StateChange>& changes)>;
    // Hears every command that came through, with who sent it (the
    // remote peer's address) and how it ended.
    using Recorder = std::function<void(std::string_view who, const RemoteCommand& command, const Outcome& outcome)>;
    static constexpr int kWatchPeriodMs = 100;

    RemoteHub(EventLoop& loop, RemoteSurface& surface);

    Outcome runJson(std::string_view command, std::string_view body, std::string_view who = {});
    Outcome runOsc(const OscMessage& message, std::string_view who = {});
    Outcome run(const Parsed& parsed, std::string_view who = {});

    // Off, every command is refused (503) before it is read further: the
    // operator has taken remote control away. The state says so, and the
    // listeners hear it at once.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setRecorder(Recorder recorder) { recorder_ = std::move(recorder); }
    EventLoop& loop() const { return loop_; }

    RemoteState state() const;

    // A listener hears every change from now on; the id takes it back.
    int subscribe(Listener listener);
    void unsubscribe(int id);
    std::size_t listenerCount() const { return listeners_.size(); }

    // Looks for changes at once (also run by the watch timer).
    void watch();
    // Something the state shows may have changed (a unit reported): the
    // state is looked at once, at the end of this turn of the event loop,
    // however many reports come in it.
    void changed();

private:
    EventLoop& loop_;
    RemoteSurface& surface_;
    bool enabled_ = true;
    Recorder recorder_;
    std::unique_ptr<Timer> watchTimer_;
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
    RemoteState last_;
    bool lookPending_ = false;
    // The posted look holds this, not the hub, which may be gone by then.
    std::shared_ptr<RemoteHub*> self_ = std::make_shared<RemoteHub*>(this);
};

} // namespace brv::remote
