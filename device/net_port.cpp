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

    // Received data waiting for the user-interface thread, and the loss of
    // the line, reported after the data that came before it.
    std::mutex mutex;
    bool stop = false;
    std::string inbox;
    bool dispatchPending = false;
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

    // Connection thread: has the user-interface thread take what waits,
    // unless a dispatch is already on its way.
    void post(const std::shared_ptr<Connection>& self) {
        {
            std::lock_guard lock(mutex);
            if (dispatchPending) return;
            dispatchPending = true;
        }
        loop.post([self] { self->dispatch(); });
    }

    // User-interface thread: every byte gathered so far in one call, then
    // the loss of the line. A handler may close the port: alive says so.
    void dispatch() {
        std::string data;
        bool lostNow = false;
        std::string why;
        {
            std::lock_guard lock(mutex);
            data.swap(inbox);
            dispatchPending = false;
            lostNow = lost && !lostReported;
            why = lostWhy;
        }
        wake(); // room again for a thread that stopped reading
        if (alive && !data.empty())
            if (auto fn = onData) fn(data);
        if (alive && lostNow) {
            lostReported = true;
            if (auto fn = onLost) fn(why);
        }
    }

    bool inboxFull() {
        std::lock_guard lock(mutex);
        return inbox.size() >= kMaxReceived;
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
            // Rounded up: poll() counts whole milliseconds, and the attempt
            // must not give up before its time.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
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

    // Reads one arrival into the inbox; why is set when the connection ended.
    void receive(std::string& why, const std::shared_ptr<Connection>& self) {
        char buf[kReadChunk];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0) why = "connection closed by the server";
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) why = std::strerror(errno);
        if (n <= 0) return;
        const std::string_view bytes(buf, static_cast<std::size_t>(n));
        std::string data, reply;
        if (session) session->receive(bytes, data, reply);
        else data.assign(bytes);
        if (!reply.empty()) queue(reply);
        if (data.empty()) return;
        {
            std::lock_guard lock(mutex);
            inbox += data;
        }
        post(self);
    }

    void run(const std::shared_ptr<Connection>& self) {
        std::string why = connect();
        while (why.empty() && !stopRequested()) {
            // A full inbox is not read further until the window takes it: the
            // server's bytes then wait in the socket, and TCP holds it back.
            const short events = static_cast<short>((inboxFull() ? 0 : POLLIN) | (wantsToSend() ? POLLOUT : 0));
            short revents = 0;
            if (wait(events, -1, revents) < 0 && errno != EINTR) {
                why = std::strerror(errno);
                break;
            }
            if (stopRequested()) return;
            if (revents & POLLOUT) why = drain();
            if (why.empty() && (revents & (POLLIN | POLLHUP | POLLERR))) receive(why, self);
        }
        if (stopRequested()) return;
        {
            std::lock_guard lock(sendMutex);
            dead = true;
            out.clear();
        }
        ::shutdown(fd, SHUT_RDWR);
        {
            std::lock_guard lock(mutex);
            lost = true;
            lostWhy = why;
        }
        post(self);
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
