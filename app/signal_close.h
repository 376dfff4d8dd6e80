#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace brv {

// Turns SIGINT and SIGTERM into a call on the user-interface thread: the
// handler only writes a byte to a pipe, and a socket notifier on the read
// end runs onSignal from the event loop. One instance per program.
class TSignalClose final : public QObject {
public:
    explicit TSignalClose(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TSignalClose() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

// Ends every dialog window that is open (as its Cancel would), so that no
// modal loop holds the close of the main window behind them.
void rejectOpenDialogs();

} // namespace brv
