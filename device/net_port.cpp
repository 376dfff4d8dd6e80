#include "device/net_port.h"

#include "device/com_error.h"
#include "device/rfc2217.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brv {

namespace {

constexpr std::size_t kReadChunk = 4096;

// The socket address of a numeric host; parseNetAddress has checked it.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
};

SocketAddress socketAddress(const NetAddress& a) {
    SocketAddress s;
    if (a.host.find(':') != std::string::npos) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&s.storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(a.port);
        ::inet_pton(AF_INET6, a.host.c_str(), &v6->sin6_addr);
        s.length = sizeof(sockaddr_in6);
        s.family = AF_INET6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&s.storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(a.port);
        ::inet_pton(AF_INET, a.host.c_str(), &v4->sin_addr);
        s.length = sizeof(sockaddr_in);
    }
    return s;
}

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What the line thread and the hand-overs share with the port; hand-overs
// may run after the port has gone, so they hold this.
struct TNetPort::Connection final : PolledLine {
    const bool telnet;
    int fd = -1;
    std::weak_ptr<LinePoller> poller;

    // Received data waiting for the user-interface thread, and the loss of
    // the line, reported after the data that came before it.
    std::mutex mutex;
    std::string inbox;
    bool lost = false;
    std::string lostWhy;
    // User-interface thread only: false once the port is closed.
    bool alive = true;
    bool lostReported = false;
    std::function<void(const std::string&)> onData;
    std::function<void(const std::string&)> onLost;

    // Bytes to send, from either thread.
    mutable std::mutex sendMutex;
    std::string out;
    bool connected = false;
    bool dead = false;

    // Line thread only, once added.
    std::optional<rfc2217::Session> session;
    std::int64_t connectDueMs = 0;
    std::string connectError; // the connect failed at once

    Connection(const NetAddress& address, LineSettings line)
        : telnet(address.transport == NetAddress::Transport::Rfc2217) {
        if (telnet) session.emplace(rfc2217::Session::Role::Client, line);
    }
    ~Connection() override {
        if (fd >= 0) ::close(fd);
    }

    void wakePoller() {
        if (const auto p = poller.lock()) p->wake();
    }
    void queue(std::string_view bytes) {
        std::lock_guard lock(sendMutex);
        if (dead) return;
        const std::size_t room = out.size() < kMaxQueued ? kMaxQueued - out.size() : 0;
        out.append(bytes.substr(0, room));
    }
    bool inboxFull() {
        std::lock_guard lock(mutex);
        return inbox.size() >= kMaxReceived;
    }

    Wait wait(std::int64_t) override {
        std::lock_guard lock(sendMutex);
        if (dead) return {};
        if (!connectError.empty()) return {0, 0};
        if (!connected) return {EPOLLOUT, connectDueMs};
        Wait w;
        // A full inbox is not read further until the window takes it: the
        // server's bytes then wait in the socket, and TCP holds it back.
        if (!inboxFull()) w.events |= EPOLLIN;
        if (!out.empty() && !(session && session->suspended())) w.events |= EPOLLOUT;
        return w;
    }

    bool service(std::uint32_t events, std::int64_t nowMs) override {
        bool up = false;
        {
            std::lock_guard lock(sendMutex);
            if (dead) return false;
            up = connected;
        }
        std::string why;
        if (!up) {
            why = finishConnect(events, nowMs);
            if (why.empty()) return false;
        } else {
            if (events & EPOLLOUT) why = drain();
            if (why.empty() && (events & (EPOLLIN | EPOLLHUP | EPOLLERR))) why = receive();
        }
        if (!why.empty()) {
            {
                std::lock_guard lock(sendMutex);
                dead = true;
                out.clear();
            }
            ::shutdown(fd, SHUT_RDWR);
            std::lock_guard lock(mutex);
            lost = true;
            lostWhy = why;
        }
        std::lock_guard lock(mutex);
        return !inbox.empty() || lost;
    }

