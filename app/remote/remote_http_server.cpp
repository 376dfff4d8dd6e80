/*
 * Accepts TCP connections, reads one HTTP request from each and answers with the state, a
 * command's outcome, a panel file or an error, or turns the connection into a WebSocket. Control
 * runs from accept to readRequest, which starts over on each readyRead until the request is whole,
 * then to serve or upgrade; an upgraded socket comes back through adoptWebSocket and is subscribed
 * to the hub. slots_ holds the plain connections, while webSocketSlots_ holds handshakes and open
 * WebSockets together, so upgrade moves a connection from one to the other. Much of the order
 * below matters because aborting a socket can run its disconnected handler at once.
 */
#include "app/remote/remote_http_server.h"

#include "app/remote/remote_access.h"
#include "remote/json.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace brv {

using remote::HeadResult;
using remote::HttpRequest;
using remote::Json;

namespace {

const char* const kJson = "application/json";

// The tablet panel's files, built into the program.
struct PanelFile {
    const char* path;
    const char* resource;
    const char* type;
};
constexpr PanelFile kPanelFiles[] = {
    {"/", ":/panel/index.html", "text/html; charset=utf-8"},
    {"/index.html", ":/panel/index.html", "text/html; charset=utf-8"},
    {"/panel.css", ":/panel/panel.css", "text/css; charset=utf-8"},
    {"/panel.js", ":/panel/panel.js", "text/javascript; charset=utf-8"},
};

void send(QTcpSocket* socket, int status, std::string_view type, const std::string& body,
          std::string_view extraHeaders = {}) {
    const std::string bytes = remote::httpResponse(status, type, body, extraHeaders);
    // disconnectFromHost lets the bytes already written go out before it closes, so the answer is
    // not cut short; abort here would lose it.
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->disconnectFromHost();
}

void sendError(QTcpSocket* socket, int status, const std::string& message, std::string_view extraHeaders = {}) {
    // The message goes through Json and is not pasted into text, because it can hold quotes
    // itself, as the one for an unknown command does.
    send(socket, status, kJson, Json(Json::Object{{"status", status}, {"error", message}}).dump() + "\n", extraHeaders);
}

// Only an exact path matches, so a request cannot reach other resources. readRequest uses the same
// lookup to decide what is served without a token: a new row in the table is therefore readable by
// untrusted clients. The pointer refers to the static table and stays valid.
const PanelFile* panelFile(const HttpRequest& request) {
    for (const PanelFile& file : kPanelFiles)
        if (request.path == file.path) return &file;
    return nullptr;
}

// Every connection as a TLS-capable socket that starts in plain text: the
// first byte a client sends says whether it speaks TLS.
class TlsCapableServer final : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // QTcpServer's own version makes a plain QTcpSocket, which cannot change to TLS later and
    // would make the cast in startsTls invalid.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor)) addPendingConnection(socket);
        else delete socket;
    }
};

// A TLS connection starts with a handshake record; no HTTP request does.
constexpr char kTlsHandshakeRecord = 0x16;

// The id is the socket's address, and accept turns an evicted id back into a pointer. An entry
// must therefore leave slots_ when its socket is destroyed or handed over.
std::uint64_t idOf(QTcpSocket* socket) { return reinterpret_cast<std::uintptr_t>(socket); }

// An address as a Host header names it: an IPv4 address as such (also when
// it reached a socket of both families), an IPv6 one without its interface,
// in small letters.
std::string hostText(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    QHostAddress plain = v4 ? QHostAddress(ipv4) : address;
    plain.setScopeId(QString());
    return plain.toString().toLower().toStdString();
}

} // namespace

// webSockets_ never listens by itself: it gets its sockets from upgrade. Its mode is non-secure
// even for WSS, because the QSslSocket underneath has already done the encryption.
RemoteHttpServer::RemoteHttpServer(remote::RemoteHub& hub, RemoteAccess& access, QObject* parent)
    : QObject(parent), hub_(hub), access_(access), server_(new TlsCapableServer(this)),
      webSockets_(new QWebSocketServer(QStringLiteral("Brelvana"), QWebSocketServer::NonSecureMode, this)),
      slots_({kMaxConnections, kReservedConnections, kConnectionsPerAddress}),
      webSocketSlots_({kMaxWebSockets, kReservedWebSockets, kWebSocketsPerAddress}),
      pingTimer_(hub.loop().createTimer([this] { pingWebSockets(); })) {
    connect(server_, &QTcpServer::newConnection, this, &RemoteHttpServer::accept);
    connect(webSockets_, &QWebSocketServer::newConnection, this, &RemoteHttpServer::adoptWebSocket);
    pingTimer_->setInterval(kPingPeriodMs);
}

