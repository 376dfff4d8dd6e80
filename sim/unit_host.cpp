#include "sim/unit_host.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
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
        s.pty = std::make_unique<PseudoTerminal>();
        s.pty->linkAs(s.link);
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
    const auto& p = slots_.at(static_cast<std::size_t>(k)).pty;
    return !p || p->hungUp();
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
        if (r == Request::HangUp) {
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
        const int fd = s.pty && !s.pty->hungUp() ? s.pty->masterFd() : -1;
        if (fd < 0) {
            s.pending.clear();
        } else {
            while (!s.pending.empty()) {
                const auto n = ::write(fd, s.pending.data(), s.pending.size());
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
    std::vector<pollfd> fds;
    std::vector<int> owner;
    char buf[4096];
    while (!stopping_) {
        fds.clear();
        owner.clear();
        fds.push_back({wakeFd_, POLLIN, 0});
        owner.push_back(-1);
        {
            std::lock_guard lock(fdMutex_);
            for (int k = 0; k < count(); ++k) {
                auto& s = slots_[static_cast<std::size_t>(k)];
                if (s.pty && !s.pty->hungUp() && !s.deaf) {
                    fds.push_back({s.pty->masterFd(), POLLIN, 0});
                    owner.push_back(k);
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
            const int k = owner[i];
            const auto n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                std::string data(buf, static_cast<std::size_t>(n));
                if (options_.onFromProgram) options_.onFromProgram(k, data);
                loop_.post([this, k, data = std::move(data)] { slots_[static_cast<std::size_t>(k)].unit->receive(data); });
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR && errno != EWOULDBLOCK)) {
                // A master that reports an error for good is no longer
                // polled, so the reader never spins on it.
                std::lock_guard lock(fdMutex_);
                slots_[static_cast<std::size_t>(k)].deaf = true;
            }
        }
    }
}

} // namespace brv::sim
