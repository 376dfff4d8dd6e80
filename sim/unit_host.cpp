#include "sim/unit_host.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace brv::sim {

namespace {
constexpr int kRetryMs = 2;
constexpr std::size_t kMaxPending = 64 * 1024;
} // namespace

UnitHost::UnitHost(HostOptions options) : options_(std::move(options)) {
    if (options_.count < 0) options_.count = 0;
    if (!options_.dir.empty()) std::filesystem::create_directories(options_.dir);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    slots_.resize(static_cast<std::size_t>(options_.count));
    for (int k = 0; k < options_.count; ++k) {
        auto& s = slots_[k];
        s.link = linkPath(k);
        if (options_.serve == Serve::PseudoTerminals) {
            s.pty = std::make_unique<PseudoTerminal>();
            s.pty->linkAs(s.link);
        } else {
            const int port = options_.firstTcpPort == 0 ? 0 : options_.firstTcpPort + k;
            if (port > 65535) throw std::system_error(EINVAL, std::generic_category(), "TCP ports go up to 65535");
            s.tcp = std::make_unique<TcpLine>(options_.listenAddress, static_cast<std::uint16_t>(port),
                                              options_.serve == Serve::Rfc2217);
            if (!options_.dir.empty()) writeMapFile(k);
        }
        UnitOptions uo = options_.unit;
        uo.deviceId += static_cast<std::uint32_t>(k);
        const auto& fp = options_.faultPorts;
        if (!fp.empty() && std::find(fp.begin(), fp.end(), portNumber(k)) == fp.end()) uo.faults = Faults{};
        uo.faults.seed += static_cast<std::uint32_t>(k);
        s.unit = std::make_unique<EmulatedUnit>(loop_, uo, [this, k](std::string_view b) { write(k, b); });
        s.unit->onHangUp = [this, k] { hangUp(k); };
        s.unit->onComeBack = [this, k] { comeBack(k); };
        s.retry = loop_.createTimer([this, k] { flush(k); });
        s.retry->setInterval(kRetryMs);
    }
}

