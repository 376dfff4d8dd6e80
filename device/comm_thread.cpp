#include "device/comm_thread.h"

#include "device/com_error.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace brv {

namespace {

// How often the modem lines and the error counters are read on a port whose
// driver has them (TIOCMIWAIT cannot be waited for together with the data).
constexpr int kModemPollMs = 100;

struct Rate {
    std::uint32_t baud;
    speed_t speed;
};

constexpr std::array kRates{
    Rate{50, B50},           Rate{75, B75},           Rate{110, B110},         Rate{134, B134},
    Rate{150, B150},         Rate{200, B200},         Rate{300, B300},         Rate{600, B600},
    Rate{1200, B1200},       Rate{1800, B1800},       Rate{2400, B2400},       Rate{4800, B4800},
    Rate{9600, B9600},       Rate{19200, B19200},     Rate{38400, B38400},     Rate{57600, B57600},
    Rate{115200, B115200},   Rate{230400, B230400},   Rate{460800, B460800},   Rate{500000, B500000},
    Rate{576000, B576000},   Rate{921600, B921600},   Rate{1000000, B1000000}, Rate{1152000, B1152000},
    Rate{1500000, B1500000}, Rate{2000000, B2000000}, Rate{2500000, B2500000}, Rate{3000000, B3000000},
    Rate{3500000, B3500000}, Rate{4000000, B4000000},
};

speed_t speedFor(std::uint32_t baud) {
    for (const auto& r : kRates)
        if (r.baud == baud) return r.speed;
    return B0;
}

tcflag_t sizeFor(std::uint8_t bits) {
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

constexpr tcflag_t kLineBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CLOCAL | CREAD;

std::string systemText(int err) { return std::strerror(err); }

} // namespace

unsigned modemEvents(int before, int after) {
    const int changed = before ^ after;
    unsigned mask = 0;
    if (changed & TIOCM_CTS) mask |= evCTS;
    if (changed & TIOCM_DSR) mask |= evDSR;
    if (changed & TIOCM_CAR) mask |= evRLSD;
    if (changed & TIOCM_RNG) mask |= evRING;
    return mask;
}

void TCommThread::validate(const LineSettings& line) {
    if (speedFor(line.baud) == B0)
        throw EComError("TCOMPORT : unsupported baud rate " + std::to_string(line.baud));
    if (line.dataBits < 5 || line.dataBits > 8)
        throw EComError("TCOMPORT : unsupported data bits " + std::to_string(line.dataBits));
}

TCommThread::TCommThread(EventLoop& loop, const std::string& path, const std::string& name)
    : loop_(loop), name_(name), handover_(std::make_shared<Handover>()) {
    auto fail = [&] {
        const int err = errno;
        closeAll();
        throw EComError("TCOMPORT : cannot open " + name + "\r" + systemText(err));
    };

    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail();
    // flock keeps out a second opener even when it runs as root, which
    // TIOCEXCL does not.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) fail();
    if (::ioctl(fd_, TIOCEXCL) != 0) fail();
    exclusive_ = true;

    termios t{};
    if (::tcgetattr(fd_, &t) != 0) fail();
    ::cfmakeraw(&t);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~CRTSCTS;
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) fail();

    // DTR and RTS low. A pseudo-terminal has no modem lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) fail();
    int status = 0;
    watchModem_ = ::ioctl(fd_, TIOCMGET, &status) == 0;

    // USB adapters buffer received bytes for 16 ms by default; ask for less.
    // Drivers that do not know the request refuse it, which is fine.
    serial_struct ss{};
    if (::ioctl(fd_, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd_, TIOCSSERIAL, &ss);
    }

    if (::tcflush(fd_, TCIOFLUSH) != 0) fail();

    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) fail();
    handover_->fd = fd_;
}

TCommThread::~TCommThread() {
    disconnect();
    stop();
    closeAll();
}

void TCommThread::closeAll() {
    if (fd_ >= 0) {
        // The exclusive flag belongs to the terminal, not to this descriptor:
        // left set, it would outlive the close while the far side holds the
        // terminal open, and refuse the next open.
        if (exclusive_) ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
    fd_ = -1;
    wakeFd_ = -1;
    exclusive_ = false;
}

void TCommThread::applyLine(const LineSettings& line, bool opening) {
    validate(line);
    auto fail = [&](const std::string& why) {
        throw EComError((opening ? "TCOMPORT : cannot open " : "TCOMPORT : cannot set the line of ") + name_ +
                        "\r" + why);
    };
    termios before{};
    if (::tcgetattr(fd_, &before) != 0) fail(systemText(errno));
    termios t = before;
    ::cfmakeraw(&t);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~kLineBits;
    t.c_cflag |= CLOCAL | CREAD | sizeFor(line.dataBits);
    switch (line.parity) {
    case TParity::ptNONE: break;
    case TParity::ptODD: t.c_cflag |= PARENB | PARODD; break;
    case TParity::ptEVEN: t.c_cflag |= PARENB; break;
    case TParity::ptMARK: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case TParity::ptSPACE: t.c_cflag |= PARENB | CMSPAR; break;
    }
    // The UART gives one and a half stop bits for CSTOPB with five data
    // bits, and two otherwise; there is no separate setting.
    if (line.stopBits != TStopBit::sbONE) t.c_cflag |= CSTOPB;
    const speed_t speed = speedFor(line.baud);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) fail(systemText(errno));

    // tcsetattr reports success when any one of the changes was taken: read
    // the line back, and put the old one back when the driver left part out
    // (a pseudo-terminal, for one, is always 8 bits without parity).
    termios back{};
    if (::tcgetattr(fd_, &back) != 0) fail(systemText(errno));
    if ((back.c_cflag & kLineBits) != (t.c_cflag & kLineBits) || ::cfgetospeed(&back) != speed ||
        ::cfgetispeed(&back) != speed) {
        ::tcsetattr(fd_, TCSANOW, &before);
        fail("the driver refused these line parameters");
    }
}