RemoteHttpServer::~RemoteHttpServer() {
    // Each listener holds a bare socket pointer, so it must leave the hub before the base class
    // deletes the child sockets.
    for (const auto& [socket, open] : sockets_) hub_.unsubscribe(open.listener);
}

bool RemoteHttpServer::listen(const QHostAddress& address, quint16 port) {
    // The host names and the certificate are taken here, before the port opens, so that the first
    // connection already meets them. Without an identity tls_ stays null and startsTls leaves
    // every connection in plain text.
    hosts_.hosts = access_.httpHosts();
    if (const auto& identity = access_.tls()) {
        tls_ = std::make_unique<QSslConfiguration>(QSslConfiguration::defaultConfiguration());
        tls_->setLocalCertificate(identity->certificate);
        tls_->setPrivateKey(identity->key);
        tls_->setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    }
    return server_->listen(address, port);
}
QString RemoteHttpServer::errorString() const { return server_->errorString(); }
quint16 RemoteHttpServer::port() const { return server_->serverPort(); }

void RemoteHttpServer::accept() {
    // One newConnection signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const QHostAddress peer = socket->peerAddress();
        const remote::ConnectionSlots::Admission admission =
            slots_.admit(idOf(socket), peer.toString().toStdString(), access_.trusted(peer), hub_.loop().nowMs());
        // The evicted entry has already lost its slot to the new connection; what remains is to
        // close its socket. When that socket is destroyed its handler calls remove for the same id
        // again, which must stay harmless.
        if (admission.evicted) reinterpret_cast<QTcpSocket*>(*admission.evicted)->abort();
        if (!admission.admitted) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // What waits unread stays within the bounds of one request.
        socket->setReadBufferSize(remote::kMaxRequestHead + remote::kMaxRequestBody);
        // The receiver is the socket itself, so this connection survives upgrade, which cuts only
        // those whose receiver is the server.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // destroyed is emitted from QObject's destructor, when the object is no longer a
        // QTcpSocket, so the id is worked out beforehand and captured by value.
        connect(socket, &QObject::destroyed, this, [this, id = idOf(socket)] { slots_.remove(id); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Touched before reading, because readRequest may hand the socket over and remove its
            // slot.
            slots_.touch(idOf(socket), hub_.loop().nowMs());
            readRequest(socket);
        });
        // A client that never finishes its request head loses its connection.
        auto* timeout = new QTimer(socket);
        // readRequest and upgrade find the timer by this name. As a child of the socket it goes
        // away with it.
        timeout->setObjectName(QStringLiteral("readTimeout"));
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QTcpSocket::abort);
        timeout->start(kHeadTimeoutMs);
    }
}

// A client that opens with a TLS handshake gets one; what it sends then
// arrives decrypted, as a plain request does.
bool RemoteHttpServer::startsTls(QTcpSocket* socket) {
    auto* ssl = static_cast<QSslSocket*>(socket); // every socket of the server is one
    // Any other mode means that encryption has begun, and what can be read is then the decrypted
    // request. The "plain" mark keeps the verdict for connections that opened without TLS. A true
    // result tells readRequest that there is nothing to parse yet.
    if (!tls_ || ssl->mode() != QSslSocket::UnencryptedMode || socket->property("plain").toBool()) return false;
    char first = 0;
    // Peeked and not read: the byte is also the start of the handshake or of the request head, and
    // whoever takes over needs it.
    if (socket->peek(&first, 1) != 1) return true; // nothing to look at yet
    if (first != kTlsHandshakeRecord) {
        socket->setProperty("plain", true);
        return false;
    }
    ssl->setSslConfiguration(*tls_);
    ssl->startServerEncryption();
    return true;
}

