#include "device/unit_link.h"

#include "device/com_error.h"

namespace brv {

namespace {

// A unit of this model answers the identification query with DEV12.
constexpr std::uint32_t kOwnDeviceType = 12;

constexpr int kFirstTick = 1;
constexpr int kSettle = 500; // probe after reset, identification, end of dump
constexpr int kPoll = 2000;  // probe period, keep-alive and its timeout

// Why an open failed; a failure the port put in no words of its own is
// told with the line of its message after the port's name.
PortProblem openProblem(const EComError& e) {
    if (!e.problem().empty()) return e.problem();
    const std::string message = e.what();
    const auto cr = message.find('\r');
    return {"cannot open", cr == std::string::npos ? message : message.substr(cr + 1)};
}

using EventMember = TLvxNotifyEvent Tlvx7340r::*;
constexpr std::array<EventMember, kRegisterCount> kChangeEvents{{
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) &Tlvx7340r::On##name##change,
#include "device/registers.def"
}};

} // namespace

Tlvx7340r::Tlvx7340r(EventLoop& loop, std::unique_ptr<SerialPort> port)
    : port_(std::move(port)), timer_(loop, [this] { TimerTick(); }), watch_(loop, [this] { WatchTick(); }),
      queue_(
          loop, [this](std::string_view bytes) { port_->SendString(bytes); },
          [this](int reg) { lastReleased_ = reg; }) {
    port_->setReceiveMode(TReceiveMode::rmRAW);
    port_->ReceiveCallBack = [this](const std::string& data) { DataReceived(data); };
    port_->OnPortOpen = [this](SerialPort&) { PortOpened(); };
    port_->OnPortClose = [this](SerialPort&) { PortClosed(); };
    port_->OnLineLost = [this](SerialPort&) { LineLost(); };
}

Tlvx7340r::~Tlvx7340r() {
    // No link event may fire while the link is being taken apart.
    port_->ReceiveCallBack = nullptr;
    port_->OnPortOpen = nullptr;
    port_->OnPortClose = nullptr;
    port_->OnLineLost = nullptr;
    SetTimersEnabled(false);
    port_->Close();
    port_.reset();
}

void Tlvx7340r::setPortName(const std::string& name) {
    if (reopening_) {
        reopening_ = false;
        SetTimersEnabled(false);
    }
    if (port_->Opened()) port_->Close();
    portName_ = name;
    port_->setPort(name);
    if (name.empty()) {
        SetProblem({});
        return;
    }
    try {
        port_->Open();
    } catch (const EComError& e) {
        // The unit stays on its port: the port is looked for again on the
        // probe period, and the configuration row says why it is not open.
        SetProblem(openProblem(e));
        StartReopening();
    }
}

void Tlvx7340r::SetProblem(const PortProblem& problem) {
    if (problem == problem_) return;
    problem_ = problem;
    raise(OnPortProblem);
}

void Tlvx7340r::raise(const TLvxNotifyEvent& event) {
    if (!event) return;
    // A handler may replace the very event it runs from (the facade takes
    // the change events over): call a copy.
    const TLvxNotifyEvent handler = event;
    handler(this, tag_);
}

TLvxNotifyEvent& Tlvx7340r::changeEvent(Reg r) { return this->*kChangeEvents[indexOf(r)]; }

void Tlvx7340r::Send(std::string text, int reg, SendQueue::Order order) {
    // A closed port drops what it is given: nothing waits for it.
    if (port_->Opened()) queue_.send(std::move(text), reg, order);
}

void Tlvx7340r::SendQuery(Reg r) {
    const std::string text = queryCommand(r);
    Send(text, static_cast<int>(indexOf(r)), SendQueue::Order::Kept);
    sentString_ = text;
    raise(OnSentString);
}

void Tlvx7340r::SendSet(Reg r, std::uint32_t value) {
    const std::string text = setCommand(r, value);
    Send(text, static_cast<int>(indexOf(r)), replacesLastWrite(r) ? SendQueue::Order::Merges : SendQueue::Order::Kept);
    sentString_ = text;
    raise(OnSentString);
}

void Tlvx7340r::SendQueryAll() { Send(std::string(kQueryAll), SendQueue::kNoRegister, SendQueue::Order::Kept); }

void Tlvx7340r::SendStarCommand() { Send(std::string(kStarCommand), SendQueue::kNoRegister, SendQueue::Order::Kept); }

