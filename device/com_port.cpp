/*
 * Drives one serial line through a TCommThread that exists only between Open and Close, and turns
 * its callbacks into the port's events. Received bytes reach dataReceived, which passes them on
 * raw or gathers them in pending_ until the terminator appears; line events reach statusChanged,
 * and a hang-up goes on to lineLost. The settings in line_ and terminator_ outlive the thread and
 * are handed to each new one. Handlers may close or destroy the port, so they are called through
 * copies, after the state they could disturb is settled.
 */
#include "device/com_port.h"

#include "device/com_error.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace brv {

namespace {

const char* const kIllegalTerminator =
    "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10";
const char* const kEmptyTerminator = "Terminator string cannot be empty!";

// A byte code: decimal digits only, 0 to 255.
bool parseCode(std::string_view piece, char& out) {
    // Three digits at most keep value within 999, so it cannot overflow; "013" passes as 13 and
    // "256" fails the range check below.
    if (piece.empty() || piece.size() > 3) return false;
    int value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    out = static_cast<char>(static_cast<unsigned char>(value));
    return true;
}

} // namespace

TComPort::TComPort(EventLoop& loop, std::function<std::string(const std::string&)> pathForName)
    : loop_(loop), pathForName_(std::move(pathForName)) {}

TComPort::~TComPort() {
    Close();
    *alive_ = false;
}

void TComPort::Open() {
    // Every throw below comes before thread_ and opened_ are set, so a failed Open leaves the port
    // closed.
    if (opened_) return;
    const std::string path = pathForName_ ? pathForName_(port_) : port_;
    // A device another serial program has locked is left alone, and this
    // port takes the lock while open where the lock folder can be written.
    const std::string lockFile = UucpLock::fileFor(lockFolder_, path);
    const auto refuseHeld = [&] {
        const PortProblem held = heldBy(UucpLock::holder(lockFile));
        throw EComError("TCOMPORT : cannot open " + port_ + "\r" + held.detail, held);
    };
    // A lock naming this very process passes here; take() below has the final say, since another
    // program may lock the device while it is being opened.
    if (const pid_t holder = UucpLock::holder(lockFile); holder != 0 && holder != ::getpid()) refuseHeld();
    auto thread = std::make_unique<TCommThread>(loop_, path, port_);
    thread->applyLine(line_, true); // a refusal destroys the thread: nothing stays open
    if (lock_.take(lockFile) == UucpLock::Outcome::Held) refuseHeld();
    thread->connect([this](std::string&& data) { dataReceived(std::move(data)); },
                    [this](unsigned mask, int modemStatus) { statusChanged(mask, modemStatus); });
    thread->setWatchLines(OnCTSChanged || OnDSRChanged || OnRingChanged || OnRLSDChanged || OnError);
    // back() needs a terminator that is not empty, which setTerminator ensures on every way out.
    thread->setMessageEnd(terminator_.back());
    thread_ = std::move(thread);
    pending_.clear();
    lost_ = false;
    opened_ = true;
    thread_->start();
    if (auto fn = OnPortOpen) fn(*this);
}

void TComPort::Close() {
    if (!opened_) return;
    // Cleared first, so a Close made from within a handler returns at once.
    opened_ = false;
    // Disconnecting before stopping keeps a hand-over still queued in the loop from calling into
    // this port.
    thread_->disconnect();
    thread_->stop();
    thread_.reset(); // closes the descriptor
    lock_.release();
    pending_.clear();
    if (auto fn = OnPortClose) fn(*this);
}

void TComPort::SendString(std::string_view data) {
    if (!opened_) return;
    thread_->send(data);
}

void TComPort::setBaud(std::uint32_t baud) {
    LineSettings next = line_;
    next.baud = baud;
    TCommThread::validate(next);
    // A refusal throws here, before line_ changes. The whole of next is applied, including data
    // bits, parity and stop bits written since the last Open.
    if (opened_) thread_->applyLine(next, false);
    line_ = next;
}

