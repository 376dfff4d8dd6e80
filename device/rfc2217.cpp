#include "device/rfc2217.h"

namespace brv::rfc2217 {

namespace {

char byte(std::uint8_t b) { return static_cast<char>(b); }

std::string verb(std::uint8_t v, std::uint8_t option) { return {byte(kIAC), byte(v), byte(option)}; }

std::string sub(std::uint8_t command, std::string_view value) {
    std::string out{byte(kIAC), byte(kSB), byte(kComPort), byte(command)};
    out += escape(value);
    out += byte(kIAC);
    out += byte(kSE);
    return out;
}

std::string oneByte(std::uint8_t v) { return std::string(1, byte(v)); }

std::string fourBytes(std::uint32_t v) {
    return {byte(static_cast<std::uint8_t>(v >> 24)), byte(static_cast<std::uint8_t>(v >> 16)),
            byte(static_cast<std::uint8_t>(v >> 8)), byte(static_cast<std::uint8_t>(v))};
}

std::uint32_t readFour(std::string_view v) {
    std::uint32_t n = 0;
    for (const char c : v.substr(0, 4)) n = (n << 8) | static_cast<std::uint8_t>(c);
    return n;
}

std::uint8_t parityCode(TParity p) {
    switch (p) {
    case TParity::ptNONE: return kParityNone;
    case TParity::ptODD: return kParityOdd;
    case TParity::ptEVEN: return kParityEven;
    case TParity::ptMARK: return kParityMark;
    case TParity::ptSPACE: return kParitySpace;
    }
    return kParityNone;
}

std::uint8_t stopCode(TStopBit s) {
    switch (s) {
    case TStopBit::sbONE: return kStopOne;
    case TStopBit::sbONE5: return kStopOneAndHalf;
    case TStopBit::snTWO: return kStopTwo;
    }
    return kStopOne;
}

bool isFlowControl(std::uint8_t v) { return v >= 1 && v <= 3; }

} // namespace

std::string escape(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (const char c : data) {
        out += c;
        if (static_cast<std::uint8_t>(c) == kIAC) out += c;
    }
    return out;
}

Session::Session(Role role, LineSettings line) : role_(role), line_(line) {
    if (role_ == Role::Client) {
        for (const std::uint8_t o : {kBinary, kSuppressGoAhead, kComPort}) localAsked_[o] = true;
        for (const std::uint8_t o : {kBinary, kSuppressGoAhead}) remoteAsked_[o] = true;
    }
}

std::string Session::start() const {
    if (role_ == Role::Server) return {};
    return verb(kWILL, kBinary) + verb(kDO, kBinary) + verb(kWILL, kSuppressGoAhead) + verb(kDO, kSuppressGoAhead) +
           verb(kWILL, kComPort);
}

std::string Session::lineSettings(const LineSettings& line) {
    return sub(cmdSetBaudRate, fourBytes(line.baud)) + sub(cmdSetDataSize, oneByte(line.dataBits)) +
           sub(cmdSetParity, oneByte(parityCode(line.parity))) + sub(cmdSetStopSize, oneByte(stopCode(line.stopBits))) +
           sub(cmdSetControl, oneByte(kControlNoFlow)) + sub(cmdSetControl, oneByte(kControlDtrOff)) +
           sub(cmdSetControl, oneByte(kControlRtsOff));
}

bool Session::acceptsLocal(std::uint8_t o) const {
    return o == kBinary || o == kSuppressGoAhead || (o == kComPort && role_ == Role::Client);
}

bool Session::acceptsRemote(std::uint8_t o) const {
    return o == kBinary || o == kSuppressGoAhead || (o == kComPort && role_ == Role::Server);
}

void Session::receive(std::string_view bytes, std::string& data, std::string& reply) {
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        switch (state_) {
        case State::Data:
            if (b == kIAC) state_ = State::Iac;
            else data += c;
            break;
        case State::Iac:
            if (b == kIAC) {
                data += c;
                state_ = State::Data;
            } else if (b >= kWILL) {
                verb_ = b;
                state_ = State::Option;
            } else if (b == kSB) {
                sub_.clear();
                subOverflow_ = false;
                state_ = State::Sub;
            } else {
                state_ = State::Data; // NOP, go-ahead and the other two-byte commands
            }
            break;
        case State::Option:
            option(verb_, b, reply);
            state_ = State::Data;
            break;
        case State::Sub:
            if (b == kIAC) state_ = State::SubIac;
            else if (sub_.size() < kMaxSubnegotiation) sub_ += c;
            else subOverflow_ = true;
            break;
        case State::SubIac:
            if (b == kIAC) {
                if (sub_.size() < kMaxSubnegotiation) sub_ += c;
                else subOverflow_ = true;
                state_ = State::Sub;
            } else if (b == kSE) {
                if (!subOverflow_) subnegotiation(reply);
                state_ = State::Data;
            } else {
                // A command inside a subnegotiation ends it unread.
                state_ = State::Data;
            }
            break;
        }
    }
}

