#pragma once

#include "device/steady_event_loop.h"
#include "sim/emulated_unit.h"
#include "sim/pseudo_terminal.h"
#include "sim/tcp_line.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brv::sim {

// How the units meet the program: each on a pseudo-terminal, or each on a
// TCP port of its own, passing the bytes through or as Telnet with Com Port
// Control.
enum class Serve { PseudoTerminals, Tcp, Rfc2217 };

struct HostOptions {
    std::string dir; // folder of the links comN (created when missing)
    Serve serve = Serve::PseudoTerminals;
    // Over TCP: where to listen, and the first unit's port (unit k listens on
    // firstTcpPort + k; 0 gives each a free port). With dir set, DIR/comN is
    // then a port map file holding the unit's address.
    std::string listenAddress = "127.0.0.1";
    int firstTcpPort = 0;
    int first = 1;    // port number of the first unit
    int count = 1;    // how many units
    UnitOptions unit; // every unit's options; unit k gets deviceId + k
    // Ports whose units get unit.faults; empty: every unit. The others run
    // without faults.
    std::vector<int> faultPorts;
    // Called on the reader thread with every chunk the program sends to
    // unit k, the moment it is read off the line (benchmarks time the wire
    // with it). Must not call back into the host.
    std::function<void(int k, std::string_view bytes)> onFromProgram;
};

// Emulated units on pseudo-terminals, each behind the link DIR/comN for
// N = first .. first + count - 1, or on TCP ports, run in threads of their
// own: one thread runs the units' event loop, another waits in poll() for
// bytes from the program (and, over TCP, for connections). Every public call
// is safe from any thread.
class UnitHost {
public:
    // Makes the pseudo-terminals and links; throws std::system_error when
    // one cannot be made.
    explicit UnitHost(HostOptions options);
    ~UnitHost(); // stops and removes the links
    UnitHost(const UnitHost&) = delete;
    UnitHost& operator=(const UnitHost&) = delete;

    void start();
    // Stops both threads and returns; the units keep their state.
    void stop();
    bool running() const { return running_; }

    int count() const { return static_cast<int>(slots_.size()); }
    int portNumber(int k) const { return options_.first + k; }
    std::string portName(int k) const; // "COM5"
    std::string linkPath(int k) const; // "DIR/com5"
    // The pseudo-terminal behind the link now ("" while hung up or over TCP).
    std::string slavePath(int k) const;
    // Over TCP: the unit's address in the port map's form ("" otherwise),
    // and the line the connected program set.
    std::string netAddress(int k) const;
    rfc2217::LineState clientLine(int k) const;

    // Closes unit k's line: the program sees a hang-up (over TCP: the
    // connection drops and new ones are turned away).
    void hangUp(int k);
    // Gives unit k a new line behind the same link (over TCP: connections
    // are taken again); the program reopens it.
    void comeBack(int k);
    bool hungUp(int k) const;

    // Runs fn on the units' thread with unit k and waits until it has run
    // (directly when the host is not running or from that thread itself).
    void withUnit(int k, const std::function<void(EmulatedUnit&)>& fn);

private:
    struct Slot {
        std::unique_ptr<PseudoTerminal> pty; // guarded by fdMutex_
        std::unique_ptr<TcpLine> tcp;        // instead of pty; guarded by fdMutex_
        std::unique_ptr<EmulatedUnit> unit;  // units' thread only (once started)
        std::string link;
        std::string pending; // bytes the line did not take yet
        std::unique_ptr<Timer> retry;
        bool deaf = false; // reader: stop polling a broken master
    };
    enum class Request { HangUp, ComeBack };

    HostOptions options_;
    SteadyEventLoop loop_;
    std::vector<Slot> slots_;

    mutable std::mutex fdMutex_; // pseudo-terminals and the requests
    std::deque<std::pair<Request, int>> requests_;
    int wakeFd_ = -1;

    std::thread loopThread_, readerThread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<std::thread::id> loopThreadId_{};

    void write(int k, std::string_view bytes);
    void writeRaw(int k, std::string_view bytes);
    int lineFd(const Slot& s) const;
    void writeMapFile(int k) const;
    void readLine(int k, int fd, char* buf, std::size_t size);
    void flush(int k);
    void request(Request r, int k);
    void wake();
    void readerMain();
    void handleRequests();
};

} // namespace brv::sim
