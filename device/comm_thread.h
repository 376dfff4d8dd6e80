#pragma once

#include "device/event_loop.h"
#include "device/line_poller.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace brv {

enum class TParity { ptNONE, ptODD, ptEVEN, ptMARK, ptSPACE };
// snTWO is the component's own spelling; sbTWO names the same value.
enum class TStopBit { sbONE, sbONE5, snTWO, sbTWO = snTWO };

// What the line runs at.
struct LineSettings {
    std::uint32_t baud = 9600;
    std::uint8_t dataBits = 8;
    TParity parity = TParity::ptNONE;
    TStopBit stopBits = TStopBit::sbONE;
};

// Line events handed to the user-interface thread, as a mask.
enum CommEvent : unsigned {
    evCTS = 1u << 1,  // clear-to-send changed
    evDSR = 1u << 2,  // data-set-ready changed
    evRLSD = 1u << 3, // carrier (receive-line-signal-detect) changed
    evRING = 1u << 4, // ring indicator changed
    evERR = 1u << 5,  // line error, or the device went away
    evHUP = 1u << 6,  // the device went away (always with evERR)
};

// The modem-line events between two TIOCMGET readings.
unsigned modemEvents(int before, int after);

// The reading and writing side of an open serial port. It owns the
// descriptor: the constructor opens the device exclusively and sets it raw,
// the destructor stops it and closes it. The waiting is done by the event
// loop's one line thread (LinePoller), which serves every open line.
//
// Receiving: the line thread reads whatever the driver has into the port's
// own receive buffer; the hand-over of all lines takes every byte gathered
// so far and gives it to the handler in one call, then the line events
// gathered with it. The line thread never waits for the user-interface
// thread, so a stalled window does not stop the reading and stop() returns
// at once. Past kMaxReceived bytes not yet taken, the port is not read until
// the window takes them: the driver's own queue then fills, and what it
// cannot hold is lost there (counted as an overrun by a real UART). Bytes
// reach the handler in the order they came, whatever their grouping. While a
// message is still coming in, the port is read on the line thread's beat;
// see setMessageEnd.
//
// Sending: send() writes what the driver takes at once without blocking;
// the rest waits in the port's queue, which the line thread drains when the
// descriptor is writable. Bytes leave in the order of the calls.
class TCommThread {
public:
    using DataReceived = std::function<void(std::string&& data)>;
    using StatusChanged = std::function<void(unsigned mask, int modemStatus)>;

    // Bytes waiting to be sent beyond this are dropped: a line that takes
    // nothing (a far end that never reads) must not grow memory for ever.
    // At 9600 bits per second this is about eighteen minutes of sending.
    static constexpr std::size_t kMaxQueued = 1u << 20;
    // Received bytes the window has not taken yet: about 68 s of a full
    // line at 9600 bits per second.
    static constexpr std::size_t kMaxReceived = 64u * 1024;

    // Opens path for the port called name; throws EComError with
    // "TCOMPORT : cannot open " + name + CR + the system's text.
    TCommThread(EventLoop& loop, const std::string& path, const std::string& name);
    ~TCommThread();
    TCommThread(const TCommThread&) = delete;
    TCommThread& operator=(const TCommThread&) = delete;

    // Throws EComError for a rate or a data-bit count the line cannot run.
    static void validate(const LineSettings& line);

    // Applies the line parameters, raw, without flow control, and reads them
    // back; throws EComError when the driver did not take them all (the line
    // is then left as it was). opening chooses the "cannot open" message.
    void applyLine(const LineSettings& line, bool opening);

    // Sets the two handlers called on the user-interface thread. disconnect()
    // clears them; a dispatch already posted then does nothing.
    void connect(DataReceived onData, StatusChanged onStatus);
    void disconnect();

    // Whether the modem lines and the line-error counters are read (every
    // 100 ms, where the driver has them). Off, the port is only served when
    // bytes come or go. Set before start().
    void setWatchLines(bool watch) { watchLines_ = watch; }
    // The byte that ends a message (LF of CR LF). Bytes that stop short of
    // it are followed by more at the line's pace, which the line thread then
    // reads on its beat; see comm_thread.cpp.
    void setMessageEnd(char end);

    // Hands the port to the line thread.
    void start();
    // Takes it back: when this returns, the line thread no longer touches
    // the port. Safe to call more than once, and from inside a handler run
    // by a dispatch.
    void stop();

    // Never blocks; see the class comment.
    void send(std::string_view data);
    std::size_t queued() const;
    // Bytes read from the line and not yet taken by a dispatch.
    std::size_t received() const;

private:
    class Line;

    void closeAll();

    EventLoop& loop_;
    std::string name_;
    int fd_ = -1;
    bool exclusive_ = false;
    bool haveModem_ = false;
    bool watchLines_ = false;
    // Shared with the line thread and with the hand-overs, which may run
    // after this object has gone.
    std::shared_ptr<Line> line_;
    std::shared_ptr<LinePoller> poller_;
};

} // namespace brv
