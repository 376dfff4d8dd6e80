#include "app/signal_close.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace brv {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t hardStopSeconds = TSignalClose::kHardStopSeconds;
volatile sig_atomic_t secondSignalExits = 0;

extern "C" void onHardStop(int) { ::_exit(1); }

extern "C" void onTerminationSignal(int signal) {
    const int saved = errno;
    static volatile sig_atomic_t seen = 0;
    if (seen && secondSignalExits) ::_exit(128 + signal);
    // The first signal starts the count; a second one does not extend it.
    if (!seen && hardStopSeconds > 0) ::alarm(static_cast<unsigned>(hardStopSeconds));
    seen = 1;
    const char byte = 1;
    // A full pipe already holds a pending request; losing this byte is fine.
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TSignalClose::TSignalClose(std::function<void()> onSignal, QObject* parent)
    : TSignalClose(std::move(onSignal), Options{}, parent) {}

TSignalClose::TSignalClose(std::function<void()> onSignal, Options options, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    hardStopSeconds = static_cast<sig_atomic_t>(options.hardStopSeconds);
    secondSignalExits = options.secondSignalExits ? 1 : 0;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        if (onSignal_) onSignal_();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
    struct sigaction hardStop {};
    hardStop.sa_handler = onHardStop;
    sigemptyset(&hardStop.sa_mask);
    ::sigaction(SIGALRM, &hardStop, nullptr);
}

TSignalClose::~TSignalClose() {
    if (signalPipe[0] < 0) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace brv