std::string_view Tlvx7340r::commandName(Reg command) {
    switch (command) {
    case Reg::TAKE: return "TAKE";
    case Reg::CUT: return "CUT";
    default: return "preview";
    }
}

void Tlvx7340r::ErrorReplied(const std::string& line) {
    // The unit answers in order, so an error answers the last command that
    // left; only the live ones are kept.
    if (lastReleased_ == SendQueue::kNoRegister) return;
    const Reg r = static_cast<Reg>(lastReleased_);
    if (r != Reg::TAKE && r != Reg::CUT && r != Reg::ICHP) return;
    refusal_ = Refusal{r, line.substr(0, 3)};
    raise(OnRefusal);
}

void Tlvx7340r::write(Reg r, std::uint32_t value) {
    const RegisterInfo& info = registerInfo(r);
    // A flag property is written as a Boolean: any non-zero value is on.
    if (info.kind == RegKind::Flag) value = value != 0 ? 1 : 0;
    switch (info.access) {
    case RegAccess::Command: SendSet(r, value); break;
    case RegAccess::MirrorOnly: mirror_[indexOf(r)] = value; break;
    case RegAccess::ReadOnly: break;
    }
}

std::uint32_t Tlvx7340r::perInput(Reg r, int input) const {
    const int slot = perInputSlot(r);
    if (slot < 0) return 0;
    if (input < 0 || input >= kInputCount) return r == Reg::PRGBI ? 5 : 0;
    return perInput_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(input)];
}

void Tlvx7340r::RestartTimer(int ms) {
    timer_.restart(ms);
    watch_.restart(ms);
}

void Tlvx7340r::SetTimersEnabled(bool enabled) {
    timer_.setEnabled(enabled);
    watch_.setEnabled(enabled);
}

void Tlvx7340r::PortOpened() {
    reopening_ = false;
    SetProblem(port_->Problem());
    // Bytes left over from before the reopen belong to no line of the new session.
    framer_.clear();
    state_ = lsRESET;
    RestartTimer(kFirstTick);
    SetTimersEnabled(true);
}

void Tlvx7340r::PortClosed() {
    SetTimersEnabled(false);
    queue_.clear();
    mirror_[indexOf(Reg::DEV)] = 0;
    raise(OnDEVchange);
    ready_ = false;
    raise(OnReady);
    connected_ = false;
    raise(OnConnected);
}

void Tlvx7340r::LineLost() {
    // The descriptor is dead: let it go (the link-down events fire), then
    // look for the port again on the probe period.
    const PortProblem problem = port_->Problem();
    port_->Close();
    if (!problem.empty()) SetProblem(problem);
    StartReopening();
}

void Tlvx7340r::StartReopening() {
    reopening_ = true;
    RestartTimer(kPoll);
    timer_.setEnabled(true);
}

void Tlvx7340r::TryReopen() {
    // Open resolves the name afresh, so a name that now leads to another
    // device node opens that one. A success runs PortOpened and starts over
    // from the reset; a failure waits for the next period.
    try {
        port_->Open();
    } catch (const EComError& e) {
        SetProblem(openProblem(e));
    }
}

void Tlvx7340r::TimerTick() {
    if (reopening_) {
        TryReopen();
        return;
    }
    // A network port tells here when its server is reached again.
    SetProblem(port_->Problem());
    switch (state_) {
    case lsRESET:
        ready_ = false;
        raise(OnReady);
        connected_ = false;
        raise(OnConnected);
        mirror_[indexOf(Reg::DEV)] = 0;
        raise(OnDEVchange);
        RestartTimer(kSettle);
        state_ = lsPROBE;
        break;
    case lsPROBE:
        RestartTimer(kPoll);
        // Whatever waits in the buffer came before the question: noise.
        framer_.clear();
        SendQuery(Reg::DEV);
        break;
    case lsIDENTIFIED:
        connected_ = true;
        raise(OnConnected);
        RestartTimer(kSettle);
        state_ = lsCONNECTED;
        break;
    case lsCONNECTED:
        SendQueryAll();
        RestartTimer(kSettle);
        state_ = lsLOADING;
        break;
    case lsLOADING:
        ready_ = true;
        raise(OnReady);
        RestartTimer(kFirstTick);
        state_ = lsIDLE;
        break;
    case lsIDLE:
        // The buffer is kept: on a unit in use it may hold the start of the
        // answer to a command that has just left (an identification after
        // noise still counts, see trailingIdentification).
        SendQuery(Reg::DEV);
        RestartTimer(kPoll);
        state_ = lsPOLLING;
        heardSinceKeepAlive_ = false;
        keepAliveRepeated_ = false;
        break;
    case lsPOLLING:
        if (heardSinceKeepAlive_ && !keepAliveRepeated_) {
            // The unit sent bytes but no answer: noise spoilt it, or shed
            // its start from the buffer. One more question on a clean
            // buffer before the link is given up.
            keepAliveRepeated_ = true;
            framer_.clear();
            SendQuery(Reg::DEV);
            RestartTimer(kPoll);
            break;
        }
        RestartTimer(kFirstTick);
        state_ = lsRESET;
        break;
    default: state_ = lsRESET; break;
    }
}

