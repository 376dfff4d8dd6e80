/*
 * Receives OSC messages on a non-blocking UDP socket, runs them through the hub and pushes state
 * changes to subscribers. The notifier calls readSlice, which reads a limited number of datagrams
 * per turn; handleDatagram applies the sender's budget and the token, and handle sorts each
 * address into subscription, state request or command. A datagram gets one reply at most, sent
 * after all its messages have run. The hub listener is registered with the first subscription and
 * dropped at the first change that finds none left. Replies and feedback leave through the same
 * socket, so listen has to succeed first.
 */
#include "app/remote/remote_osc_server.h"

#include "app/remote/remote_access.h"
#include "remote/osc_address.h"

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
    // The cast drops the fraction: 2.7 goes out as 2.
    if (v.isNumber()) return intArg(static_cast<long long>(v.asNumber()));
    if (v.isString()) return textArg(v.asString());
    // Null and objects end up here too and are sent as an empty string.
    std::string joined;
    if (v.isArray())
        for (const remote::Json& item : v.asArray())
            joined += (joined.empty() ? "" : "\n") + (item.isString() ? item.asString() : item.dump());
    return textArg(joined);
}

// The socket address of a Qt host address and port.
socklen_t toSockaddr(const QHostAddress& address, quint16 port, sockaddr_storage& out) {
    // Clears the padding and the IPv6 flow and scope fields, which are not set below.
    std::memset(&out, 0, sizeof out);
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&out);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        // Qt hands out IPv6 bytes already in network order, so they are copied as they are; the
        // IPv4 value below is in host order and needs htonl.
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
    // Zero stands for "not registered", so the hub must not give out 0 as an id. The listener
    // captures this and must not outlive the server.
    if (listenerId_) hub_.unsubscribe(listenerId_);
    if (fd_ >= 0) ::close(fd_);
}

bool RemoteOscServer::listen(const QHostAddress& address, quint16 port) {
    sockaddr_storage at{};
    const socklen_t length = toSockaddr(address, port, at);
    // Non-blocking, because readSlice reads until nothing is left and would otherwise stall the
    // event loop on the empty socket. Close-on-exec keeps started programs from holding the port.
    fd_ = ::socket(at.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), length) != 0) {
        // Read before close, which may overwrite errno.
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }
    // With port 0 the system has chosen one; asking the socket gives the real number for port_.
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

int RemoteOscServer::subscriberCount() { return static_cast<int>(subscriptions_.live(hub_.loop().nowMs()).size()); }

void RemoteOscServer::readSlice() {
    static constexpr std::size_t kMaxDatagram = 65536;
    std::vector<std::uint8_t> buffer(kMaxDatagram);
    int handled = 0;
    // Both bounds give the event loop its turn back. handled is looked at between datagrams only,
    // so the last bundle may carry it past the limit. Refused datagrams count towards n, so a
    // flood of them ends the turn as well.
    for (int n = 0; n < kDatagramsPerTurn && handled < kMessagesPerTurn; ++n) {
        sockaddr_storage sender{};
        socklen_t senderLength = sizeof sender;
        // MSG_TRUNC makes the call return the datagram's real length even when the buffer was too
        // small, which lets the check below drop a cut-off datagram before it is decoded.
        const ssize_t size = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                        reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (size < 0) return; // nothing more waits (or a passing error)
        Peer from;
        fromSockaddr(sender, from.address, from.port);
        if (!access_.oscAllowed(from.address) || static_cast<std::size_t>(size) > buffer.size()) {
            ++dropped_;
            continue;
        }
        handleDatagram(buffer.data(), static_cast<std::size_t>(size), from, handled);
    }
}

void RemoteOscServer::handleDatagram(const std::uint8_t* data, std::size_t size, const Peer& from, int& handled) {
    // The port is left out, so all programs at one address share one budget.
    const std::string sender = from.address.toString().toStdString();
    // Past its share the sender's messages are not even decoded.
    const int allowance = budget_.allowance(sender, hub_.loop().nowMs());
    if (allowance <= 0) {
        ++dropped_;
        return;
    }
    // The allowance limits the decoding: with 3 left, a bundle of 10 yields at most 3 messages.
    // They are charged before the token is checked, so messages without it use up the budget too.
    remote::OscPacket packet = remote::decodeOscPacket(data, size, static_cast<std::size_t>(allowance));
    budget_.spend(sender, static_cast<int>(packet.messages.size()));
    handled += static_cast<int>(packet.messages.size());
    // Counted once per datagram; the messages that could be decoded still run.
    if (packet.malformed || packet.truncated) ++dropped_;
    // Empty means that this sender needs no token, and its arguments are then left untouched.
    const std::string token = access_.oscTokenFor(from.address);
    std::optional<Answer> answer; // the datagram's one reply
    for (remote::OscMessage& message : packet.messages) {
        if (!token.empty()) {
            // Sender addresses can be forged: a message that lacks the token
            // is dropped without a word to whoever it claims to be from.
            if (message.args.empty() || message.args.back().type != 's' || message.args.back().text != token) {
                ++dropped_;
                continue;
            }
            // The token is taken off so that the command sees only its own arguments; subscribe,
            // for one, accepts a single argument at most.
            message.args.pop_back();
        }
        // Another program's reply is not answered: two servers would answer
        // each other for ever.
        if (message.address == std::string(remote::kOscPrefix) + "reply") continue;
        // An address may be a pattern, and the message then runs once for each address it matches.
        const std::vector<std::string> addresses = remote::oscAddressesMatching(message.address);
        // The first refusal stays the answer; until one comes, the latest.
        const auto keep = [&answer](Answer a) {
            // Outcomes of done, not found, conflict, done in one bundle are answered with not
            // found: it replaces the first, and the later ones no longer get in.
            if (!answer || answer->outcome.ok()) answer = std::move(a);
        };
        if (addresses.empty()) keep({message.address, remote::Outcome::notFound("no address matches")});
        for (const std::string& address : addresses) keep(handle(address, message.args, from));
    }
    // Stays empty when every message was dropped or was itself a reply; nothing is sent then.
    if (answer)
        sendTo(from, std::string(remote::kOscPrefix) + "reply",
               {textArg(answer->command), intArg(answer->outcome.status), textArg(answer->outcome.message)});
}

