#pragma once

#include "device/comm_thread.h"
#include "device/event_loop.h"
#include "device/line_poller.h"
#include "device/net_address.h"
#include "device/serial_port.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brv {

// A serial line behind a network device server, raw TCP or Telnet with Com
// Port Control, seen through the same interface as the local port. Open
// starts a non-blocking connect and returns at once (a host given by name
// is looked up and reached on a thread of its own); the event loop's line
// thread (LinePoller), which serves the local ports as well, waits for it
// (at most kConnectTimeoutMs), then for bytes. It gathers what arrives in
// the port's own receive buffer for the hand-over of all lines, never
// waiting for the user-interface thread; past kMaxReceived bytes not yet
// taken it stops reading, and TCP holds the server back. After Close the
// line thread no longer touches the port, and no callback runs. Bytes sent
// before the connection is up wait in the port's queue. A refused, timed-out or dropped connection is
// a lost line (OnLineLost, once), as an unplugged adapter is; the port stays
// open (and deaf) until closed, and the link then reconnects by opening it
// again.
//
// Every arrival is delivered as it comes, in either receive mode: the
// links frame their own lines.
class NetPort final : public SerialPort {
public:
    static constexpr int kConnectTimeoutMs = 1500;
    static constexpr int kLookupTimeoutMs = 2000;
    // Bytes waiting to be sent beyond this are dropped (a server that never
    // reads must not grow memory for ever).
    static constexpr std::size_t kMaxQueued = 1u << 20;
    static constexpr std::size_t kMaxReceived = 64u * 1024;

    NetPort(EventLoop& loop, NetAddress address, LineSettings line = {});
    ~NetPort() override; // closes an open port
    NetPort(const NetPort&) = delete;
    NetPort& operator=(const NetPort&) = delete;

    void setPort(const std::string& name) override { port_ = name; }
    const std::string& Port() const override { return port_; }
    bool Opened() const override { return opened_; }
    // Throws EComError ("TCOMPORT : cannot open " + name + CR + the
    // system's text) only when no socket can be made for a numeric host.
    void Open() override;
    void Close() override;
    void SendString(std::string_view data) override;
    void setReceiveMode(TReceiveMode mode) override { mode_ = mode; }

    // Bytes queued and not yet taken by the connection.
    std::size_t queued() const;
    // Bytes read from the server that the user-interface thread has not
    // taken yet (at most kMaxReceived, give or take one read); 0 when closed.
    std::size_t receivedWaiting() const;

    // Why the line of this open was lost ("" while it is not).
    const std::string& lostReason() const { return lostReason_; }
    // While the server is not reached: why the last attempt failed (set
    // here, or handed over from the port of the previous attempt), so that
    // a server that stays away reads the same; empty once connected.
    PortProblem Problem() const override;
    void setProblem(PortProblem problem) { problem_ = std::move(problem); }
    // The numeric address a host name resolved to ("" for a numeric host,
    // and before the look-up).
    std::string Peer() const override;

private:
    struct Connection;
    struct Lookup;
    static constexpr int kLookupTickMs = 20;

    void deliver(const std::string& data);
    void lineLost(const std::string& why, const PortProblem& problem);
    void lookupTick();
    // Connects to the numeric address; throws EComError when no socket can
    // be made.
    void connect();
    // The server, for the operator: "host:port", and the address a name
    // resolved to.
    std::string serverText() const;

    EventLoop& loop_;
    NetAddress address_;
    LineSettings line_;
    std::string port_;
    bool opened_ = false;
    TReceiveMode mode_ = TReceiveMode::rmTERM;
    std::string lostReason_;
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<LinePoller> poller_;
    PortProblem problem_;
    std::string peer_;
    std::shared_ptr<Lookup> lookup_;
    std::unique_ptr<Timer> lookupTimer_;
    int lookupWaitedMs_ = 0;
};

} // namespace brv
