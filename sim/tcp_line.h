#pragma once

#include "device/rfc2217.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brv::sim {

// One unit's line served over TCP, as a network device server serves a
// serial port: a listening socket and at most one connection at a time,
// raw or Telnet with Com Port Control. While the line is down (the unit's
// cable pulled) connections are accepted and closed at once. Not thread
// safe: its host guards it.
class TcpLine {
public:
    // Listens on address:port (port 0: a free one); throws std::system_error.
    TcpLine(const std::string& address, std::uint16_t port, bool telnet);
    ~TcpLine();
    TcpLine(const TcpLine&) = delete;
    TcpLine& operator=(const TcpLine&) = delete;

    std::uint16_t port() const { return port_; }
    bool telnet() const { return telnet_; }
    // "tcp://127.0.0.1:4001" or "rfc2217://...": the program's port map form.
    std::string address() const;

    int listenFd() const { return listen_; }
    // The connection, or -1.
    int clientFd() const { return client_; }

    // Takes a waiting connection: it becomes the line's, unless the line is
    // down or already has one, in which case it is closed at once.
    void accept();
    // Closes the connection: the program sees it dropped.
    void dropClient();

    // Down: the connection is dropped and new ones are turned away.
    void setDown(bool down);
    bool down() const { return down_; }

    // Bytes from the connection: the serial data is appended to data, the
    // Telnet answers owed to the client to reply.
    void decode(std::string_view bytes, std::string& data, std::string& reply);
    // Unit bytes in the form the connection carries them.
    std::string encode(std::string_view bytes) const;

    // What the client set on the line (Telnet only).
    rfc2217::LineState clientLine() const;

private:
    std::string host_;
    std::uint16_t port_ = 0;
    bool telnet_;
    int listen_ = -1;
    int client_ = -1;
    bool down_ = false;
    std::optional<rfc2217::Session> session_;
};

} // namespace brv::sim
