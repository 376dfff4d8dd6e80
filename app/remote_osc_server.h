#pragma once

#include "remote/osc_packet.h"
#include "remote/remote_hub.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;

namespace brv {

class RemoteAccess;

// OSC over UDP. Every /brelvana/COMMAND message runs the command and is
// answered to its sender with /brelvana/reply s:command i:status s:message.
//   /brelvana/subscribe     the sender hears every state change from now on,
//                           as /brelvana/PATH with the new value (i or s)
//   /brelvana/unsubscribe   ... no longer
//   /brelvana/state         the whole state, one message a value
// Packets from senders that are not allowed are dropped unanswered. The
// socket is read a slice of datagrams a turn of the event loop, so that a
// flood never holds up the window however fast it comes.
class RemoteOscServer final : public QObject {
public:
    static constexpr int kMaxSubscribers = 16;
    static constexpr int kDatagramsPerTurn = 64;

    RemoteOscServer(remote::RemoteHub& hub, RemoteAccess& access, QObject* parent = nullptr);
    ~RemoteOscServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    quint16 port() const { return port_; }
    int subscriberCount() const { return static_cast<int>(subscribers_.size()); }
    // Datagrams dropped: from senders not allowed, or that did not decode.
    long long dropped() const { return dropped_; }

private:
    struct Peer {
        QHostAddress address;
        quint16 port;
        bool operator==(const Peer&) const = default;
    };

    remote::RemoteHub& hub_;
    RemoteAccess& access_;
    int fd_ = -1;
    quint16 port_ = 0;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<Peer> subscribers_;
    int listenerId_ = 0;
    long long dropped_ = 0;

    void readSlice();
    void handle(const remote::OscMessage& message, const Peer& from);
    void sendTo(const Peer& to, const std::string& address, const std::vector<remote::OscArg>& args);
    void sendChanges(const std::vector<remote::StateChange>& changes, const std::vector<Peer>& to);
};

} // namespace brv
