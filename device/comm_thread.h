#pragma once

#include "device/event_loop.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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

// Communication events handed to the user-interface thread, as a mask.
enum CommEvent : unsigned {
    evRXCHAR = 1u << 0, // bytes are waiting in the input queue
    evCTS = 1u << 1,    // clear-to-send changed
    evDSR = 1u << 2,    // data-set-ready changed
    evRLSD = 1u << 3,   // carrier (receive-line-signal-detect) changed
    evRING = 1u << 4,   // ring indicator changed
    evERR = 1u << 5,    // line error, or the device went away
    evHUP = 1u << 6,    // the device went away (always with evERR)
};

// The modem-line events between two TIOCMGET readings.
unsigned modemEvents(int before, int after);

// The event thread of an open serial port. It owns the descriptor: the
// constructor opens the device exclusively and sets it raw, the destructor
// stops the thread and closes it. The thread only waits (poll on the port
// and on an eventfd); every event is handed to the user-interface thread
// through EventLoop::post and the thread waits until that has run, or until
// it is told to stop, so a Close() that joins it never waits for itself.
//
// Sending: send() writes what the driver takes at once without blocking;
// the rest waits in the port's queue, which the thread drains when the
// descriptor is writable. Bytes leave in the order of the calls.
class TCommThread {
public:
    using DataAvailable = std::function<void(int count)>;
    using StatusChanged = std::function<void(unsigned mask, int modemStatus)>;

    // Bytes waiting to be sent beyond this are dropped: a line that takes
    // nothing (a far end that never reads) must not grow memory for ever.
    // At 9600 bits per second this is about eighteen minutes of sending.
    static constexpr std::size_t kMaxQueued = 1u << 20;

    // Opens path for the port called name; throws EComError with
    // "TCOMPORT : cannot open " + name + CR + the system's text.
    TCommThread(EventLoop& loop, const std::string& path, const std::string& name);
    ~TCommThread();
    TCommThread(const TCommThread&) = delete;
    TCommThread& operator=(const TCommThread&) = delete;

    int handle() const { return fd_; }

    // Throws EComError for a rate or a data-bit count the line cannot run.
    static void validate(const LineSettings& line);

    // Applies the line parameters, raw, without flow control, and reads them
    // back; throws EComError when the driver did not take them all (the line
    // is then left as it was). opening chooses the "cannot open" message.
    void applyLine(const LineSettings& line, bool opening);

    // Sets the two handlers called on the user-interface thread. disconnect()
    // clears them; a hand-over already posted then does nothing.
    void connect(DataAvailable onData, StatusChanged onStatus);
    void disconnect();

    void start();
    // Asks the thread to end and waits for it. Safe to call more than once,
    // and from inside a handler run by the hand-over.
    void stop();

    // Never blocks; see the class comment.
    void send(std::string_view data);
    std::size_t queued() const;

private:
    // What the thread shares with the functions it posts: these may run after
    // the thread object has gone, so they hold this and not the thread.
    struct Handover {
        std::mutex mutex;
        std::condition_variable cv;
        bool stop = false;
        bool done = false;
        // User-interface thread only.
        bool alive = true;
        int fd = -1;
        DataAvailable onData;
        StatusChanged onStatus;
    };

    void run();
    void closeAll();
    // Posts one dispatch and waits until it ran; false when told to stop.
    bool handOver(unsigned mask, int modemStatus);
    void drain();
    void wake();
    bool stopRequested();

    EventLoop& loop_;
    std::string name_;
    int fd_ = -1;
    int wakeFd_ = -1;
    bool exclusive_ = false;
    bool watchModem_ = false;
    std::shared_ptr<Handover> handover_;
    std::thread thread_;

    mutable std::mutex sendMutex_;
    std::string out_;
    std::size_t outPos_ = 0;
    bool dead_ = false;
};

} // namespace brv