RemoteOscServer::Answer RemoteOscServer::handle(const std::string& address, const std::vector<OscArg>& args,
                                                const Peer& from) {
    const std::string prefix(remote::kOscPrefix);
    // The short name serves the comparisons below and their answers, while runOsc gets the address
    // as it came. An address without the prefix is compared whole.
    const std::string name = address.compare(0, prefix.size(), prefix) == 0 ? address.substr(prefix.size()) : address;
    if (name == remote::kOscSubscribe || name == remote::kOscUnsubscribe) return subscribe(name, args, from);
    if (name == remote::kOscState) {
        const std::int64_t now = hub_.loop().nowMs();
        std::vector<Peer> targets;
        // The targets are the subscriptions of the sender's address, not the port that asked, so a
        // request by itself cannot direct the state to a new place.
        for (const auto& s : subscriptions_.takeStateTargets(from.address.toString().toStdString(), now))
            targets.push_back({QHostAddress(QString::fromStdString(s.address)), s.port});
        if (targets.empty())
            return {name, remote::Outcome::conflict("the state goes to this address's subscriptions, once a second "
                                                    "at most: subscribe first")};
        sendChanges(remote::stateValues(hub_.state()), targets);
        return {name, remote::Outcome::done()};
    }
    return {name, hub_.runOsc({address, args}, "OSC " + from.address.toString().toStdString())};
}

// Feedback goes to the port named, else to the port the message came from.
RemoteOscServer::Answer RemoteOscServer::subscribe(const std::string& name, const std::vector<OscArg>& args,
                                                   const Peer& from) {
    quint16 port = from.port;
    // Valid ports are 1 to 65535: 0, 70000 or a second argument is a bad request, not a silent
    // return to the sender's port.
    if (args.size() == 1 && args[0].type == 'i' && args[0].integer > 0 && args[0].integer <= 65535)
        port = static_cast<quint16>(args[0].integer);
    else if (!args.empty())
        return {name, remote::Outcome::badRequest(name + " takes nothing, or the port for the feedback as i")};
    const std::string address = from.address.toString().toStdString();
    if (name == remote::kOscUnsubscribe) {
        // Address and port together name a subscription, so a client that subscribed with a port
        // argument must give the same one here. The answer is done whether or not there was one.
        // The hub listener stays until the next change.
        subscriptions_.unsubscribe(address, port);
        return {name, remote::Outcome::done()};
    }
    const remote::Outcome outcome = subscriptions_.subscribe(address, port, hub_.loop().nowMs());
    if (outcome.ok()) listenToHub();
    return {name, outcome};
}

void RemoteOscServer::listenToHub() {
    // Called after every accepted subscription, renewals included; the id check keeps it to one
    // listener, as two would send each change twice.
    if (!listenerId_) listenerId_ = hub_.subscribe([this](const auto& changes) { sendToSubscribers(changes); });
}

void RemoteOscServer::sendToSubscribers(const std::vector<remote::StateChange>& changes) {
    const auto& live = subscriptions_.live(hub_.loop().nowMs());
    // This runs inside the hub's own notification, so the hub must allow a listener to unsubscribe
    // during its call.
    if (live.empty()) {
        // Every subscription has ended: the hub need not look for changes.
        hub_.unsubscribe(listenerId_);
        // Back to zero, so that listenToHub registers again with the next subscription.
        listenerId_ = 0;
        return;
    }
    std::vector<Peer> to;
    for (const auto& s : live) to.push_back({QHostAddress(QString::fromStdString(s.address)), s.port});
    sendChanges(changes, to);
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
    // One datagram for each change and peer: 5 changes to 3 subscribers make 15, each of which can
    // be lost alone.
    for (const remote::StateChange& change : changes)
        for (const Peer& peer : to) sendTo(peer, prefix + change.path, {argOf(change.value)});
}

} // namespace brv
