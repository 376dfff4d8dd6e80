#include "device/net_port.h"

#include "device/com_error.h"
#include "device/rfc2217.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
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

} // namespace

// What the connection thread shares with the port and with the work it
// posts; that work may run after the port has gone, so it holds this.
struct TNetPort::Connection {
    EventLoop& loop;
    const NetAddress address;
    const bool telnet;
    int fd = -1;
    int wakeFd = -1;

    // Hand-over to the user-interface thread.
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    bool done = false;
    // User-interface thread only: false once the port is closed.
    bool alive = true;
    std::function<void(const std::string&)> onData;
    std::function<void(const std::string&)> onLost;

    // Bytes to send, from either thread.
    mutable std::mutex sendMutex;
    std::string out;
    bool connected = false;
    bool dead = false;

    // Connection thread only.
    std::optional<rfc2217::Session> session;

    Connection(EventLoop& l, NetAddress a, LineSettings line)
        : loop(l), address(std::move(a)), telnet(address.transport == NetAddress::Transport::Rfc2217) {
        if (telnet) session.emplace(rfc2217::Session::Role::Client, line);
    }
    ~Connection() {
        if (fd >= 0) ::close(fd);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }
    bool stopRequested() {
        std::lock_guard lock(mutex);
        return stop;
    }
    void queue(std::string_view bytes, bool front = false) {
        std::lock_guard lock(sendMutex);
        if (dead) return;
        if (front) {
            out.insert(0, bytes);
            return;
        }
        const std::size_t room = out.size() < kMaxQueued ? kMaxQueued - out.size() : 0;
        out.append(bytes.substr(0, room));
    }
    bool wantsToSend() {
        std::lock_guard lock(sendMutex);
        return connected && !out.empty() && !(session && session->suspended());
    }

    // Posts fn and waits until it ran on the user-interface thread, or until
    // the port is closed; false when it was.
    bool handOver(std::function<void(Connection&)> fn, const std::shared_ptr<Connection>& self) {
        {
            std::lock_guard lock(mutex);
            if (stop) return false;
            done = false;
        }
        loop.post([self, fn = std::move(fn)] {
            if (self->alive) fn(*self);
            {
                std::lock_guard lock(self->mutex);
                self->done = true;
            }
            self->cv.notify_all();
        });
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return done || stop; });
        return !stop;
    }

    // Waits for the socket or the wake-up; the number of ready descriptors,
    // 0 on timeout.
    int wait(short events, int timeoutMs, short& revents) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, events, 0}};
        const int r = ::poll(fds, events ? 2 : 1, timeoutMs);
        if (r > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t v = 0;
            [[maybe_unused]] const auto got = ::read(wakeFd, &v, sizeof v);
        }
        revents = fds[1].revents;
        return r;
    }

    std::string connect() {
        const SocketAddress sa = socketAddress(address);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa.storage), sa.length) != 0 && errno != EINPROGRESS)
            return std::strerror(errno);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return "connection timed out";
            short revents = 0;
            if (wait(POLLOUT, static_cast<int>(left), revents) < 0 && errno != EINTR) return std::strerror(errno);
            if (stopRequested()) return {};
            if (revents) break;
        }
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

    // Reads one arrival; empty with why set when the connection ended.
    std::string receive(std::string& why) {
        char buf[kReadChunk];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0) why = "connection closed by the server";
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) why = std::strerror(errno);
        if (n <= 0) return {};
        std::string bytes(buf, static_cast<std::size_t>(n));
        if (!session) return bytes;
        std::string data, reply;
        session->receive(bytes, data, reply);
        if (!reply.empty()) queue(reply);
        return data;
    }

    void run(const std::shared_ptr<Connection>& self) {
        std::string why = connect();
        while (why.empty() && !stopRequested()) {
            short revents = 0;
            if (wait(static_cast<short>(POLLIN | (wantsToSend() ? POLLOUT : 0)), -1, revents) < 0 && errno != EINTR) {
                why = std::strerror(errno);
                break;
            }
            if (stopRequested()) return;
            if (revents & POLLOUT) why = drain();
            if (why.empty() && (revents & (POLLIN | POLLHUP | POLLERR))) {
                const std::string data = receive(why);
                if (!data.empty() && !handOver([data](Connection& c) { if (auto fn = c.onData) fn(data); }, self))
                    return;
            }
        }
        if (stopRequested()) return;
        {
            std::lock_guard lock(sendMutex);
            dead = true;
            out.clear();
        }
        ::shutdown(fd, SHUT_RDWR);
        if (!handOver([why](Connection& c) { if (auto fn = c.onLost) fn(why); }, self)) return;
        // Deaf until closed: only the wake-up is waited for.
        while (!stopRequested()) {
            short revents = 0;
            wait(0, -1, revents);
        }
    }
};

TNetPort::TNetPort(EventLoop& loop, NetAddress address, LineSettings line)
    : loop_(loop), address_(std::move(address)), line_(line) {}

TNetPort::~TNetPort() { Close(); }

void TNetPort::Open() {
    if (opened_) return;
    auto c = std::make_shared<Connection>(loop_, address_, line_);
    const SocketAddress sa = socketAddress(address_);
    c->fd = ::socket(sa.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c->fd >= 0) c->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (c->fd < 0 || c->wakeFd < 0)
        throw EComError("TCOMPORT : cannot open " + port_ + "\r" + std::strerror(errno));
    c->onData = [this](const std::string& data) { deliver(data); };
    c->onLost = [this](const std::string& why) { lineLost(why); };
    connection_ = c;
    lostReason_.clear();
    opened_ = true;
    thread_ = std::thread([c] { c->run(c); });
    if (auto fn = OnPortOpen) fn(*this);
}

void TNetPort::Close() {
    if (!opened_) return;
    opened_ = false;
    const auto c = std::move(connection_);
    c->alive = false;
    c->onData = nullptr;
    c->onLost = nullptr;
    {
        std::lock_guard lock(c->mutex);
        c->stop = true;
    }
    c->cv.notify_all();
    c->wake();
    thread_.join();
    if (auto fn = OnPortClose) fn(*this);
}

void TNetPort::SendString(std::string_view data) {
    if (!opened_ || data.empty()) return;
    connection_->queue(connection_->telnet ? rfc2217::escape(data) : std::string(data));
    connection_->wake();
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