// The checks run as soon as the head is whole and before the body is awaited, so a refused client
// gets its answer without the server collecting its body. The foreign-request check comes before
// the one for trust and so binds trusted clients and panel files too.
void RemoteHttpServer::readRequest(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) {
        socket->readAll(); // one request per connection: the rest is dropped
        return;
    }
    if (startsTls(socket)) return;
    // The request stays in the socket until it is whole, so that a WebSocket
    // upgrade can be handed over with its handshake unread.
    const QByteArray bytes = socket->peek(remote::kMaxRequestHead + remote::kMaxRequestBody);
    HttpRequest request;
    const HeadResult head = parseRequestHead(std::string_view(bytes.constData(), bytes.size()), request);
    if (head.kind == HeadResult::Incomplete) return;
    // Set before any reply, so that every way out below leaves the connection used up. Only the
    // wait for the rest of a body takes it back.
    socket->setProperty("answered", true);
    if (head.kind == HeadResult::Refused) return sendError(socket, head.status, head.message);
    if (const auto refusal = remote::refuseForeignRequest(request, hosts_, hostText(socket->localAddress())))
        return sendError(socket, refusal->status, refusal->message);
    const QString token = QString::fromStdString(remote::presentedToken(request));
    const bool trusted = access_.trusted(socket->peerAddress()) || access_.tokenMatches(token);
    // The panel's files hold no secret: the page itself carries the token.
    if (!trusted && !(request.method == "GET" && panelFile(request)))
        return sendError(socket, 401, "a token is needed from another machine", "WWW-Authenticate: Bearer\r\n");
    // accept judged the connection by its address alone; the token arrives only with the request,
    // so the slot is raised here.
    if (trusted) slots_.trust(idOf(socket));
    if (request.wantsWebSocket()) return upgrade(socket, request);
    // With a head of 120 bytes and a content length of 30, whole is 150. If 130 bytes have come,
    // all stay unread in the socket and the next readyRead parses again from the start.
    const qsizetype whole = static_cast<qsizetype>(head.headLength + request.contentLength);
    if (bytes.size() < whole) {
        socket->setProperty("answered", false);
        // Starting with a new time also changes the interval, from 2000 to 5000 ms. The comparison
        // therefore succeeds once only, and a client that sends its body in small pieces cannot
        // keep renewing its time.
        if (auto* timeout = socket->findChild<QTimer*>(QStringLiteral("readTimeout"));
            timeout && timeout->interval() == kHeadTimeoutMs)
            timeout->start(kReadTimeoutMs); // the head is whole: the body has its own time
        return;
    }
    const QByteArray all = socket->read(whole);
    request.body.assign(all.constData() + head.headLength, request.contentLength);
    serve(socket, request);
}

void RemoteHttpServer::forgetFailedHandshakes() {
    std::erase_if(handshakes_, [this](const Handshake& h) {
        // The QPointer becomes null when the socket is deleted, so a failed handshake is noticed
        // whether its socket is merely closed or already gone.
        if (h.socket && h.socket->state() == QAbstractSocket::ConnectedState) return false;
        webSocketSlots_.remove(h.slot);
        return true;
    });
}

// The connection of a WebSocket slot, open or still in its handshake, is
// closed (its slot is already given to another).
void RemoteHttpServer::closeWebSocketSlot(std::uint64_t slot) {
    // The return right after abort is needed: the disconnected handler may erase this entry from
    // sockets_ during the call, and the loop must not go on from it.
    for (const auto& [socket, open] : sockets_)
        if (open.slot == slot) return socket->abort();
    std::erase_if(handshakes_, [slot](const Handshake& h) {
        if (h.slot != slot) return false;
        if (h.socket) h.socket->abort();
        return true;
    });
}

void RemoteHttpServer::upgrade(QTcpSocket* socket, const HttpRequest& request) {
    // Checked before a slot is asked for, so a wrong path evicts nobody.
    if (request.path != "/ws") return sendError(socket, 404, "WebSocket only on /ws");
    forgetFailedHandshakes();
    // When the slots are taken, the quietest connection (a tablet gone
    // without a word answers no ping) makes room for the new one.
    const std::uint64_t slot = nextWebSocketSlot_++;
    const QHostAddress peer = socket->peerAddress();
    const remote::ConnectionSlots::Admission admission =
        webSocketSlots_.admit(slot, peer.toString().toStdString(), access_.trusted(peer), hub_.loop().nowMs());
    if (!admission.admitted) return sendError(socket, 503, "too many WebSocket clients");
    if (admission.evicted) closeWebSocketSlot(*admission.evicted);
    // From here the WebSocket server owns the reading. With the handlers still connected
    // readRequest would swallow what arrives, and the timer would abort the open WebSocket. The
    // destroyed handler goes as well, so the plain slot must be given back by hand.
    disconnect(socket, nullptr, this, nullptr);
    delete socket->findChild<QTimer*>(QStringLiteral("readTimeout"));
    slots_.remove(idOf(socket));
    // Recorded before the handover, because adoptWebSocket looks the handshake up here and may run
    // from within handleConnection.
    handshakes_.push_back({socket, slot});
    webSockets_->handleConnection(socket);
}

void RemoteHttpServer::pingWebSockets() {
    const std::int64_t now = hub_.loop().nowMs();
    // Collected first and aborted after the loop, since the disconnected handler erases from
    // sockets_.
    std::vector<QWebSocket*> silent;
    for (const auto& [socket, open] : sockets_) {
        // With pings at 5000 ms and a limit of 15000, a socket last heard at 20000 is pinged at
        // 25000 and 30000 and closed at 35000. One without a recorded time counts as heard just
        // now.
        if (now - webSocketSlots_.lastActive(open.slot).value_or(now) >= kSilenceLimitMs) silent.push_back(socket);
        else socket->ping();
    }
    for (QWebSocket* socket : silent) socket->abort(); // its disconnected signal lets go of it
}

