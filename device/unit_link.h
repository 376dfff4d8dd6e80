#pragma once

#include "device/command_table.h"
#include "device/event_loop.h"
#include "device/postponable_timer.h"
#include "device/register_types.h"
#include "device/reply_framing.h"
#include "device/send_queue.h"
#include "device/serial_port.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brv {

class Tlvx7340r;

// Every device-link event: the link that raised it and its unit number (Tag).
using TLvxNotifyEvent = std::function<void(Tlvx7340r* sender, int unitNumber)>;

enum TLinkState : std::uint8_t {
    lsRESET = 0,
    lsPROBE = 1,
    lsIDENTIFIED = 2,
    lsCONNECTED = 3,
    lsLOADING = 4,
    lsIDLE = 5,
    lsPOLLING = 6,
};

// The link with one unit on one serial port: probes for the unit, keeps it
// alive, frames its reply lines and mirrors its 158 registers.
class Tlvx7340r {
public:
    // The link owns its port (switched to raw mode) and one timer of loop.
    Tlvx7340r(EventLoop& loop, std::unique_ptr<SerialPort> port);
    ~Tlvx7340r();
    Tlvx7340r(const Tlvx7340r&) = delete;
    Tlvx7340r& operator=(const Tlvx7340r&) = delete;

    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Writing closes the port, stores the name and opens it again unless the
    // name is empty. A port that cannot be opened keeps its name: the link
    // tries to open it again on every probe period until it opens or the
    // name is written. So does a port that loses its line (unplugged): the
    // link closes it and looks for the same name again.
    const std::string& PortName() const { return portName_; }
    void setPortName(const std::string& name);

    // Why the port does not carry the line (it did not open, or its network
    // server is not reached); empty while it does. OnPortProblem fires when
    // it changes.
    const PortProblem& portProblem() const { return problem_; }
    // The resolved address of a network port ("" for a local one).
    std::string portPeer() const { return port_->Peer(); }

    bool Connected() const { return connected_; }
    bool Ready() const { return ready_; }
    TLinkState linkState() const { return state_; }
    // The port lost its line and the link is trying to open it again.
    bool Reopening() const { return reopening_; }

    const std::string& receivedString() const { return receivedString_; }
    const std::string& sentString() const { return sentString_; }
    // Bytes received and not yet framed into a line.
    const std::string& receiveBuffer() const { return framer_.buffer(); }

    // Every command goes through the link's send queue (SendQueue): paced
    // at the line's rate, a newer value standing in for one that has not
    // left yet.
    void SendQuery(Reg r);
    void SendSet(Reg r, std::uint32_t value);
    void SendQueryAll();
    void SendStarCommand();

    // Milliseconds until a command given now would start to leave.
    std::int64_t sendDelayMs() const { return queue_.delayMs(); }
    // A live command (CUT, TAKE, a preview input, the T-bar, a freeze, an
    // effect key) that would leave later than this after it was given is
    // refused by whoever gives it, rather than sent into the past.
    static constexpr std::int64_t kLiveDelayLimitMs = 1000;
    bool lineBusy() const { return sendDelayMs() > kLiveDelayLimitMs; }
    const SendQueue& sendQueue() const { return queue_; }

    // A take, a cut or a preview change that the unit refused (E10, E13),
    // kept until its next take or cut starts (TAKE1, CUT1). The link state
    // machine takes no notice of it.
    struct Refusal {
        Reg command;       // TAKE, CUT or ICHP
        std::string reply; // "E13"
    };
    const std::optional<Refusal>& refusal() const { return refusal_; }
    // "TAKE", "CUT" or "preview", for the texts that name a refusal.
    static std::string_view commandName(Reg command);
    // Raised when a refusal is recorded and when it is cleared.
    TLvxNotifyEvent OnRefusal;

    // The mirror by register: the last reported value (a flag as 0 or 1..255).
    std::uint32_t mirror(Reg r) const { return mirror_[indexOf(r)]; }
    // A property write by register: a command register sends its set
    // command, a mirror-only register stores, a read-only one does nothing.
    // A flag is written as a Boolean (any non-zero value goes out as 1).
    void write(Reg r, std::uint32_t value);
    // The per-input slot of one of the six per-input registers; inputs above
    // 21 read false, except pRGBtype which reads 5.
    std::uint32_t perInput(Reg r, int input) const;

