#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace brv::test {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
}

int boundSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa = loopback(0);
    socklen_t len = sizeof sa;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        throw std::runtime_error("cannot bind a loopback socket");
    port = ntohs(sa.sin_port);
    return fd;
}

bool readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

} // namespace

LoopbackServer::LoopbackServer(int backlog) {
    listen_ = boundSocket(port_);
    if (::listen(listen_, backlog) != 0) throw std::runtime_error("cannot listen");
}

LoopbackServer::~LoopbackServer() {
    closeClient();
    for (int fd : stalled_) ::close(fd);
    ::close(listen_);
}

bool LoopbackServer::accept(int timeoutMs) {
    if (!readable(listen_, timeoutMs)) return false;
    closeClient();
    client_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    got_.clear();
    return client_ >= 0;
}

std::string LoopbackServer::read(std::size_t n, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (client_ >= 0 && got_.size() < n) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !readable(client_, static_cast<int>(left))) break;
        char buf[4096];
        const auto r = ::recv(client_, buf, sizeof buf, 0);
        if (r <= 0) break;
        got_.append(buf, static_cast<std::size_t>(r));
    }
    std::string out;
    out.swap(got_);
    return out;
}

void LoopbackServer::write(std::string_view bytes) {
    if (client_ < 0) return;
    [[maybe_unused]] const auto n = ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void LoopbackServer::closeClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
}

bool LoopbackServer::stall() {
    // Connects until one does not complete at once: the queue is full.
    for (int i = 0; i < 16; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in sa = loopback(port_);
        const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        stalled_.push_back(fd);
        if (r == 0) continue;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 100) == 0) return true;
    }
    return false;
}

std::uint16_t LoopbackServer::closedPort() {
    std::uint16_t port = 0;
    ::close(boundSocket(port));
    return port;
}

} // namespace brv::test
