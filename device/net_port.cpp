#include "device/net_port.h"

#include "device/com_error.h"
#include "device/rfc2217.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include <vector>

namespace brv {

namespace {

constexpr std::size_t kReadChunk = 4096;

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
};

// "192.0.2.1:4001" or "[2001:db8::1]:4001".
std::string numericText(const SocketAddress& s) {
    char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&s.storage), s.length, host, sizeof host, service,
                      sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    const bool v6 = s.family == AF_INET6;
    return std::string(v6 ? "[" : "").append(host).append(v6 ? "]:" : ":").append(service);
}

} // namespace

// Reaching a server given by name. The name is looked up and the
// addresses tried in turn on a detached thread of its own, so that a slow
// name server holds up neither the window, nor the line thread, nor Close;
// the port asks on its timer whether the attempt is over and gives up after
// kLookupTimeoutMs + kConnectTimeoutMs. A numeric host needs no thread: its
// connect is waited for by the line thread.
struct NetPort::Lookup {
    std::mutex mutex;
    bool done = false;
    bool resolved = false;
    std::optional<SocketAddress> address; // looked up, and reached when fd >= 0
    std::string error;                    // of the look-up
    int connectErrno = 0;                 // of the last address tried
    int fd = -1;                          // connected, until the port takes it

    ~Lookup() {
        if (fd >= 0) ::close(fd);
    }

    // Looks host up; false (and error set) when it has no address.
    bool resolve(const std::string& host, std::uint16_t port, int flags, std::vector<SocketAddress>& out) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = flags | AI_NUMERICSERV;
        addrinfo* list = nullptr;
        const int r = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
        for (const addrinfo* a = r == 0 ? list : nullptr; a; a = a->ai_next) {
            if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
            SocketAddress s;
            std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
            s.length = a->ai_addrlen;
            s.family = a->ai_family;
            out.push_back(s);
        }
        if (list) ::freeaddrinfo(list);
        std::lock_guard lock(mutex);
        resolved = true;
        if (r != 0) error = r == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(r);
        else if (out.empty()) error = "no usable address";
        else address = out.front();
        return error.empty();
    }

    // The detached thread: the first address that accepts within the
    // connect time.
    void reach(const std::string& host, std::uint16_t port) {
        std::vector<SocketAddress> addresses;
        if (resolve(host, port, 0, addresses)) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
            for (const SocketAddress& a : addresses) {
                const int s = ::socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                int err = s < 0 ? errno : 0;
                if (s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0)
                    err = errno == EINPROGRESS ? waitConnected(s, deadline) : errno;
                std::lock_guard lock(mutex);
                if (err == 0) {
                    address = a;
                    fd = s;
                    break;
                }
                if (s >= 0) ::close(s);
                connectErrno = err;
            }
        }
        std::lock_guard lock(mutex);
        done = true;
    }

    static int waitConnected(int s, std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{s, POLLOUT, 0};
        const int r = left > 0 ? ::poll(&p, 1, static_cast<int>(left)) : 0;
        if (r <= 0) return ETIMEDOUT;
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        return err;
    }
};

namespace {

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What the line thread and the hand-overs share with the port; hand-overs
// may run after the port has gone, so they hold this.
struct NetPort::Connection final : PolledLine {
    const bool telnet;
    int fd = -1;
    std::weak_ptr<LinePoller> poller;

    // Received data waiting for the user-interface thread, and the loss of
    // the line, reported after the data that came before it.
    std::mutex mutex;
    std::string inbox;
    bool lost = false;
    std::string lostWhy;
    PortProblem lostProblem;
    // User-interface thread only: false once the port is closed.
    bool alive = true;
    bool lostReported = false;
    std::function<void(const std::string&)> onData;
    std::function<void(const std::string&, const PortProblem&)> onLost;

    // Bytes to send, from either thread.
    mutable std::mutex sendMutex;
    std::string out;
    bool connected = false;
    bool dead = false;

