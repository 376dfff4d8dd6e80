#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace brv {

// Turns SIGINT, SIGTERM and SIGHUP into a call on the user-interface thread:
// the handler only writes a byte to a pipe, and a socket notifier on the
// read end runs onSignal from the event loop (also from the loop of a modal
// box). By default the handler also sets an alarm: a program still running
// kHardStopSeconds after the signal (a close step that hangs) ends at once
// with status 1. A program that bounds its own wait (a show finishing its
// takes) sets no alarm and may end on a second signal instead, at once,
// with 128 + the signal's number. One instance per program.
class TSignalClose final : public QObject {
public:
    static constexpr unsigned kHardStopSeconds = 2;

    struct Options {
        unsigned hardStopSeconds = kHardStopSeconds; // 0: no alarm
        bool secondSignalExits = false;
    };

    explicit TSignalClose(std::function<void()> onSignal, QObject* parent = nullptr);
    TSignalClose(std::function<void()> onSignal, Options options, QObject* parent = nullptr);
    ~TSignalClose() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace brv
