#pragma once

#include "device/comm_thread.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brv::rfc2217 {

// Telnet command bytes.
inline constexpr std::uint8_t kSE = 240;
inline constexpr std::uint8_t kNOP = 241;
inline constexpr std::uint8_t kSB = 250;
inline constexpr std::uint8_t kWILL = 251;
inline constexpr std::uint8_t kWONT = 252;
inline constexpr std::uint8_t kDO = 253;
inline constexpr std::uint8_t kDONT = 254;
inline constexpr std::uint8_t kIAC = 255;

// Telnet options this program speaks.
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;

// Com Port Control commands, client to server; the server answers with the
// same command plus kServerOffset.
enum Command : std::uint8_t {
    cmdSignature = 0,
    cmdSetBaudRate = 1,
    cmdSetDataSize = 2,
    cmdSetParity = 3,
    cmdSetStopSize = 4,
    cmdSetControl = 5,
    cmdNotifyLineState = 6,
    cmdNotifyModemState = 7,
    cmdFlowControlSuspend = 8,
    cmdFlowControlResume = 9,
    cmdSetLineStateMask = 10,
    cmdSetModemStateMask = 11,
    cmdPurgeData = 12,
};
inline constexpr std::uint8_t kServerOffset = 100;

// Values of the commands above.
inline constexpr std::uint8_t kParityNone = 1, kParityOdd = 2, kParityEven = 3, kParityMark = 4, kParitySpace = 5;
inline constexpr std::uint8_t kStopOne = 1, kStopTwo = 2, kStopOneAndHalf = 3;
inline constexpr std::uint8_t kControlNoFlow = 1, kControlDtrOff = 9, kControlRtsOff = 12;

// The line as one side of the session last stated it: what the client asked
// for, or what the server reported back. Zero means "not stated".
struct LineState {
    std::uint32_t baud = 0;
    std::uint8_t dataSize = 0;
    std::uint8_t parity = 0;
    std::uint8_t stopSize = 0;
    std::uint8_t flowControl = 0;
    std::uint8_t lineState = 0;
    std::uint8_t modemState = 0;
    bool operator==(const LineState&) const = default;
};

// Doubles every 0xFF, as data on a Telnet connection must be sent.
std::string escape(std::string_view data);

// One end of a Telnet connection that carries a serial line with Com Port
// Control. Pure: bytes in, data and the bytes owed to the peer out, so that
// the network port, the emulator and the fuzz target share it.
//
// The client asks for binary transmission both ways and for the Com Port
// option; once the server agrees it sets the line (rate, data bits, parity,
// stop bits, no flow control, DTR and RTS off). The server side agrees to
// the Com Port option and answers every setting with the value it now runs.
// Options neither side knows are refused; a request for a state already in
// force is not answered again, so two ends cannot loop.
class Session {
public:
    enum class Role { Client, Server };

    // A subnegotiation longer than this is read to its end but its tail is
    // dropped: nothing the peer sends grows memory past a few bytes.
    static constexpr std::size_t kMaxSubnegotiation = 32;

    explicit Session(Role role, LineSettings line = {});

    // What this end sends as soon as the connection is up.
    std::string start() const;

    // Reads bytes from the peer in any chunking: the serial data they carry
    // is appended to data, the answers owed to the peer to reply.
    void receive(std::string_view bytes, std::string& data, std::string& reply);

    // The client: whether the server agreed to the Com Port option. The
    // server: whether the client asked for it.
    bool comPortActive() const { return comPort_; }
    // The line the peer last stated (the server's reports on the client, the
    // client's settings on the server).
    const LineState& peerLine() const { return peer_; }
    // The server asked the client to hold its data.
    bool suspended() const { return suspended_; }

    // The settings a client sends once the Com Port option is agreed.
    static std::string lineSettings(const LineSettings& line);

private:
    enum class State : std::uint8_t { Data, Iac, Option, Sub, SubIac };

    bool acceptsLocal(std::uint8_t option) const;
    bool acceptsRemote(std::uint8_t option) const;
    void option(std::uint8_t verb, std::uint8_t option, std::string& reply);
    void subnegotiation(std::string& reply);
    void serverAnswer(std::uint8_t command, std::string_view value, std::string& reply);

    Role role_;
    LineSettings line_;
    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    std::string sub_;
    bool subOverflow_ = false;
    // Per option: enabled on this side (we WILL) and on the peer (it WILL),
    // and the requests this side made that are not answered yet.
    std::array<bool, 256> local_{}, remote_{}, localAsked_{}, remoteAsked_{};
    bool comPort_ = false;
    bool suspended_ = false;
    LineState peer_;
};

} // namespace brv::rfc2217
