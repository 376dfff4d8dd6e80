#include "device/comm_thread.h"

#include "device/com_error.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace brv {

namespace {

// How often the modem lines and the error counters are read on a port whose
// driver has them (TIOCMIWAIT cannot be waited for together with the data).
constexpr int kModemPollMs = 100;

// Bytes that stop in the middle of a message are followed by the rest of it
// at the line's pace: the port is then read on the line thread's beat rather
// than as each byte arrives, so that a line delivering a byte or two per read
// (a low-latency adapter) costs fifty wake-ups a second and not a thousand.
// Bytes that end with the message end leave the port read at once, as does
// a quiet line, so a reply waits for no read beat. The beat is the same for
// every port, so one wake-up serves them all.
std::int64_t nextBeat(std::int64_t nowMs) { return (nowMs / LinePoller::kBeatMs + 1) * LinePoller::kBeatMs; }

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
    if (speedFor(line.baud) == B0) throw EComError("TCOMPORT : unsupported baud rate " + std::to_string(line.baud));
    if (line.dataBits < 5 || line.dataBits > 8)
        throw EComError("TCOMPORT : unsupported data bits " + std::to_string(line.dataBits));
}

// What the line thread and the hand-overs share with the port. Hand-overs
// may run after the port has gone, so they hold this and not the port.
class TCommThread::Line final : public PolledLine {
public:
    explicit Line(int fd) : fd_(fd) {}

    // Set by start(), before the line thread sees this.
    std::weak_ptr<LinePoller> poller;
    bool watch = false;
    int modem = 0;
    bool haveCounts = false;
    serial_icounter_struct counts{};
    std::atomic<char> messageEnd{'\n'};

    // User-interface thread only.
    bool alive = true;
    DataReceived onData;
    StatusChanged onStatus;

    Wait wait(std::int64_t nowMs) override;
    bool service(std::uint32_t events, std::int64_t nowMs) override;
    void dispatch() override;

    void send(std::string_view data);
    std::size_t queued() const;
    std::size_t received() const;

private:
    // Reads what the driver has into bytes_ (up to its bound): the count
    // read, or -1 at the end of the line (a hang-up or a read error).
    // endsMessage tells whether the last byte read was the message end.
    long readAll(bool& endsMessage);
    void drain();
    void wakePoller();

    const int fd_;

    mutable std::mutex mutex_;
    std::string bytes_;   // received, not yet taken
    unsigned events_ = 0; // line events not yet taken
    int modemStatus_ = 0;
    bool paused_ = false; // not read: bytes_ is full

    mutable std::mutex sendMutex_;
    std::string out_;
    std::size_t outPos_ = 0;
    bool dead_ = false; // the line is gone: nothing more is read or sent

    // Line thread only.
    bool gathering_ = false; // bytes came lately: read on the beat
    std::int64_t nextModemMs_ = 0;
};

void TCommThread::Line::wakePoller() {
    if (const auto p = poller.lock()) p->wake();
}

PolledLine::Wait TCommThread::Line::wait(std::int64_t nowMs) {
    Wait w;
    {
        std::lock_guard lock(sendMutex_);
        if (dead_) return w;
        if (outPos_ < out_.size()) w.events |= EPOLLOUT;
    }
    bool paused = false;
    {
        std::lock_guard lock(mutex_);
        paused = paused_;
    }
    // While gathering, the read on the beat finds a hang-up by itself.
    if (!paused) {
        if (gathering_) w.dueMs = nextBeat(nowMs);
        else w.events |= EPOLLIN;
    }
    if (watch && (w.dueMs < 0 || nextModemMs_ < w.dueMs)) w.dueMs = nextModemMs_;
    return w;
}