// DO and DONT ask about this side's option, WILL and WONT about the peer's;
// both sides follow the same rules.
void Session::option(std::uint8_t v, std::uint8_t o, std::string& reply) {
    const bool local = v == kDO || v == kDONT;
    const bool enable = v == kDO || v == kWILL;
    auto& on = local ? local_ : remote_;
    auto& asked = local ? localAsked_ : remoteAsked_;
    const std::uint8_t yes = local ? kWILL : kDO;
    const std::uint8_t no = local ? kWONT : kDONT;
    if (enable) {
        if (on[o]) return;
        if (!(local ? acceptsLocal(o) : acceptsRemote(o))) {
            reply += verb(no, o);
            return;
        }
        on[o] = true;
        if (!asked[o]) reply += verb(yes, o);
    } else {
        if (!on[o] && !asked[o]) return;
        if (!asked[o]) reply += verb(no, o);
        on[o] = false;
    }
    asked[o] = false;
    // The Com Port option is the client's to offer and the server's to accept.
    if (o == kComPort && local == (role_ == Role::Client)) {
        comPort_ = on[o];
        if (comPort_ && local) reply += lineSettings(line_);
    }
}

void Session::subnegotiation(std::string& reply) {
    if (sub_.size() < 2 || static_cast<std::uint8_t>(sub_[0]) != kComPort) return;
    const auto command = static_cast<std::uint8_t>(sub_[1]);
    const std::string_view value = std::string_view(sub_).substr(2);
    if (role_ == Role::Server) {
        serverAnswer(command, value, reply);
        return;
    }
    if (command < kServerOffset) return;
    // Suspend and resume carry no value; every other report has one.
    if (command == kServerOffset + cmdFlowControlSuspend) suspended_ = true;
    if (command == kServerOffset + cmdFlowControlResume) suspended_ = false;
    if (value.empty()) return;
    const auto v = static_cast<std::uint8_t>(value[0]);
    switch (command - kServerOffset) {
    case cmdSetBaudRate:
        if (value.size() >= 4) peer_.baud = readFour(value);
        break;
    case cmdSetDataSize: peer_.dataSize = v; break;
    case cmdSetParity: peer_.parity = v; break;
    case cmdSetStopSize: peer_.stopSize = v; break;
    case cmdSetControl:
        if (isFlowControl(v)) peer_.flowControl = v;
        break;
    case cmdNotifyLineState: peer_.lineState = v; break;
    case cmdNotifyModemState: peer_.modemState = v; break;
    default: break;
    }
}

// The server keeps what the client set and answers with the line it runs;
// a value of 0 asks for the current one.
void Session::serverAnswer(std::uint8_t command, std::string_view value, std::string& reply) {
    const std::uint8_t answer = command + kServerOffset;
    const std::uint8_t v = value.empty() ? 0 : static_cast<std::uint8_t>(value[0]);
    auto keep = [&](std::uint8_t& field, std::uint8_t fallback) {
        if (v != 0) field = v;
        reply += sub(answer, oneByte(field != 0 ? field : fallback));
    };
    switch (command) {
    case cmdSignature: reply += sub(answer, "lumivex-sim"); break;
    case cmdSetBaudRate: {
        const std::uint32_t baud = value.size() >= 4 ? readFour(value) : 0;
        if (baud != 0) peer_.baud = baud;
        reply += sub(answer, fourBytes(peer_.baud != 0 ? peer_.baud : line_.baud));
        break;
    }
    case cmdSetDataSize: keep(peer_.dataSize, line_.dataBits); break;
    case cmdSetParity: keep(peer_.parity, parityCode(line_.parity)); break;
    case cmdSetStopSize: keep(peer_.stopSize, stopCode(line_.stopBits)); break;
    case cmdSetControl:
        if (isFlowControl(v)) peer_.flowControl = v;
        reply += sub(answer, oneByte(v));
        break;
    case cmdFlowControlSuspend:
    case cmdFlowControlResume: break;
    case cmdSetLineStateMask:
    case cmdSetModemStateMask:
    case cmdPurgeData: reply += sub(answer, oneByte(v)); break;
    default: break;
    }
}

} // namespace brv::rfc2217