    // Line thread only, once added.
    std::optional<rfc2217::Session> session;
    std::int64_t connectDueMs = 0;
    std::string connectError; // the connect failed at once
    int endErrno = 0;         // of the call that ended the connection; 0: closed by the server
    std::string where;        // the server, for the operator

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
            lostProblem = networkProblem(endErrno, where);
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
        PortProblem problem;
        bool wasFull = false;
        {
            std::lock_guard lock(mutex);
            wasFull = inbox.size() >= kMaxReceived;
            data.swap(inbox);
            lostNow = lost && !lostReported;
            why = lostWhy;
            problem = lostProblem;
        }
        if (wasFull) wakePoller(); // room again for a line that stopped reading
        if (alive && !data.empty())
            if (auto fn = onData) fn(data);
        if (alive && lostNow) {
            lostReported = true;
            if (auto fn = onLost) fn(why, problem);
        }
    }

    // The connection is up, or why it failed ("" while still waiting).
    std::string finishConnect(std::uint32_t events, std::int64_t nowMs) {
        if (!connectError.empty()) return connectError;
        if (!events) {
            endErrno = ETIMEDOUT;
            return nowMs >= connectDueMs ? "connection timed out" : "";
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        endErrno = err;
        if (err != 0) return std::strerror(err);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(sendMutex);
        if (session) out.insert(0, session->start());
        connected = true;
        return {};
    }

    // The system's text of an error that ends the connection.
    std::string failed(int err) {
        endErrno = err;
        return std::strerror(err);
    }

    // Sends what the socket takes now; an error ends the connection.
    std::string drain() {
        std::lock_guard lock(sendMutex);
        while (!out.empty()) {
            const ssize_t w = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
            if (w > 0) out.erase(0, static_cast<std::size_t>(w));
            else if (w < 0 && errno == EINTR) continue;
            else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            else return failed(errno);
        }
        return {};
    }

    // Reads what the socket has into the inbox, up to its bound; the reason
    // when the connection ended.
    std::string receive() {
        char buf[kReadChunk];
        while (!inboxFull()) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n == 0) {
                endErrno = 0;
                return "connection closed by the server";
            }
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
                return failed(errno);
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

NetPort::NetPort(EventLoop& loop, NetAddress address, LineSettings line)
    : loop_(loop), address_(std::move(address)), line_(line) {}

NetPort::~NetPort() { Close(); }

void NetPort::Open() {
    if (opened_) return;
    auto c = std::make_shared<Connection>(address_, line_);
    c->onData = [this](const std::string& data) { deliver(data); };
    c->onLost = [this](const std::string& why, const PortProblem& problem) { lineLost(why, problem); };
    poller_ = LinePoller::of(loop_);
    c->poller = poller_;
    connection_ = c;
    lostReason_.clear();
    peer_.clear();
    lookup_ = std::make_shared<Lookup>();
    unsigned char numeric[sizeof(in6_addr)];
    if (::inet_pton(AF_INET, address_.host.c_str(), numeric) == 1 ||
        ::inet_pton(AF_INET6, address_.host.c_str(), numeric) == 1) {
        std::vector<SocketAddress> addresses;
        if (!lookup_->resolve(address_.host, address_.port, AI_NUMERICHOST, addresses))
            throw EComError("TCOMPORT : cannot open " + port_ + "\r" + lookup_->error,
                            lookupProblem(address_.host, lookup_->error));
        connect(); // throws when no socket can be made
    } else {
        std::thread([lookup = lookup_, host = address_.host, port = address_.port] {
            lookup->reach(host, port);
        }).detach();
        lookupWaitedMs_ = 0;
        if (!lookupTimer_) lookupTimer_ = loop_.createTimer([this] { lookupTick(); });
        lookupTimer_->setInterval(kLookupTickMs);
        lookupTimer_->setEnabled(true);
    }
    opened_ = true;
    if (auto fn = OnPortOpen) fn(*this);
}

void NetPort::lookupTick() {
    lookupWaitedMs_ += kLookupTickMs;
    std::unique_lock lock(lookup_->mutex);
    const bool over = lookupWaitedMs_ >= kLookupTimeoutMs + kConnectTimeoutMs;
    if (!lookup_->done && !over) return;
    lookupTimer_->setEnabled(false);
    if (lookup_->address) peer_ = numericText(*lookup_->address);
    const std::string where = serverText();
    const int fd = std::exchange(lookup_->fd, -1);
    const int err = lookup_->connectErrno;
    const bool resolved = lookup_->resolved;
    const std::string error = lookup_->error;
    lock.unlock();
    if (!resolved) {
        lineLost("name lookup timed out", lookupProblem(address_.host, "no answer from the name server"));
    } else if (!error.empty()) {
        lineLost(error, lookupProblem(address_.host, error));
    } else if (fd < 0) {
        const int why = lookup_->done ? err : ETIMEDOUT;
        lineLost(std::strerror(why), networkProblem(why, where));
    } else {
        Connection& c = *connection_;
        c.where = where;
        c.fd = fd;
        {
            std::lock_guard send(c.sendMutex);
            if (c.session) c.out.insert(0, c.session->start());
            c.connected = true;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        poller_->add(connection_, fd);
    }
}

std::string NetPort::serverText() const {
    const std::string text = address_.text();
    const std::string named = text.substr(text.find("//") + 2);
    return Peer().empty() ? named : named + " (" + peer_ + ")";
}

void NetPort::connect() {
    const SocketAddress sa = *lookup_->address;
    Connection& c = *connection_;
    c.where = serverText();
    c.fd = ::socket(sa.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) {
        const int err = errno;
        throw EComError("TCOMPORT : cannot open " + port_ + "\r" + std::strerror(err),
                        {"cannot open", std::strerror(err)});
    }
    // Rounded up: the poller counts whole milliseconds, and the attempt must
    // not give up before its time.
    c.connectDueMs = steadyMs() + kConnectTimeoutMs + 1;
    if (::connect(c.fd, reinterpret_cast<const sockaddr*>(&sa.storage), sa.length) != 0 && errno != EINPROGRESS) {
        c.endErrno = errno;
        c.connectError = std::strerror(errno);
    }
    poller_->add(connection_, c.fd);
}

void NetPort::Close() {
    if (!opened_) return;
    opened_ = false;
    if (lookupTimer_) lookupTimer_->setEnabled(false);
    lookup_.reset(); // a look-up still running ends on its own
    const auto c = std::move(connection_);
    c->alive = false;
    c->onData = nullptr;
    c->onLost = nullptr;
    // The last line of the loop takes the line thread down with it.
    const auto poller = std::move(poller_);
    poller->remove(c.get());
    if (c->fd >= 0) ::close(c->fd);
    c->fd = -1;
    if (auto fn = OnPortClose) fn(*this);
}

PortProblem NetPort::Problem() const {
    if (opened_) {
        std::lock_guard lock(connection_->sendMutex);
        if (connection_->connected && !connection_->dead) return {};
    }
    return problem_;
}

std::string NetPort::Peer() const {
    // A numeric address says it already.
    return address_.text().ends_with("//" + peer_) ? std::string() : peer_;
}

void NetPort::SendString(std::string_view data) {
    if (!opened_ || data.empty()) return;
    connection_->queue(connection_->telnet ? rfc2217::escape(data) : std::string(data));
    connection_->wakePoller();
}

std::size_t NetPort::queued() const {
    if (!connection_) return 0;
    std::lock_guard lock(connection_->sendMutex);
    return connection_->out.size();
}

std::size_t NetPort::receivedWaiting() const {
    if (!connection_) return 0;
    std::lock_guard lock(connection_->mutex);
    return connection_->inbox.size();
}

void NetPort::deliver(const std::string& data) {
    // A copy: the handler may close or destroy this port.
    if (auto fn = ReceiveCallBack) fn(data);
}

void NetPort::lineLost(const std::string& why, const PortProblem& problem) {
    lostReason_ = why;
    problem_ = problem;
    if (auto fn = OnLineLost) fn(*this);
}

} // namespace brv