    // User-interface thread: every byte gathered so far in one call, then
    // the loss of the line. A handler may close the port: alive says so.
    void dispatch() override {
        std::string data;
        bool lostNow = false;
        std::string why;
        bool wasFull = false;
        {
            std::lock_guard lock(mutex);
            wasFull = inbox.size() >= kMaxReceived;
            data.swap(inbox);
            lostNow = lost && !lostReported;
            why = lostWhy;
        }
        if (wasFull) wakePoller(); // room again for a line that stopped reading
        if (alive && !data.empty())
            if (auto fn = onData) fn(data);
        if (alive && lostNow) {
            lostReported = true;
            if (auto fn = onLost) fn(why);
        }
    }

    // The connection is up, or why it failed ("" while still waiting).
    std::string finishConnect(std::uint32_t events, std::int64_t nowMs) {
        if (!connectError.empty()) return connectError;
        if (!events) return nowMs >= connectDueMs ? "connection timed out" : "";
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err != 0) return std::strerror(err);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(sendMutex);
        if (session) out.insert(0, session->start());
        connected = true;
        return {};
    }

    // Sends what the socket takes now; an error ends the connection.
    std::string drain() {
        std::lock_guard lock(sendMutex);
        while (!out.empty()) {
            const ssize_t w = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
            if (w > 0) out.erase(0, static_cast<std::size_t>(w));
            else if (w < 0 && errno == EINTR) continue;
            else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            else return std::strerror(errno);
        }
        return {};
    }

    // Reads what the socket has into the inbox, up to its bound; the reason
    // when the connection ended.
    std::string receive() {
        char buf[kReadChunk];
        while (!inboxFull()) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n == 0) return "connection closed by the server";
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
                return std::strerror(errno);
            }
            const std::string_view bytes(buf, static_cast<std::size_t>(n));
            std::string data, reply;
            if (session) session->receive(bytes, data, reply);
            else data.assign(bytes);
            if (!reply.empty()) queue(reply);
            if (!data.empty()) {
                std::lock_guard lock(mutex);
                inbox += data;
            }
            if (static_cast<std::size_t>(n) < sizeof buf) return {};
        }
        return {};
    }
};

TNetPort::TNetPort(EventLoop& loop, NetAddress address, LineSettings line)
    : loop_(loop), address_(std::move(address)), line_(line) {}

TNetPort::~TNetPort() { Close(); }

void TNetPort::Open() {
    if (opened_) return;
    auto c = std::make_shared<Connection>(address_, line_);
    const SocketAddress sa = socketAddress(address_);
    c->fd = ::socket(sa.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c->fd < 0) throw EComError("TCOMPORT : cannot open " + port_ + "\r" + std::strerror(errno));
    // Rounded up: the poller counts whole milliseconds, and the attempt must
    // not give up before its time.
    c->connectDueMs = steadyMs() + kConnectTimeoutMs + 1;
    if (::connect(c->fd, reinterpret_cast<const sockaddr*>(&sa.storage), sa.length) != 0 && errno != EINPROGRESS)
        c->connectError = std::strerror(errno);
    c->onData = [this](const std::string& data) { deliver(data); };
    c->onLost = [this](const std::string& why) { lineLost(why); };
    poller_ = LinePoller::of(loop_);
    c->poller = poller_;
    connection_ = c;
    lostReason_.clear();
    opened_ = true;
    poller_->add(c, c->fd);
    if (auto fn = OnPortOpen) fn(*this);
}

void TNetPort::Close() {
    if (!opened_) return;
    opened_ = false;
    const auto c = std::move(connection_);
    c->alive = false;
    c->onData = nullptr;
    c->onLost = nullptr;
    // The last line of the loop takes the line thread down with it.
    const auto poller = std::move(poller_);
    poller->remove(c.get());
    ::close(c->fd);
    c->fd = -1;
    if (auto fn = OnPortClose) fn(*this);
}

void TNetPort::SendString(std::string_view data) {
    if (!opened_ || data.empty()) return;
    connection_->queue(connection_->telnet ? rfc2217::escape(data) : std::string(data));
    connection_->wakePoller();
}

std::size_t TNetPort::queued() const {
    if (!connection_) return 0;
    std::lock_guard lock(connection_->sendMutex);
    return connection_->out.size();
}

void TNetPort::deliver(const std::string& data) {
    // A copy: the handler may close or destroy this port.
    if (auto fn = ReceiveCallBack) fn(data);
}

void TNetPort::lineLost(const std::string& why) {
    lostReason_ = why;
    if (auto fn = OnLineLost) fn(*this);
}

} // namespace brv
