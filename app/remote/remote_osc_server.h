#pragma once

#include "remote/osc_packet.h"
#include "remote/osc_subscriptions.h"
#include "remote/remote_hub.h"
#include "remote/sender_budget.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace brv {

class RemoteAccess;

// OSC over UDP. Every /brelvana/COMMAND message runs the command; a
// datagram (one message, or a bundle of them) is answered to its sender
// once, with /brelvana/reply s:command i:status s:message: the first
// refusal in it, else its last command. Addresses may be OSC patterns
// ("/brelvana/{cut,take}"), which run every command they name.
//   /brelvana/subscribe [i:PORT]    the sender (at PORT when given) hears every
//                                   state change for a minute, as
//                                   /brelvana/PATH with the new value (i or s);
//                                   subscribing again renews it
//   /brelvana/unsubscribe [i:PORT]  ... no longer
//   /brelvana/state                 the whole state to the sender's
//                                   subscriptions, one message a value
// Packets from senders that are not allowed, or without the OSC token where
// one is needed, are dropped unanswered. The socket is read a slice a turn
// of the event loop, and each sender has only so many messages a second
// handled, so that a flood never holds up the window however fast it comes.
class RemoteOscServer final : public QObject {
public:
    static constexpr int kMaxSubscribers = 16;
    static constexpr int kSubscribersPerAddress = 4;
    static constexpr int kDatagramsPerTurn = 64;
    static constexpr int kMessagesPerTurn = 256;
    static constexpr int kMessagesPerSecond = 200; // of each sender
    static constexpr int kSendersRemembered = 64;

    RemoteOscServer(remote::RemoteHub& hub, RemoteAccess& access, QObject* parent = nullptr);
    ~RemoteOscServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    quint16 port() const { return port_; }
    int subscriberCount();
    // Datagrams and messages dropped: from senders not allowed or over
    // their share, without the token, or that did not decode.
    long long dropped() const { return dropped_; }

private:
    struct Peer {
        QHostAddress address;
        quint16 port;
    };
    struct Answer {
        std::string command;
        remote::Outcome outcome;
    };

    remote::RemoteHub& hub_;
    RemoteAccess& access_;
    int fd_ = -1;
    quint16 port_ = 0;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
    remote::OscSubscriptions subscriptions_{kMaxSubscribers, kSubscribersPerAddress};
    remote::SenderBudget budget_{kMessagesPerSecond, kSendersRemembered};
    int listenerId_ = 0;
    long long dropped_ = 0;

    void readSlice();
    void handleDatagram(const std::uint8_t* data, std::size_t size, const Peer& from, int& handled);
    Answer handle(const std::string& address, const std::vector<remote::OscArg>& args, const Peer& from);
    Answer subscribe(const std::string& name, const std::vector<remote::OscArg>& args, const Peer& from);
    void listenToHub();
    void sendTo(const Peer& to, const std::string& address, const std::vector<remote::OscArg>& args);
    void sendChanges(const std::vector<remote::StateChange>& changes, const std::vector<Peer>& to);
    void sendToSubscribers(const std::vector<remote::StateChange>& changes);
};

} // namespace brv