UnitHost::~UnitHost() {
    stop();
    for (auto& s : slots_) {
        s.retry.reset();
        s.unit.reset();
        std::lock_guard lock(fdMutex_);
        s.pty.reset(); // removes the link
        if (s.tcp && !options_.dir.empty()) {
            std::error_code ec;
            std::filesystem::remove(s.link, ec);
        }
        s.tcp.reset();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::string UnitHost::portName(int k) const { return "COM" + std::to_string(portNumber(k)); }

std::string UnitHost::linkPath(int k) const {
    const std::string name = "com" + std::to_string(portNumber(k));
    return options_.dir.empty() ? name : (std::filesystem::path(options_.dir) / name).string();
}

std::string UnitHost::slavePath(int k) const {
    std::lock_guard lock(fdMutex_);
    const auto& p = slots_.at(static_cast<std::size_t>(k)).pty;
    return p && !p->hungUp() ? p->slavePath() : std::string();
}

bool UnitHost::hungUp(int k) const {
    std::lock_guard lock(fdMutex_);
    const auto& s = slots_.at(static_cast<std::size_t>(k));
    if (s.tcp) return s.tcp->down();
    return !s.pty || s.pty->hungUp();
}

std::string UnitHost::netAddress(int k) const {
    const auto& t = slots_.at(static_cast<std::size_t>(k)).tcp;
    return t ? t->address() : std::string();
}

rfc2217::LineState UnitHost::clientLine(int k) const {
    std::lock_guard lock(fdMutex_);
    const auto& t = slots_.at(static_cast<std::size_t>(k)).tcp;
    return t ? t->clientLine() : rfc2217::LineState{};
}

// The port map entry of a unit served over TCP: a file holding its address.
void UnitHost::writeMapFile(int k) const {
    const auto& s = slots_[static_cast<std::size_t>(k)];
    const std::string temp = s.link + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << s.tcp->address() << "\n";
        if (!out.flush()) throw std::system_error(errno, std::generic_category(), "cannot write " + temp);
    }
    std::filesystem::rename(temp, s.link);
}

int UnitHost::lineFd(const Slot& s) const {
    if (s.tcp) return s.tcp->clientFd();
    return s.pty && !s.pty->hungUp() ? s.pty->masterFd() : -1;
}

void UnitHost::start() {
    if (running_) return;
    stopping_ = false;
    running_ = true;
    loopThread_ = std::thread([this] {
        loopThreadId_ = std::this_thread::get_id();
        loop_.run();
    });
    readerThread_ = std::thread([this] { readerMain(); });
}

void UnitHost::stop() {
    if (!running_) return;
    stopping_ = true;
    loop_.quit();
    wake();
    loopThread_.join();
    readerThread_.join();
    loopThreadId_ = std::thread::id{};
    running_ = false;
    // Requests made while stopping still apply, so the lines are as asked.
    handleRequests();
}

void UnitHost::withUnit(int k, const std::function<void(EmulatedUnit&)>& fn) {
    auto& unit = *slots_.at(static_cast<std::size_t>(k)).unit;
    if (!running_ || std::this_thread::get_id() == loopThreadId_) {
        fn(unit);
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    loop_.post([fn, &unit, done] {
        fn(unit);
        done->set_value();
    });
    // Gives up when the host is stopped before the work ran.
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (stopping_ || !running_) return;
}

void UnitHost::hangUp(int k) { request(Request::HangUp, k); }
void UnitHost::comeBack(int k) { request(Request::ComeBack, k); }

void UnitHost::request(Request r, int k) {
    if (k < 0 || k >= count()) return;
    {
        std::lock_guard lock(fdMutex_);
        requests_.emplace_back(r, k);
    }
    if (running_) wake();
    else handleRequests();
}

void UnitHost::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

// Only the reader thread (or the caller, while the threads are stopped)
// opens and closes pseudo-terminals, so that poll() never waits on a
// descriptor that is closed under it.
void UnitHost::handleRequests() {
    std::lock_guard lock(fdMutex_);
    while (!requests_.empty()) {
        const auto [r, k] = requests_.front();
        requests_.pop_front();
        auto& s = slots_[static_cast<std::size_t>(k)];
        if (s.tcp) {
            s.tcp->setDown(r == Request::HangUp);
        } else if (r == Request::HangUp) {
            if (s.pty) s.pty->hangUp();
        } else {
            s.pty.reset(); // removes the old link first
            try {
                s.pty = std::make_unique<PseudoTerminal>();
                s.pty->linkAs(s.link);
            } catch (const std::system_error&) {
                s.pty.reset(); // stays hung up; a later come-back may succeed
            }
            s.deaf = false;
        }
    }
}

void UnitHost::write(int k, std::string_view bytes) {
    const auto& tcp = slots_[static_cast<std::size_t>(k)].tcp;
    writeRaw(k, tcp ? tcp->encode(bytes) : std::string(bytes));
}

void UnitHost::writeRaw(int k, std::string_view bytes) {
    auto& s = slots_[static_cast<std::size_t>(k)];
    if (s.pending.size() + bytes.size() <= kMaxPending) s.pending.append(bytes);
    else s.pending.append(bytes.substr(0, kMaxPending - std::min(kMaxPending, s.pending.size())));
    flush(k);
}

// Units' thread: hands the waiting bytes to the line. Bytes for a closed
// line are lost, as on a cable that is unplugged.
void UnitHost::flush(int k) {
    auto& s = slots_[static_cast<std::size_t>(k)];
    {
        std::lock_guard lock(fdMutex_);
        const int fd = lineFd(s);
        if (fd < 0) {
            s.pending.clear();
        } else {
            while (!s.pending.empty()) {
                const auto n = s.tcp ? ::send(fd, s.pending.data(), s.pending.size(), MSG_NOSIGNAL)
                                     : ::write(fd, s.pending.data(), s.pending.size());
                if (n > 0) {
                    s.pending.erase(0, static_cast<std::size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) s.pending.clear();
                break;
            }
        }
    }
    s.retry->setEnabled(!s.pending.empty());
}

void UnitHost::readerMain() {
    // What each polled descriptor is: unit k's line, or its listening socket.
    struct Owner {
        int k;
        bool listener;
    };
    std::vector<pollfd> fds;
    std::vector<Owner> owner;
    char buf[4096];
    while (!stopping_) {
        fds.clear();
        owner.clear();
        fds.push_back({wakeFd_, POLLIN, 0});
        owner.push_back({-1, false});
        {
            std::lock_guard lock(fdMutex_);
            for (int k = 0; k < count(); ++k) {
                auto& s = slots_[static_cast<std::size_t>(k)];
                if (s.tcp) {
                    fds.push_back({s.tcp->listenFd(), POLLIN, 0});
                    owner.push_back({k, true});
                }
                const int fd = lineFd(s);
                if (fd >= 0 && !s.deaf) {
                    fds.push_back({fd, POLLIN, 0});
                    owner.push_back({k, false});
                }
            }
        }
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t v;
            [[maybe_unused]] auto n = ::read(wakeFd_, &v, sizeof v);
            handleRequests();
            continue; // the descriptors may have changed
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            if (owner[i].listener) {
                std::lock_guard lock(fdMutex_);
                slots_[static_cast<std::size_t>(owner[i].k)].tcp->accept();
            } else {
                readLine(owner[i].k, fds[i].fd, buf, sizeof buf);
            }
        }
    }
}

// Reader thread: bytes from unit k's line go to the unit; a line that ends
// is dropped (TCP) or no longer polled (a broken pseudo-terminal master), so
// the reader never spins on it.
void UnitHost::readLine(int k, int fd, char* buf, std::size_t size) {
    auto& s = slots_[static_cast<std::size_t>(k)];
    const auto n = ::read(fd, buf, size);
    if (n > 0) {
        std::string data(buf, static_cast<std::size_t>(n));
        if (s.tcp) {
            std::string reply;
            {
                std::lock_guard lock(fdMutex_);
                std::string bytes = std::move(data);
                data.clear();
                s.tcp->decode(bytes, data, reply);
            }
            if (!reply.empty()) loop_.post([this, k, reply = std::move(reply)] { writeRaw(k, reply); });
        }
        if (data.empty()) return;
        if (options_.onFromProgram) options_.onFromProgram(k, data);
        loop_.post([this, k, data = std::move(data)] { slots_[static_cast<std::size_t>(k)].unit->receive(data); });
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR && errno != EWOULDBLOCK)) {
        std::lock_guard lock(fdMutex_);
        if (s.tcp) s.tcp->dropClient();
        else s.deaf = true;
    }
}

} // namespace brv::sim
