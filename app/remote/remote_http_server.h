#pragma once

#include "remote/connection_slots.h"
#include "remote/http_request.h"
#include "remote/remote_hub.h"
#include "remote/request_guard.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace brv {

class RemoteAccess;

// HTTP with JSON and a WebSocket on one port:
//   GET  /api/state          the state view
//   POST /api/COMMAND        a command, its argument in a JSON object
//   GET  /ws                 a WebSocket that pushes every state change
//   GET  /, /panel.css, /panel.js   the tablet panel (no secret in them:
//                            served without the token)
// Listening wider, a client that opens with a TLS handshake speaks HTTPS
// (and WSS) with the program's own certificate; plain HTTP stays for
// controllers that cannot check one.
// Requests are read within fixed bounds (head, body); one request per
// connection. A connection whose head is not whole within the head timeout,
// or whose request is not whole within the read timeout, is dropped. When
// every slot is taken the quietest connection makes room (see
// remote::ConnectionSlots). WebSockets have slots of their own, handshakes
// under way included; each is pinged every ping period and one that has
// not answered for the silence limit is closed, so that a tablet that lost
// its network leaves no dead connection to keep its next one out.
class RemoteHttpServer final : public QObject {
public:
    static constexpr int kHeadTimeoutMs = 2000;
    static constexpr int kReadTimeoutMs = 5000;
    static constexpr int kMaxConnections = 64;
    static constexpr int kReservedConnections = 16;
    static constexpr int kConnectionsPerAddress = 8;
    static constexpr int kMaxWebSockets = 32;
    static constexpr int kReservedWebSockets = 8;
    static constexpr int kWebSocketsPerAddress = 8;
    static constexpr int kPingPeriodMs = 5000;
    static constexpr int kSilenceLimitMs = 15000;

    RemoteHttpServer(remote::RemoteHub& hub, RemoteAccess& access, QObject* parent = nullptr);
    ~RemoteHttpServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    quint16 port() const;
    int webSocketCount() const { return static_cast<int>(sockets_.size()); }
    int connectionCount() const { return static_cast<int>(slots_.size()); }

private:
    remote::RemoteHub& hub_;
    RemoteAccess& access_;
    QTcpServer* server_;
    QWebSocketServer* webSockets_;
    remote::HostPolicy hosts_;
    std::unique_ptr<QSslConfiguration> tls_; // listening wider: TLS for clients that speak it
    remote::ConnectionSlots slots_;
    struct OpenSocket {
        int listener;       // its hub listener
        std::uint64_t slot; // its WebSocket slot
    };
    std::map<QWebSocket*, OpenSocket> sockets_;
    struct Handshake {
        QPointer<QTcpSocket> socket; // handed to the WebSocket server, not yet open
        std::uint64_t slot;
    };
    std::vector<Handshake> handshakes_;
    remote::ConnectionSlots webSocketSlots_;
    std::uint64_t nextWebSocketSlot_ = 1;
    std::unique_ptr<Timer> pingTimer_;

    void accept();
    bool startsTls(QTcpSocket* socket);
    void readRequest(QTcpSocket* socket);
    void serve(QTcpSocket* socket, const remote::HttpRequest& request);
    void upgrade(QTcpSocket* socket, const remote::HttpRequest& request);
    void adoptWebSocket();
    // Lets go of the slots of handshakes that failed or timed out.
    void forgetFailedHandshakes();
    void closeWebSocketSlot(std::uint64_t slot);
    void pingWebSockets();
};

} // namespace brv