void Tlvx7340r::WatchTick() {
    // Bytes kept postponing the timer without forming a reply line: the
    // wait is over all the same.
    switch (state_) {
    case lsPROBE:
    case lsCONNECTED:
    case lsLOADING:
    case lsIDLE:
    case lsPOLLING: TimerTick(); break;
    default: break;
    }
}

void Tlvx7340r::AnswerHeard() {
    // A reply line from a unit being loaded or kept alive postpones the
    // watch as the chunk postponed the timer.
    switch (state_) {
    case lsCONNECTED:
    case lsLOADING: watch_.postpone(kSettle); break;
    case lsIDLE:
    case lsPOLLING: watch_.postpone(kPoll); break;
    default: break;
    }
}

void Tlvx7340r::DataReceived(const std::string& text) {
    if (text.empty()) return;
    ParseReceived(text);
}

void Tlvx7340r::ParseReceived(std::string chunk) {
    // Any byte from the unit postpones the next probe, the end of the dump
    // or the keep-alive; the watch only moves for reply lines (AnswerHeard).
    switch (state_) {
    case lsPROBE:
    case lsCONNECTED:
    case lsLOADING: timer_.postpone(kSettle); break;
    case lsIDLE: timer_.postpone(kPoll); break;
    case lsPOLLING:
        timer_.postpone(kPoll);
        heardSinceKeepAlive_ = true;
        break;
    default: break;
    }
    framer_.feed(chunk, [this](std::string&& line) { ProcessLine(line); });
}

void Tlvx7340r::ProcessLine(const std::string& line) {
    const bool error = isErrorReply(line);
    if (error && (state_ == lsIDLE || state_ == lsPOLLING)) state_ = lsIDLE;
    std::string_view text = line;
    std::optional<ReplyMatch> match = matchReply(text);
    if (!match)
        if (const std::string_view tail = trailingIdentification(line); !tail.empty()) {
            text = tail;
            match = matchReply(tail);
        }
    if (match) {
        receivedString_ = text;
        raise(OnRecString);
        Report(match->reg, match->value);
    }
    if (match || error) AnswerHeard();
    if (error) ErrorReplied(line);
}

void Tlvx7340r::Report(Reg r, std::uint32_t value) {
    if (r == Reg::DEV) {
        if (value != kOwnDeviceType) {
            // Not a unit of this model: reset the link at once.
            RestartTimer(kFirstTick);
            state_ = lsRESET;
        }
        if (state_ == lsPROBE) {
            RestartTimer(kFirstTick);
            state_ = lsIDENTIFIED;
        }
        if (state_ == lsPOLLING) state_ = lsIDLE;
    }
    const std::uint32_t stored = storedValue(r, value);
    mirror_[indexOf(r)] = stored;
    if (const int slot = perInputSlot(r); slot >= 0) {
        // Attributed to the input of the last PCHAN the unit reported;
        // input 0 addresses them all.
        const std::uint32_t input = mirror_[indexOf(Reg::PCHAN)];
        auto& slots = perInput_[static_cast<std::size_t>(slot)];
        if (input == 0) slots.fill(stored);
        else if (input < slots.size()) slots[input] = stored;
    }
    raise(changeEvent(r));
    if ((r == Reg::TAKE || r == Reg::CUT) && stored != 0 && refusal_) {
        refusal_.reset();
        raise(OnRefusal);
    }
}

} // namespace brv