bool TCommThread::Line::service(std::uint32_t events, std::int64_t nowMs) {
    {
        std::lock_guard lock(sendMutex_);
        if (dead_) return false;
    }
    if (events & EPOLLOUT) drain();
    bool paused = false;
    {
        std::lock_guard lock(mutex_);
        paused = paused_;
    }
    bool lost = (events & (EPOLLERR | EPOLLHUP)) != 0;
    // Whatever the driver still holds at a hang-up is read and handed over
    // before the loss is reported.
    if (!paused && (gathering_ || (events & (EPOLLIN | EPOLLHUP | EPOLLERR)))) {
        bool endsMessage = false;
        const long got = readAll(endsMessage);
        if (got < 0) lost = true;
        gathering_ = got > 0 && !endsMessage;
    }
    unsigned mask = 0;
    if (lost) {
        // The device went away (adapter pulled, far end closed): report it
        // once and wait for nothing more on the dead descriptor.
        std::lock_guard lock(sendMutex_);
        dead_ = true;
        out_.clear();
        outPos_ = 0;
        mask |= evERR | evHUP;
    }
    if (watch && !lost && nowMs >= nextModemMs_) {
        nextModemMs_ = nowMs + kModemPollMs;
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
    std::lock_guard lock(mutex_);
    events_ |= mask;
    modemStatus_ = modem;
    return !bytes_.empty() || events_ != 0;
}

void TCommThread::Line::dispatch() {
    std::string data;
    unsigned mask = 0;
    int modemNow = 0;
    bool resume = false;
    {
        std::lock_guard lock(mutex_);
        data.swap(bytes_);
        mask = events_;
        modemNow = modemStatus_;
        events_ = 0;
        resume = paused_;
        paused_ = false;
    }
    if (resume) wakePoller();
    // Copies: a handler may close the port, which clears them.
    if (alive && !data.empty())
        if (auto fn = onData) fn(std::move(data));
    if (alive && mask)
        if (auto fn = onStatus) fn(mask, modemNow);
}

long TCommThread::Line::readAll(bool& endsMessage) {
    char chunk[4096];
    long total = 0;
    for (;;) {
        std::size_t room = 0;
        {
            std::lock_guard lock(mutex_);
            room = kMaxReceived - std::min(bytes_.size(), kMaxReceived);
            if (room == 0) {
                paused_ = true;
                return total;
            }
        }
        const std::size_t want = std::min(room, sizeof chunk);
        const ssize_t got = ::read(fd_, chunk, want);
        if (got > 0) {
            std::lock_guard lock(mutex_);
            bytes_.append(chunk, static_cast<std::size_t>(got));
            total += got;
            endsMessage = chunk[got - 1] == messageEnd.load(std::memory_order_relaxed);
            // A short read took all the driver had: no second call to learn that.
            if (static_cast<std::size_t>(got) < want) return total;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return total;
        return -1; // end of file or a read error: the line is gone
    }
}

void TCommThread::Line::send(std::string_view data) {
    if (data.empty()) return;
    {
        std::lock_guard lock(sendMutex_);
        if (dead_) return;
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
        }
        const std::size_t waiting = out_.size() - outPos_;
        const std::size_t room = waiting < kMaxQueued ? kMaxQueued - waiting : 0;
        out_.append(data.substr(0, room));
    }
    // The line thread now waits for room on the descriptor as well.
    wakePoller();
}

std::size_t TCommThread::Line::queued() const {
    std::lock_guard lock(sendMutex_);
    return out_.size() - outPos_;
}

std::size_t TCommThread::Line::received() const {
    std::lock_guard lock(mutex_);
    return bytes_.size();
}

void TCommThread::Line::drain() {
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

TCommThread::TCommThread(EventLoop& loop, const std::string& path, const std::string& name) : loop_(loop), name_(name) {
    auto fail = [&] {
        const int err = errno;
        closeAll();
        throw EComError("TCOMPORT : cannot open " + name + "\r" + systemText(err), deviceProblem(err, path));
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
    haveModem_ = ::ioctl(fd_, TIOCMGET, &status) == 0;

    // USB adapters buffer received bytes for 16 ms by default; ask for less.
    // Drivers that do not know the request refuse it, which is fine.
    serial_struct ss{};
    if (::ioctl(fd_, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd_, TIOCSSERIAL, &ss);
    }

    if (::tcflush(fd_, TCIOFLUSH) != 0) fail();

    line_ = std::make_shared<Line>(fd_);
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
    fd_ = -1;
    exclusive_ = false;
}

void TCommThread::applyLine(const LineSettings& line, bool opening) {
    validate(line);
    auto fail = [&](const std::string& why) {
        throw EComError((opening ? "TCOMPORT : cannot open " : "TCOMPORT : cannot set the line of ") + name_ + "\r" +
                        why);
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

void TCommThread::connect(DataReceived onData, StatusChanged onStatus) {
    line_->onData = std::move(onData);
    line_->onStatus = std::move(onStatus);
}

void TCommThread::disconnect() {
    line_->alive = false;
    line_->onData = nullptr;
    line_->onStatus = nullptr;
}

void TCommThread::setMessageEnd(char end) { line_->messageEnd.store(end, std::memory_order_relaxed); }

void TCommThread::start() {
    if (poller_) return;
    int modem = 0;
    line_->watch = watchLines_ && haveModem_ && ::ioctl(fd_, TIOCMGET, &modem) == 0;
    line_->modem = modem;
    line_->haveCounts = line_->watch && ::ioctl(fd_, TIOCGICOUNT, &line_->counts) == 0;
    poller_ = LinePoller::of(loop_);
    line_->poller = poller_;
    poller_->add(line_, fd_);
}

void TCommThread::stop() {
    if (!poller_) return;
    // The last port of the loop takes the line thread down with it.
    const auto poller = std::move(poller_);
    poller->remove(line_.get());
}

void TCommThread::send(std::string_view data) { line_->send(data); }

std::size_t TCommThread::queued() const { return line_->queued(); }

std::size_t TCommThread::received() const { return line_->received(); }

} // namespace brv
