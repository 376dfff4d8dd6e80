#include "app/remote_osc_server.h"

#include "app/remote_access.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>

namespace brv {

using remote::OscArg;

namespace {

OscArg intArg(long long v) { return OscArg{'i', v, 0, {}}; }
OscArg textArg(std::string s) { return OscArg{'s', 0, 0, std::move(s)}; }

// A state value as an OSC argument: numbers and flags as integers, texts as
// strings, lists as their items joined by new lines.
OscArg argOf(const remote::Json& v) {
    if (v.isBool()) return intArg(v.asBool() ? 1 : 0);
    if (v.isNumber()) return intArg(static_cast<long long>(v.asNumber()));
    if (v.isString()) return textArg(v.asString());
    std::string joined;
    if (v.isArray())
        for (const remote::Json& item : v.asArray())
            joined += (joined.empty() ? "" : "\n") + (item.isString() ? item.asString() : item.dump());
    return textArg(joined);
}

} // namespace

RemoteOscServer::RemoteOscServer(remote::RemoteHub& hub, RemoteAccess& access, QObject* parent)
    : QObject(parent), hub_(hub), access_(access), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::readyRead, this, &RemoteOscServer::readPending);
}

RemoteOscServer::~RemoteOscServer() {
    if (listenerId_) hub_.unsubscribe(listenerId_);
}

bool RemoteOscServer::listen(const QHostAddress& address, quint16 port) { return socket_->bind(address, port); }
QString RemoteOscServer::errorString() const { return socket_->errorString(); }
quint16 RemoteOscServer::port() const { return socket_->localPort(); }

// Every datagram waiting is read at once: the socket's receive buffer bounds
// how much that is, so a flood costs a turn of the loop, never a stall.
void RemoteOscServer::readPending() {
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        const Peer from{datagram.senderAddress(), static_cast<quint16>(datagram.senderPort())};
        if (!access_.oscAllowed(from.address)) {
            ++dropped_;
            continue;
        }
        const QByteArray data = datagram.data();
        const remote::OscPacket packet =
            remote::decodeOscPacket(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                    static_cast<std::size_t>(data.size()));
        if (packet.malformed) ++dropped_;
        for (const remote::OscMessage& message : packet.messages) handle(message, from);
    }
}

void RemoteOscServer::handle(const remote::OscMessage& message, const Peer& from) {
    const std::string prefix(remote::kOscPrefix);
    if (message.address == prefix + "subscribe") {
        const bool known = std::find(subscribers_.begin(), subscribers_.end(), from) != subscribers_.end();
        if (!known && static_cast<int>(subscribers_.size()) >= kMaxSubscribers) {
            sendTo(from, prefix + "reply", {textArg("subscribe"), intArg(409), textArg("too many subscribers")});
            return;
        }
        if (!known) subscribers_.push_back(from);
        if (!listenerId_)
            listenerId_ = hub_.subscribe([this](const auto& changes) { sendChanges(changes, subscribers_); });
        sendTo(from, prefix + "reply", {textArg("subscribe"), intArg(200), textArg("ok")});
        return;
    }
    if (message.address == prefix + "unsubscribe") {
        std::erase(subscribers_, from);
        if (subscribers_.empty() && listenerId_) {
            hub_.unsubscribe(listenerId_);
            listenerId_ = 0;
        }
        sendTo(from, prefix + "reply", {textArg("unsubscribe"), intArg(200), textArg("ok")});
        return;
    }
    if (message.address == prefix + "state") {
        sendChanges(remote::stateValues(hub_.state()), {from});
        return;
    }
    const remote::Outcome outcome = hub_.runOsc(message);
    const std::string name = message.address.compare(0, prefix.size(), prefix) == 0
                                 ? message.address.substr(prefix.size())
                                 : message.address;
    sendTo(from, prefix + "reply", {textArg(name), intArg(outcome.status), textArg(outcome.message)});
}

void RemoteOscServer::sendTo(const Peer& to, const std::string& address, const std::vector<OscArg>& args) {
    const std::vector<std::uint8_t> bytes = remote::encodeOscMessage(address, args);
    socket_->writeDatagram(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()),
                           to.address, to.port);
}

void RemoteOscServer::sendChanges(const std::vector<remote::StateChange>& changes, const std::vector<Peer>& to) {
    const std::string prefix(remote::kOscPrefix);
    for (const remote::StateChange& change : changes)
        for (const Peer& peer : to) sendTo(peer, prefix + change.path, {argOf(change.value)});
}

} // namespace brv
