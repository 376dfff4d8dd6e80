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

// Bytes that stop in the middle of a message are followed by the rest of it
// at the line's pace: the thread reads those on a 20 ms beat rather than as
// each arrives, so that a line delivering a byte or two per read (a
// low-latency adapter) costs fifty wake-ups a second and not a thousand.
// Bytes that end with the message end leave the thread reading at once, as
// does a quiet line, so a reply waits for no beat. The beat is the same for
// every port, so their threads wake together.
constexpr int kGatherMs = 20;

int msToNextBeat() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    return kGatherMs - static_cast<int>(ms % kGatherMs);
}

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
    : loop_(loop), name_(name), inbox_(std::make_shared<Inbox>()) {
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

    inbox_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inbox_->wakeFd < 0) fail();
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

TCommThread::Inbox::~Inbox() {
    if (wakeFd >= 0) ::close(wakeFd);
}

void TCommThread::Inbox::wake() {
    const std::uint64_t one = 1;
    // A full counter already wakes the thread; nothing to do on failure.
    [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
}

void TCommThread::Inbox::dispatch() {
    std::string data;
    unsigned mask = 0;
    int modem = 0;
    bool resume = false;
    {
        std::lock_guard lock(mutex);
        data.swap(bytes);
        mask = events;
        modem = modemStatus;
        events = 0;
        dispatchPending = false;
        resume = paused && !stop;
        paused = false;
    }
    if (resume) wake();
    // Copies: a handler may close the port, which clears them.
    if (alive && !data.empty())
        if (auto fn = onData) fn(std::move(data));
    if (alive && mask)
        if (auto fn = onStatus) fn(mask, modem);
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

void TCommThread::connect(DataReceived onData, StatusChanged onStatus) {
    inbox_->onData = std::move(onData);
    inbox_->onStatus = std::move(onStatus);
}

void TCommThread::disconnect() {
    inbox_->alive = false;
    inbox_->onData = nullptr;
    inbox_->onStatus = nullptr;
}

void TCommThread::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void TCommThread::stop() {
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->stop = true;
    }
    inbox_->wake();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool TCommThread::stopRequested() {
    std::lock_guard lock(inbox_->mutex);
    return inbox_->stop;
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
    if (startedQueue) inbox_->wake();
}

std::size_t TCommThread::queued() const {
    std::lock_guard lock(sendMutex_);
    return out_.size() - outPos_;
}

std::size_t TCommThread::received() const {
    std::lock_guard lock(inbox_->mutex);
    return inbox_->bytes.size();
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

long TCommThread::readAll(bool& endsMessage) {
    char chunk[4096];
    long total = 0;
    for (;;) {
        std::size_t room = 0;
        {
            std::lock_guard lock(inbox_->mutex);
            room = kMaxReceived - std::min(inbox_->bytes.size(), kMaxReceived);
            if (room == 0) {
                inbox_->paused = true;
                return total;
            }
        }
        const std::size_t want = std::min(room, sizeof chunk);
        const ssize_t got = ::read(fd_, chunk, want);
        if (got > 0) {
            std::lock_guard lock(inbox_->mutex);
            inbox_->bytes.append(chunk, static_cast<std::size_t>(got));
            total += got;
            endsMessage = chunk[got - 1] == messageEnd_.load(std::memory_order_relaxed);
            // A short read took all the driver had: no second call to learn that.
            if (static_cast<std::size_t>(got) < want) return total;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return total;
        return -1; // end of file or a read error: the line is gone
    }
}

void TCommThread::deliver(unsigned events, int modemStatus) {
    const auto inbox = inbox_;
    {
        std::lock_guard lock(inbox->mutex);
        inbox->events |= events;
        inbox->modemStatus = modemStatus;
        if (inbox->dispatchPending || (inbox->bytes.empty() && inbox->events == 0)) return;
        inbox->dispatchPending = true;
    }
    loop_.post([inbox] { inbox->dispatch(); });
}

void TCommThread::run() {
    int modem = 0;
    const bool watch = watchLines_ && haveModem_ && ::ioctl(fd_, TIOCMGET, &modem) == 0;
    serial_icounter_struct counts{};
    const bool haveCounts = watch && ::ioctl(fd_, TIOCGICOUNT, &counts) == 0;
    bool dead = false;
    bool gathering = false; // bytes came lately: read on the beat
    const int wakeFd = inbox_->wakeFd;

    while (!stopRequested()) {
        bool paused = false;
        {
            std::lock_guard lock(inbox_->mutex);
            paused = inbox_->paused;
        }
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd_, 0, 0}};
        // While gathering, the read on the beat finds a hang-up by itself:
        // the line stays out of the poll unless bytes wait to be sent.
        nfds_t n = 1;
        int timeout = !dead && watch ? kModemPollMs : -1;
        if (!dead) {
            if (paused) {
                // Nothing read until the window takes bytes and wakes us.
            } else if (gathering) {
                const int beat = msToNextBeat();
                timeout = timeout < 0 ? beat : std::min(timeout, beat);
            } else {
                fds[1].events |= POLLIN;
            }
            std::lock_guard lock(sendMutex_);
            if (outPos_ < out_.size()) fds[1].events |= POLLOUT;
            n = gathering && fds[1].events == 0 ? 1 : 2;
        }
        const int r = ::poll(fds, n, timeout);
        if (r < 0) {
            if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t v = 0;
            [[maybe_unused]] const auto got = ::read(wakeFd, &v, sizeof v);
        }
        if (stopRequested()) break;

        unsigned mask = 0;
        if (!dead) {
            const short re = n == 2 ? fds[1].revents : 0;
            if (re & POLLOUT) drain();
            bool lost = (re & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            // Whatever the driver still holds at a hang-up is read and handed over
            // before the loss is reported.
            if (!paused && (gathering || (re & (POLLIN | POLLHUP | POLLERR)))) {
                bool endsMessage = false;
                const long got = readAll(endsMessage);
                if (got < 0) lost = true;
                gathering = got > 0 && !endsMessage;
            }
            if (lost) {
                // The device went away (adapter pulled, far end closed):
                // report it once and stop polling the dead descriptor.
                dead = true;
                std::lock_guard lock(sendMutex_);
                dead_ = true;
                out_.clear();
                outPos_ = 0;
                mask |= evERR | evHUP;
            }
        }
        if (watch && !dead) {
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
        deliver(mask, modem);
    }
}

} // namespace brv