void RemoteHttpServer::serve(QTcpSocket* socket, const HttpRequest& request) {
    const std::string api = "/api/";
    // Must come before the general /api/ branch, which would look up "state" as a command name.
    if (request.path == "/api/state") {
        if (request.method != "GET") return sendError(socket, 405, "GET only", "Allow: GET\r\n");
        return send(socket, 200, kJson, toJson(hub_.state()).dump() + "\n");
    }
    if (request.path.compare(0, api.size(), api) == 0) {
        const std::string name = request.path.substr(api.size());
        // The name is checked before the method: GET on an unknown command gives 404, on a known
        // one 405.
        if (!remote::findCommand(name)) return sendError(socket, 404, "unknown command \"" + name + "\"");
        if (request.method != "POST") return sendError(socket, 405, "POST only", "Allow: POST\r\n");
        const remote::Outcome outcome =
            hub_.runJson(name, request.body, "HTTP " + socket->peerAddress().toString().toStdString());
        // The outcome's status serves directly as the HTTP status, so failing outcomes must carry
        // valid HTTP error codes.
        if (!outcome.ok()) return sendError(socket, outcome.status, outcome.message);
        return send(socket, 200, kJson, Json(Json::Object{{"status", 200}, {"result", outcome.message}}).dump() + "\n");
    }
    if (const PanelFile* file = panelFile(request)) {
        if (request.method != "GET") return sendError(socket, 405, "GET only", "Allow: GET\r\n");
        QFile resource(QString::fromLatin1(file->resource));
        if (!resource.open(QIODevice::ReadOnly)) return sendError(socket, 404, "the panel is not built in");
        return send(socket, 200, file->type, resource.readAll().toStdString());
    }
    sendError(socket, 404, "no such path: " + request.path);
}

void RemoteHttpServer::adoptWebSocket() {
    while (QWebSocket* socket = webSockets_->nextPendingConnection()) {
        // The handshake's slot goes on with the open socket.
        const auto handshake = std::find_if(handshakes_.begin(), handshakes_.end(), [socket](const Handshake& h) {
            // A QWebSocket does not give out the TCP socket beneath it, so the two are matched by
            // the peer's address and port.
            return h.socket && h.socket->peerAddress() == socket->peerAddress() &&
                   h.socket->peerPort() == socket->peerPort();
        });
        if (handshake == handshakes_.end()) { // its slot was given to another meanwhile
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const std::uint64_t slot = handshake->slot;
        handshakes_.erase(handshake);
        socket->setParent(this);
        // Incoming messages are not interpreted, they only show that the client is alive, so a
        // small limit is enough.
        socket->setMaxAllowedIncomingMessageSize(4096);
        socket->setMaxAllowedIncomingFrameSize(4096);
        // The bare pointer is valid as long as the listener is registered: the disconnected
        // handler unsubscribes before it lets the socket be deleted. All changes of one call
        // travel in one message.
        const int id = hub_.subscribe([socket](const std::vector<remote::StateChange>& changes) {
            Json::Array list;
            for (const remote::StateChange& c : changes)
                list.push_back(Json::Object{{"path", c.path}, {"value", c.value}});
            const std::string text = Json(Json::Object{{"event", "changes"}, {"changes", std::move(list)}}).dump();
            socket->sendTextMessage(QString::fromStdString(text));
        });
        sockets_.emplace(socket, OpenSocket{id, slot});
        webSocketSlots_.touch(slot, hub_.loop().nowMs());
        pingTimer_->setEnabled(true);
        const auto heard = [this, slot] { webSocketSlots_.touch(slot, hub_.loop().nowMs()); };
        connect(socket, &QWebSocket::pong, this, heard);
        connect(socket, &QWebSocket::textMessageReceived, this, heard);
        connect(socket, &QWebSocket::binaryMessageReceived, this, heard);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // An open WebSocket gives back its listener and slot here, also when pingWebSockets or
            // closeWebSocketSlot aborted it. The lookup makes a second signal harmless.
            if (const auto it = sockets_.find(socket); it != sockets_.end()) {
                hub_.unsubscribe(it->second.listener);
                webSocketSlots_.remove(it->second.slot);
                sockets_.erase(it);
            }
            if (sockets_.empty()) pingTimer_->setEnabled(false);
            socket->deleteLater();
        });
        // Sent after subscribing, so that no change can fall between the full state and the first
        // pushed one.
        const std::string hello = Json(Json::Object{{"event", "state"}, {"state", toJson(hub_.state())}}).dump();
        socket->sendTextMessage(QString::fromStdString(hello));
    }
}

} // namespace brv
