#pragma once

#include "remote/http_request.h"
#include "remote/remote_hub.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <map>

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
//   GET  /, /panel.css, /panel.js   the tablet panel
// Requests are read within fixed bounds (head, body); one request per
// connection. A connection that sends nothing whole within the read
// timeout is dropped.
class RemoteHttpServer final : public QObject {
public:
    static constexpr int kReadTimeoutMs = 5000;
    static constexpr int kMaxConnections = 64;
    static constexpr int kMaxWebSockets = 32;

    RemoteHttpServer(remote::RemoteHub& hub, RemoteAccess& access, QObject* parent = nullptr);
    ~RemoteHttpServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    quint16 port() const;
    int webSocketCount() const { return static_cast<int>(sockets_.size()); }

private:
    remote::RemoteHub& hub_;
    RemoteAccess& access_;
    QTcpServer* server_;
    QWebSocketServer* webSockets_;
    std::map<QWebSocket*, int> sockets_; // each with its hub listener
    int connections_ = 0;

    void accept();
    void readRequest(QTcpSocket* socket);
    void serve(QTcpSocket* socket, const remote::HttpRequest& request);
    void adoptWebSocket();
};

} // namespace brv