void TCommThread::connect(DataAvailable onData, StatusChanged onStatus) {
    handover_->onData = std::move(onData);
    handover_->onStatus = std::move(onStatus);
}

void TCommThread::disconnect() {
    handover_->alive = false;
    handover_->onData = nullptr;
    handover_->onStatus = nullptr;
}

void TCommThread::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void TCommThread::stop() {
    {
        std::lock_guard lock(handover_->mutex);
        handover_->stop = true;
    }
    handover_->cv.notify_all();
    wake();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool TCommThread::stopRequested() {
    std::lock_guard lock(handover_->mutex);
    return handover_->stop;
}

void TCommThread::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // A full counter already wakes the thread; nothing to do on failure.
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
}

void TCommThread::send(std::string_view data) {
    if (data.empty()) return;
    bool startedQueue = false;
    {
        std::lock_guard lock(sendMutex_);
        if (dead_ || fd_ < 0) return;
        if (outPos_ == out_.size()) {
            out_.clear();
            outPos_ = 0;
            while (!data.empty()) {
                const ssize_t w = ::write(fd_, data.data(), data.size());
                if (w > 0) {
                    data.remove_prefix(static_cast<std::size_t>(w));
                } else if (w < 0 && errno == EINTR) {
                    continue;
                } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    break;
                } else {
                    return; // a write error on an open port is not reported
                }
            }
            if (data.empty()) return;
            startedQueue = true;
        }
        const std::size_t waiting = out_.size() - outPos_;
        const std::size_t room = waiting < kMaxQueued ? kMaxQueued - waiting : 0;
        out_.append(data.substr(0, room));
    }
    if (startedQueue) wake();
}

std::size_t TCommThread::queued() const {
    std::lock_guard lock(sendMutex_);
    return out_.size() - outPos_;
}

void TCommThread::drain() {
    std::lock_guard lock(sendMutex_);
    while (outPos_ < out_.size()) {
        const ssize_t w = ::write(fd_, out_.data() + outPos_, out_.size() - outPos_);
        if (w > 0) {
            outPos_ += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            outPos_ = out_.size(); // write error: these bytes are lost
        }
    }
    if (outPos_ == out_.size()) {
        out_.clear();
        outPos_ = 0;
    } else if (outPos_ >= 65536 && outPos_ * 2 >= out_.size()) {
        out_.erase(0, outPos_);
        outPos_ = 0;
    }
}

bool TCommThread::handOver(unsigned mask, int modemStatus) {
    const auto h = handover_;
    {
        std::lock_guard lock(h->mutex);
        if (h->stop) return false;
        h->done = false;
    }
    loop_.post([h, mask, modemStatus] {
        if (h->alive) {
            if (mask & evRXCHAR) {
                int count = 0;
                if (::ioctl(h->fd, FIONREAD, &count) != 0) count = 0;
                // A copy: the handler may close the port, which clears it.
                if (auto fn = h->onData) fn(count);
            }
            const unsigned rest = mask & ~static_cast<unsigned>(evRXCHAR);
            if (rest && h->alive)
                if (auto fn = h->onStatus) fn(rest, modemStatus);
        }
        {
            std::lock_guard lock(h->mutex);
            h->done = true;
        }
        h->cv.notify_all();
    });
    std::unique_lock lock(h->mutex);
    h->cv.wait(lock, [&] { return h->done || h->stop; });
    return !h->stop;
}

void TCommThread::run() {
    int modem = 0;
    const bool haveModem = watchModem_ && ::ioctl(fd_, TIOCMGET, &modem) == 0;
    serial_icounter_struct counts{};
    const bool haveCounts = haveModem && ::ioctl(fd_, TIOCGICOUNT, &counts) == 0;
    bool dead = false;

    while (!stopRequested()) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
        nfds_t n = 1;
        if (!dead) {
            std::lock_guard lock(sendMutex_);
            if (outPos_ < out_.size()) fds[1].events |= POLLOUT;
            n = 2;
        }
        const int r = ::poll(fds, n, !dead && haveModem ? kModemPollMs : -1);
        if (r < 0) {
            if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t v = 0;
            [[maybe_unused]] const auto got = ::read(wakeFd_, &v, sizeof v);
        }
        if (stopRequested()) break;

        unsigned mask = 0;
        if (n == 2) {
            const short re = fds[1].revents;
            if (re & (POLLERR | POLLHUP | POLLNVAL)) {
                // The device went away (adapter pulled, far end closed):
                // report it once and stop polling the dead descriptor.
                dead = true;
                std::lock_guard lock(sendMutex_);
                dead_ = true;
                out_.clear();
                outPos_ = 0;
                mask |= evERR | evHUP;
                if (re & POLLIN) mask |= evRXCHAR;
            } else {
                if (re & POLLOUT) drain();
                if (re & POLLIN) mask |= evRXCHAR;
            }
        }
        if (haveModem && !dead) {
            int now = 0;
            if (::ioctl(fd_, TIOCMGET, &now) == 0) {
                mask |= modemEvents(modem, now);
                modem = now;
            }
            serial_icounter_struct c{};
            if (haveCounts && ::ioctl(fd_, TIOCGICOUNT, &c) == 0) {
                if (c.frame != counts.frame || c.parity != counts.parity || c.overrun != counts.overrun ||
                    c.buf_overrun != counts.buf_overrun || c.brk != counts.brk)
                    mask |= evERR;
                counts = c;
            }
        }
        if (mask && !handOver(mask, modem)) break;
    }
}

} // namespace brv
