#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brv::test {

// A TCP listener on 127.0.0.1 (a free port) that a test drives by hand, to
// see the exact bytes a network port puts on the wire.
class LoopbackServer {
public:
    // backlog 0 with connections left waiting makes later connects hang.
    explicit LoopbackServer(int backlog = 4);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }

    // Waits for a connection and takes it; false on timeout.
    bool accept(int timeoutMs);
    // Reads from the connection until it holds at least n bytes or the time
    // is up; returns everything read so far and forgets it.
    std::string read(std::size_t n, int timeoutMs);
    void write(std::string_view bytes);
    void closeClient();
    // Fills the accept queue with connections nobody takes, so that the
    // next connect to this port waits for ever; false if that failed.
    bool stall();

    // A port on 127.0.0.1 where nothing listens (it was bound, then closed).
    static std::uint16_t closedPort();

private:
    int listen_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
    std::string got_;
    std::vector<int> stalled_;
};

} // namespace brv::test