    bool pEnableChanAt(int input) const { return perInput(Reg::PENA, input) != 0; }
    bool pHloadAt(int input) const { return perInput(Reg::PLOAD, input) != 0; }
    bool pSOGenableAt(int input) const { return perInput(Reg::PSOGI, input) != 0; }
    std::uint32_t pRGBtypeAt(int input) const { return perInput(Reg::PRGBI, input); }
    std::uint32_t pVidStdAt(int input) const { return perInput(Reg::PISTD, input); }
    bool pedgcAt(int input) const { return perInput(Reg::PEDG, input) != 0; }

    // Named register properties: deviceType(), prevChannel(), setPrevChannel()...
#define BRV_SETTER_Command(setter, name, type) \
    void setter(type v) { write(Reg::name, static_cast<std::uint32_t>(v)); }
#define BRV_SETTER_MirrorOnly BRV_SETTER_Command
#define BRV_SETTER_ReadOnly(setter, name, type)
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) \
    BRV_VALUE_TYPE(kind) property() const { return static_cast<BRV_VALUE_TYPE(kind)>(mirror(Reg::name)); } \
    BRV_SETTER_##access(setter, name, BRV_VALUE_TYPE(kind))
#include "device/registers.def"
#undef BRV_SETTER_Command
#undef BRV_SETTER_MirrorOnly
#undef BRV_SETTER_ReadOnly

    TLvxNotifyEvent OnRecString;
    TLvxNotifyEvent OnSentString;
    TLvxNotifyEvent OnReady;
    TLvxNotifyEvent OnConnected;
    TLvxNotifyEvent OnPortProblem;

    // One change event per register: OnDEVchange, OnICHPchange, ...
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) \
    TLvxNotifyEvent On##name##change;
#include "device/registers.def"

    // The change event of r, for code that handles all registers alike.
    TLvxNotifyEvent& changeEvent(Reg r);

private:
    std::unique_ptr<SerialPort> port_;
    // The state timer: every received chunk postpones it.
    PostponableTimer timer_;
    // Runs the same wait as timer_, but only reply lines postpone it: bytes
    // that form none (a noisy line) cannot hold a state for ever. Made after
    // timer_: when both are due together, timer_ ticks first and restarts
    // the watch, so a quiet line sees one tick.
    PostponableTimer watch_;
    int tag_ = 0;
    std::string portName_;
    bool connected_ = false;
    bool ready_ = false;
    bool reopening_ = false;
    PortProblem problem_;
    TLinkState state_ = lsRESET;
    // Bytes came after the keep-alive; the keep-alive was asked once more.
    bool heardSinceKeepAlive_ = false;
    bool keepAliveRepeated_ = false;
    ReplyFramer framer_;
    std::string receivedString_;
    std::string sentString_;
    std::array<std::uint32_t, kRegisterCount> mirror_{};
    std::array<std::array<std::uint32_t, kInputCount>, kPerInputRegisters.size()> perInput_{};
    SendQueue queue_;
    // The last command that left (a register index or
    // SendQueue::kNoRegister): what an error reply answers.
    int lastReleased_ = SendQueue::kNoRegister;
    std::optional<Refusal> refusal_;

    void DataReceived(const std::string& text);
    void ParseReceived(std::string chunk);
    void TimerTick();
    void WatchTick();
    void AnswerHeard();
    void SetTimersEnabled(bool enabled);
    void PortOpened();
    void PortClosed();
    void LineLost();
    void TryReopen();
    void StartReopening();
    void SetProblem(const PortProblem& problem);
    void RestartTimer(int ms);
    void ProcessLine(const std::string& line);
    void Report(Reg r, std::uint32_t value);
    void Send(std::string text, int reg, SendQueue::Order order);
    void ErrorReplied(const std::string& line);
    void raise(const TLvxNotifyEvent& event);
};

} // namespace brv
