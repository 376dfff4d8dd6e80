#include "device/net_port.h"

#include "device/com_error.h"
#include "device/rfc2217.h"

#include <arpa/inet.h>
#include <netdb.h>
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

#include <vector>

namespace brv {

namespace {

constexpr std::size_t kReadChunk = 4096;

// How long a host name may take to resolve before the attempt gives up.
constexpr int kLookupTimeoutMs = 2000;

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
};

std::vector<SocketAddress> addressesOf(const addrinfo* list) {
    std::vector<SocketAddress> out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SocketAddress s;
        std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
        s.length = a->ai_addrlen;
        s.family = a->ai_family;
        out.push_back(s);
    }
    return out;
}

// "192.0.2.1:4001" or "[2001:db8::1]:4001".
std::string numericText(const SocketAddress& s) {
    char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&s.storage), s.length, host, sizeof host, service,
                      sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    return s.family == AF_INET6 ? "[" + std::string(host) + "]:" + service : std::string(host) + ":" + service;
}

// The answer of one name lookup, which runs on a thread of its own: a slow
// name server then holds up neither the window nor Close, and the
// connection waits for it at most kLookupTimeoutMs.
struct Lookup {
    std::mutex mutex;
    bool done = false;
    std::vector<SocketAddress> addresses;
    std::string error;
    int doneFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~Lookup() {
        if (doneFd >= 0) ::close(doneFd);
    }
};

