#include "sim/tcp_line.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace brv::sim {

TcpLine::TcpLine(const std::string& address, std::uint16_t port, bool telnet) : host_(address), telnet_(telnet) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
        throw std::system_error(EINVAL, std::generic_category(), "not a numeric IPv4 address: " + address);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
    const int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t len = sizeof sa;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listen_, 4) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        const int err = errno;
        ::close(listen_);
        throw std::system_error(err, std::generic_category(), "listen on " + address + ":" + std::to_string(port));
    }
    port_ = ntohs(sa.sin_port);
}

TcpLine::~TcpLine() {
    dropClient();
    ::close(listen_);
}

std::string TcpLine::address() const {
    return std::string(telnet_ ? "rfc2217://" : "tcp://") + host_ + ":" + std::to_string(port_);
}

void TcpLine::accept() {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (down_ || client_ >= 0) {
        ::close(fd);
        return;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    client_ = fd;
    if (telnet_) session_.emplace(rfc2217::Session::Role::Server);
}

void TcpLine::dropClient() {
    if (client_ < 0) return;
    ::close(client_);
    client_ = -1;
}

void TcpLine::setDown(bool down) {
    down_ = down;
    if (down) dropClient();
}

void TcpLine::decode(std::string_view bytes, std::string& data, std::string& reply) {
    if (!session_) {
        data.append(bytes);
        return;
    }
    session_->receive(bytes, data, reply);
}

std::string TcpLine::encode(std::string_view bytes) const {
    return telnet_ ? rfc2217::escape(bytes) : std::string(bytes);
}

rfc2217::LineState TcpLine::clientLine() const { return session_ ? session_->peerLine() : rfc2217::LineState{}; }

} // namespace brv::sim