void TComPort::setDataBits(std::uint8_t bits) {
    LineSettings next = line_;
    next.dataBits = bits;
    TCommThread::validate(next);
    line_.dataBits = bits;
}

void TComPort::setTerminator(const std::string& text) {
    // However this ends, an open port's thread learns the message end.
    struct TellThread {
        TComPort& port;
        ~TellThread() {
            if (port.thread_) port.thread_->setMessageEnd(port.terminator_.back());
        }
    } tell{*this};
    // For "#13#10" the leading character is dropped, "13" gives byte 13, the rest becomes "10" and
    // gives byte 10, and the missing "#" ends the loop.
    terminator_.clear();
    std::string_view rest(text);
    if (!rest.empty()) rest.remove_prefix(1);
    while (!rest.empty()) {
        const auto hash = rest.find('#');
        const auto piece = rest.substr(0, hash);
        char code = 0;
        if (!parseCode(piece, code)) {
            terminator_ = "\r\n";
            throw EComError(kIllegalTerminator);
        }
        terminator_ += code;
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
        if (rest.empty()) { // a trailing "#" with no code after it
            terminator_ = "\r\n";
            throw EComError(kIllegalTerminator);
        }
    }
    if (terminator_.empty()) {
        // An empty terminator would match everywhere; keep the default.
        terminator_ = "\r\n";
        throw EComError(kEmptyTerminator);
    }
}

std::string TComPort::Terminator() const {
    std::string text;
    // Through unsigned char, byte 200 is written as "#200" even where char is signed.
    for (const char c : terminator_) text.append("#").append(std::to_string(static_cast<unsigned char>(c)));
    return text;
}

void TComPort::dataReceived(std::string&& data) {
    if (!opened_ || !ReceiveCallBack) return;

    // A copy: the handler may close or destroy this port.
    const auto deliver = ReceiveCallBack;
    if (mode_ == TReceiveMode::rmRAW) {
        deliver(data);
        return;
    }
    pending_ += data;
    // The search covers all pending text, so a terminator split between two arrivals is still
    // found.
    const auto p = pending_.find(terminator_);
    if (p == std::string::npos) {
        // Drops the oldest bytes: with 70000 pending, the first 4464 go and 65536 stay.
        if (pending_.size() > kMaxPending) pending_.erase(0, pending_.size() - kMaxPending);
        return;
    }
    // The message keeps its terminator and leaves pending_ before delivery, as the handler may
    // destroy the port; what follows it waits for a later call.
    std::string message = pending_.substr(0, p + terminator_.size());
    pending_.erase(0, message.size());
    if (pending_.size() > kMaxPending) pending_.erase(0, pending_.size() - kMaxPending);
    deliver(message);
}

void TComPort::statusChanged(unsigned mask, int modemStatus) {
    // Each handler may close or destroy the port; stop once it has.
    const auto alive = alive_;
    auto line = [&](unsigned event, int bit, const std::function<void(bool)>& handler) {
        // *alive is tested first, because the other operands read members that are gone once a
        // handler has destroyed the port.
        if (!*alive || !opened_ || !(mask & event) || !handler) return;
        const auto fn = handler;
        fn((modemStatus & bit) == 0);
    };
    line(evCTS, TIOCM_CTS, OnCTSChanged);
    line(evDSR, TIOCM_DSR, OnDSRChanged);
    line(evRLSD, TIOCM_CAR, OnRLSDChanged);
    line(evRING, TIOCM_RNG, OnRingChanged);
    if (*alive && opened_ && (mask & evERR) && OnError) {
        const auto fn = OnError;
        fn(*this);
    }
    if (*alive && (mask & evHUP)) lineLost();
}

void TComPort::lineLost() {
    // The port stays open after a loss; lost_ limits the report to one until the next Open resets
    // it.
    if (!opened_ || lost_) return;
    lost_ = true;
    if (auto fn = OnLineLost) fn(*this);
}

} // namespace brv