void runLookup(const std::shared_ptr<Lookup>& lookup, const std::string& host, const std::string& service,
               int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    std::lock_guard lock(lookup->mutex);
    if (r == 0) lookup->addresses = addressesOf(list);
    else lookup->error = r == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(r);
    if (list) ::freeaddrinfo(list);
    if (r == 0 && lookup->addresses.empty()) lookup->error = "no address";
    lookup->done = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(lookup->doneFd, &one, sizeof one);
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
    PortProblem lostProblem;
    std::string peer; // the numeric address tried or reached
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
        PortProblem problem;
        {
            std::lock_guard lock(mutex);
            data.swap(inbox);
            dispatchPending = false;
            lostNow = lost && !lostReported;
            why = lostWhy;
            problem = lostProblem;
        }
        wake(); // room again for a thread that stopped reading
        if (alive && !data.empty())
            if (auto fn = onData) fn(data);
        if (alive && lostNow) {
            lostReported = true;
            if (auto fn = onLost) fn(why, problem);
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

    // Where the server is, for the operator: the address of the port map
    // and, for a host name, the address it resolved to.
    std::string where() {
        const std::string named = address.text().substr(address.text().find("//") + 2);
        std::lock_guard lock(mutex);
        return peer.empty() || named == peer ? named : named + " (" + peer + ")";
    }

    // A connection that ends: the system's text and the problem it makes.
    struct Ending {
        std::string why;
        PortProblem problem;
    };
    Ending failed(int err) { return {std::strerror(err), networkProblem(err, where())}; }

    // The addresses of the host; a name is looked up on a thread of its own.
    std::optional<Ending> resolve(std::vector<SocketAddress>& out) {
        const std::string service = std::to_string(address.port);
        auto lookup = std::make_shared<Lookup>();
        unsigned char numeric[sizeof(in6_addr)];
        if (::inet_pton(AF_INET, address.host.c_str(), numeric) == 1 ||
            ::inet_pton(AF_INET6, address.host.c_str(), numeric) == 1) {
            runLookup(lookup, address.host, service, AI_NUMERICHOST);
        } else {
            if (lookup->doneFd < 0) return failed(errno);
            std::thread([lookup, host = address.host, service] { runLookup(lookup, host, service, 0); }).detach();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLookupTimeoutMs);
            for (;;) {
                {
                    std::lock_guard lock(lookup->mutex);
                    if (lookup->done) break;
                }
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
                if (left <= 0) break;
                pollfd fds[2] = {{wakeFd, POLLIN, 0}, {lookup->doneFd, POLLIN, 0}};
                if (::poll(fds, 2, static_cast<int>(left)) > 0 && (fds[0].revents & POLLIN)) {
                    std::uint64_t v = 0;
                    [[maybe_unused]] const auto got = ::read(wakeFd, &v, sizeof v);
                }
                if (stopRequested()) return Ending{};
            }
        }
        std::lock_guard lock(lookup->mutex);
        if (!lookup->done) return Ending{"name lookup timed out", lookupProblem(address.host, "no answer in time")};
        if (!lookup->error.empty())
            return Ending{lookup->error, lookupProblem(address.host, lookup->error)};
        out = lookup->addresses;
        return std::nullopt;
    }

    // Connects to the first address that answers within kConnectTimeoutMs
    // of the end of the lookup.
    std::optional<Ending> connect() {
        std::vector<SocketAddress> addresses;
        if (auto ending = resolve(addresses)) return ending;
        if (stopRequested()) return Ending{};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
        Ending last;
        for (const SocketAddress& sa : addresses) {
            {
                std::lock_guard lock(mutex);
                peer = numericText(sa);
            }
            if (fd >= 0) ::close(fd);
            fd = ::socket(sa.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                last = failed(errno);
                continue;
            }
            last = attempt(sa, deadline);
            if (last.why.empty() || stopRequested()) break;
        }
        if (last.why.empty() && !stopRequested()) return std::nullopt;
        return last;
    }

    // One connect on fd; an empty why once it is up.
    Ending attempt(const SocketAddress& sa, std::chrono::steady_clock::time_point deadline) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa.storage), sa.length) != 0 && errno != EINPROGRESS)
            return failed(errno);
        for (;;) {
            // Rounded up: poll() counts whole milliseconds, and the attempt
            // must not give up before its time.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return {"connection timed out", networkProblem(ETIMEDOUT, where())};
            short revents = 0;
            if (wait(POLLOUT, static_cast<int>(left), revents) < 0 && errno != EINTR) return failed(errno);
            if (stopRequested()) return {};
            if (revents) break;
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err != 0) return failed(err);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(sendMutex);
        if (session) out.insert(0, session->start());
        connected = true;
        return {};
    }

    // Sends what the socket takes now; an error ends the connection.
    Ending drain() {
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

    // Reads one arrival into the inbox; the ending is set when the
    // connection ended.
    void receive(Ending& ending, const std::shared_ptr<Connection>& self) {
        char buf[kReadChunk];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0) ending = {"connection closed by the server", networkProblem(0, where())};
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ending = failed(errno);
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
        Ending ending = connect().value_or(Ending{});
        while (ending.why.empty() && !stopRequested()) {
            // A full inbox is not read further until the window takes it: the
            // server's bytes then wait in the socket, and TCP holds it back.
            const short events = static_cast<short>((inboxFull() ? 0 : POLLIN) | (wantsToSend() ? POLLOUT : 0));
            short revents = 0;
            if (wait(events, -1, revents) < 0 && errno != EINTR) {
                ending = failed(errno);
                break;
            }
            if (stopRequested()) return;
            if (revents & POLLOUT) ending = drain();
            if (ending.why.empty() && (revents & (POLLIN | POLLHUP | POLLERR))) receive(ending, self);
        }
        if (stopRequested()) return;
        {
            std::lock_guard lock(sendMutex);
            dead = true;
            out.clear();
        }
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        {
            std::lock_guard lock(mutex);
            lost = true;
            lostWhy = ending.why;
            lostProblem = ending.problem;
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
    c->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (c->wakeFd < 0) {
        const int err = errno;
        throw EComError("TCOMPORT : cannot open " + port_ + "\r" + std::strerror(err),
                        {"cannot open", std::strerror(err)});
    }
    c->onData = [this](const std::string& data) { deliver(data); };
    c->onLost = [this](const std::string& why, const PortProblem& problem) { lineLost(why, problem); };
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
    {
        std::lock_guard lock(c->mutex);
        peer_ = c->peer;
    }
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

PortProblem TNetPort::Problem() const {
    if (opened_) {
        std::lock_guard lock(connection_->sendMutex);
        if (connection_->connected && !connection_->dead) return {};
    }
    return problem_;
}

std::string TNetPort::Peer() const {
    std::string peer = peer_;
    if (connection_) {
        std::lock_guard lock(connection_->mutex);
        peer = connection_->peer;
    }
    // A numeric address says it already.
    const std::string text = address_.text();
    return text.ends_with("//" + peer) ? std::string() : peer;
}

void TNetPort::lineLost(const std::string& why, const PortProblem& problem) {
    lostReason_ = why;
    problem_ = problem;
    if (auto fn = OnLineLost) fn(*this);
}

} // namespace brv
