#pragma once

#include "device/comm_thread.h"
#include "device/event_loop.h"
#include "device/serial_port.h"
#include "device/uucp_lock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brv {

// The serial port: opens a named port, sets the line, sends strings and
// delivers what arrives, all callbacks on the user-interface thread (the
// thread that runs loop). An event thread (TCommThread) exists while the
// port is open.
class TComPort final : public SerialPort {
public:
    // pathForName turns the operator's port name ("COM5") into the device
    // to open; without it the name is the path.
    explicit TComPort(EventLoop& loop, std::function<std::string(const std::string&)> pathForName = {});
    ~TComPort() override; // closes an open port
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // Writing the name does not reopen the port.
    void setPort(const std::string& name) override { port_ = name; }
    const std::string& Port() const override { return port_; }
    bool Opened() const override { return opened_; }

    // Does nothing when open. Throws EComError ("TCOMPORT : cannot open "
    // + name + CR + the system's text, and the problem in the operator's
    // words) and stays closed on failure. A device whose lock file names a
    // live process is not opened; an open port holds the lock.
    void Open() override;
    // Where the lock files are (the system's folder unless a test says).
    void setLockFolder(std::string folder) { lockFolder_ = std::move(folder); }
    // Does nothing when closed; afterwards no callback of this port runs.
    void Close() override;
    // Never blocks; bytes go out in the order of the calls; ignored closed.
    void SendString(std::string_view data) override;

    // Throws EComError for a rate the line cannot run (the value is kept);
    // while open, applies every line parameter at once.
    void setBaud(std::uint32_t baud);
    std::uint32_t Baud() const { return line_.baud; }
    // DataBits, Parity and StopBits apply at the next Open or Baud write.
    // Data bits outside 5 to 8 throw EComError.
    void setDataBits(std::uint8_t bits);
    std::uint8_t DataBits() const { return line_.dataBits; }
    void setParity(TParity parity) { line_.parity = parity; }
    TParity Parity() const { return line_.parity; }
    void setStopBits(TStopBit stopBits) { line_.stopBits = stopBits; }
    TStopBit StopBits() const { return line_.stopBits; }

    // Driver queue sizes. Kept for the program's settings: a Linux serial
    // driver has fixed buffers and no call to size them per port.
    void setWinQSizeIn(std::uint32_t size) { qSizeIn_ = size; }
    std::uint32_t WinQSizeIn() const { return qSizeIn_; }
    void setWinQSizeOut(std::uint32_t size) { qSizeOut_ = size; }
    std::uint32_t WinQSizeOut() const { return qSizeOut_; }

    void setReceiveMode(TReceiveMode mode) override { mode_ = mode; }
    TReceiveMode ReceiveMode() const { return mode_; }

    // Text form "#13#10": "#" and the decimal code of each byte. A bad text
    // throws EComError and leaves CR LF.
    void setTerminator(const std::string& text);
    std::string Terminator() const;

    // Bytes read from the line that the user-interface thread has not taken
    // yet (at most TCommThread::kMaxReceived); 0 when closed.
    std::size_t receivedWaiting() const { return thread_ ? thread_->received() : 0; }

    // Unread text of rmTERM mode is bounded: past this, the oldest bytes go.
    static constexpr std::size_t kMaxPending = 64 * 1024;

    // Modem-line changes. The Boolean is true when the line is off (its
    // status bit clear). Delivered where the driver reports modem lines.
    // The lines and the error counters are only read while the port is open
    // with at least one of these five handlers (or OnError) assigned at the
    // Open; a port without them sleeps until bytes come or go.
    std::function<void(bool status)> OnCTSChanged;
    std::function<void(bool status)> OnDSRChanged;
    std::function<void(bool status)> OnRingChanged;
    std::function<void(bool status)> OnRLSDChanged;
    // A line error, or the device went away (reported once, together with
    // OnLineLost).
    std::function<void(TComPort& sender)> OnError;

private:
    void dataReceived(std::string&& data);
    void statusChanged(unsigned mask, int modemStatus);
    void lineLost();

    EventLoop& loop_;
    std::function<std::string(const std::string&)> pathForName_;
    std::string port_;
    bool opened_ = false;
    LineSettings line_;
    std::uint32_t qSizeIn_ = 8192;
    std::uint32_t qSizeOut_ = 8192;
    TReceiveMode mode_ = TReceiveMode::rmTERM;
    std::string terminator_ = "\r\n";
    std::string pending_;
    std::unique_ptr<TCommThread> thread_;
    std::string lockFolder_ = UucpLock::kSystemFolder;
    UucpLock lock_;
    bool lost_ = false; // OnLineLost raised for this open
    // False once destroyed, for a handler that destroys its own port.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace brv
