#include "app/remote_osc_server.h"

#include "app/remote_access.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// The socket address of a Qt host address and port.
socklen_t toSockaddr(const QHostAddress& address, quint16 port, sockaddr_storage& out) {
    std::memset(&out, 0, sizeof out);
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&out);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&a->sin6_addr, &bytes, sizeof bytes);
        return sizeof *a;
    }
    auto* a = reinterpret_cast<sockaddr_in*>(&out);
    a->sin_family = AF_INET;
    a->sin_port = htons(port);
    a->sin_addr.s_addr = htonl(address.toIPv4Address());
    return sizeof *a;
}

void fromSockaddr(const sockaddr_storage& in, QHostAddress& address, quint16& port) {
    address.setAddress(reinterpret_cast<const sockaddr*>(&in));
    port = in.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&in)->sin6_port)
                                    : ntohs(reinterpret_cast<const sockaddr_in*>(&in)->sin_port);
}

} // namespace

RemoteOscServer::RemoteOscServer(remote::RemoteHub& hub, RemoteAccess& access, QObject* parent)
    : QObject(parent), hub_(hub), access_(access) {}

RemoteOscServer::~RemoteOscServer() {
    if (listenerId_) hub_.unsubscribe(listenerId_);
    if (fd_ >= 0) ::close(fd_);
}

bool RemoteOscServer::listen(const QHostAddress& address, quint16 port) {
    sockaddr_storage at{};
    const socklen_t length = toSockaddr(address, port, at);
    fd_ = ::socket(at.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), length) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }
    socklen_t bound = sizeof at;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &bound);
    QHostAddress ignored;
    fromSockaddr(at, ignored, port_);
    // Level-triggered: while datagrams wait, the next turn reads on.
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &RemoteOscServer::readSlice);
    return true;
}

QString RemoteOscServer::errorString() const { return error_; }

void RemoteOscServer::readSlice() {
    static constexpr std::size_t kMaxDatagram = 65536;
    std::vector<std::uint8_t> buffer(kMaxDatagram);
    for (int n = 0; n < kDatagramsPerTurn; ++n) {
        sockaddr_storage sender{};
        socklen_t senderLength = sizeof sender;
        const ssize_t size = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                        reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (size < 0) return; // nothing more waits (or a passing error)
        Peer from;
        fromSockaddr(sender, from.address, from.port);
        if (!access_.oscAllowed(from.address) || static_cast<std::size_t>(size) > buffer.size()) {
            ++dropped_;
            continue;
        }
        const remote::OscPacket packet = remote::decodeOscPacket(buffer.data(), static_cast<std::size_t>(size));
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
    sockaddr_storage target{};
    const socklen_t length = toSockaddr(to.address, to.port, target);
    // A full send queue drops the message, as UDP may: feedback never waits.
    ::sendto(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&target), length);
}

void RemoteOscServer::sendChanges(const std::vector<remote::StateChange>& changes, const std::vector<Peer>& to) {
    const std::string prefix(remote::kOscPrefix);
    for (const remote::StateChange& change : changes)
        for (const Peer& peer : to) sendTo(peer, prefix + change.path, {argOf(change.value)});
}

} // namespace brv
