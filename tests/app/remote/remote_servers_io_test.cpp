// The remote servers on loopback against the real window on emulated units:
// HTTP commands and errors, the WebSocket's pushed changes, OSC commands,
// replies and feedback, and hostile input that must change nothing.
#include "app/remote/remote_access.h"
#include "app/remote/remote_control.h"
#include "app/remote/remote_http_server.h"
#include "app/remote/remote_osc_server.h"
#include "remote/json.h"
#include "remote/osc_packet.h"
#include "remote/utf8.h"
#include "tests/gui_support/remote_bench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QNetworkDatagram>
#include <QSlider>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <lo/lo.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brv {
namespace {

using remote::Json;

struct Reply {
    int status = 0;
    std::string head;
    std::string body;
};

class RemoteServersTest : public ::testing::Test {
protected:
    test::RemoteBench bench;
    RemoteAccess access{bench.folder.path(), false};
    RemoteHttpServer http{*bench.hub, access};
    RemoteOscServer osc{*bench.hub, access};

    void SetUp() override {
        ASSERT_TRUE(http.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(osc.listen(QHostAddress::LocalHost, 0));
    }

    // Runs the sockets in real time and the units in virtual time (1 ms per
    // turn) until done() or a real-time limit.
    bool pumpUntil(const std::function<bool()>& done, int limitMs = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            bench.loop.advance(1);
        }
        return true;
    }
    void pumpFor(int virtualMs) {
        for (int i = 0; i < virtualMs; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            bench.loop.advance(1);
        }
    }

    // The Host header a client on this machine sends.
    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(http.port()) + "\r\n"; }
    // The request line, then the Host header, then the rest.
    std::string withHost(const std::string& bytes) const {
        const std::size_t line = bytes.find("\r\n");
        return line == std::string::npos ? bytes : bytes.substr(0, line + 2) + host() + bytes.substr(line + 2);
    }

    Reply request(const std::string& bytes, quint16 port = 0) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port ? port : http.port());
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        QByteArray answer;
        pumpUntil([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        answer += socket.readAll();
        Reply r;
        const qsizetype space = answer.indexOf(' ');
        if (space > 0) r.status = answer.mid(space + 1, 3).toInt();
        const qsizetype bodyAt = answer.indexOf("\r\n\r\n");
        if (bodyAt > 0) r.head = answer.left(bodyAt).toStdString();
        if (bodyAt > 0) r.body = answer.mid(bodyAt + 4).toStdString();
        return r;
    }
    // A command as the panel sends it.
    Reply post(const std::string& path, const std::string& body) {
        return request("POST " + path + " HTTP/1.1\r\n" + host() + "Content-Type: application/json\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
};

TEST_F(RemoteServersTest, HttpCommandsReachTheUnits) {
    const Reply state = request("GET /api/state HTTP/1.1\r\n" + host() + "\r\n");
    EXPECT_EQ(state.status, 200);
    const auto doc = remote::parseJson(state.body);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->find("units")->asArray().at(0).find("selected")->asBool());

    EXPECT_EQ(post("/api/preview", R"({"input":3})").status, 200);
    pumpFor(500);
    EXPECT_EQ(bench.unit1->value(Reg::ICHP), 3u);
    EXPECT_EQ(post("/api/take", "").status, 200);
    pumpFor(5000);
    EXPECT_EQ(bench.unit1->value(Reg::ICHM), 3u);
    EXPECT_EQ(bench.unit2->value(Reg::ICHM), 3u);
}

TEST_F(RemoteServersTest, HttpPlaysAShow) {
    bench.addShows();
    EXPECT_EQ(post("/api/load", R"({"entry":1})").status, 200);
    EXPECT_EQ(post("/api/play", "").status, 200);
    EXPECT_TRUE(pumpUntil([&] { return bench.unit1->value(Reg::ICHP) == 3u; }));
    EXPECT_EQ(post("/api/stop", "").status, 200);
}

TEST_F(RemoteServersTest, HttpErrorsSayWhatIsWrongAndChangeNothing) {
    struct Case {
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"GET /nothing HTTP/1.1\r\n\r\n", 404},
        {"GET /api/launch HTTP/1.1\r\n\r\n", 404},
        {"GET /api/take HTTP/1.1\r\n\r\n", 405},
        {"DELETE /api/state HTTP/1.1\r\n\r\n", 405},
        {"POST /api/preview HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{input:", 400},
        {"POST /api/preview HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 12\r\n\r\n{\"input\":99}",
         422},
        {"POST /api/preview HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"NONSENSE\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        const Reply r = request(withHost(c.bytes));
        EXPECT_EQ(r.status, c.status) << c.bytes;
        const auto doc = remote::parseJson(r.body);
        ASSERT_TRUE(doc) << c.bytes;
        EXPECT_FALSE(doc->find("error")->asString().empty()) << c.bytes;
    }
    // The units cannot take it now: no unit on the surface.
    bench.window->selectionPanel()->box(1)->click();
    bench.window->selectionPanel()->box(2)->click();
    pumpFor(10);
    bench.ports.sent.clear();
    EXPECT_EQ(post("/api/take", "").status, 409);
    pumpFor(10);
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
}

TEST_F(RemoteServersTest, AHugeBodyIsRefusedBeforeItIsRead) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, http.port());
    socket.write("POST /api/preview HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n");
    socket.write(QByteArray(1024 * 1024, '{'));
    QByteArray answer;
    ASSERT_TRUE(pumpUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413"));
    pumpFor(5);
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
}

TEST_F(RemoteServersTest, WithoutTheTokenARequestIsRefusedAndChangesNothing) {
    // This machine treated as any other, listening wider: the token is needed.
    RemoteAccess strict(bench.folder.path(), true, false);
    RemoteHttpServer guarded(*bench.hub, strict);
    ASSERT_TRUE(guarded.listen(QHostAddress::LocalHost, 0));
    auto send = [&](const std::string& auth) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, guarded.port());
        const std::string body = R"({"input":4})";
        socket.write(("POST /api/preview HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n" + auth +
                      "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body)
                         .c_str());
        QByteArray answer;
        pumpUntil([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        return (answer + socket.readAll()).mid(9, 3).toInt();
    };
    EXPECT_EQ(send(""), 401);
    EXPECT_EQ(send("Authorization: Bearer 0123\r\n"), 401);
    pumpFor(10);
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
    EXPECT_EQ(send("Authorization: Bearer " + strict.token().toStdString() + "\r\n"), 200);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(bench.folder.filePath(RemoteAccess::kTokenFileName)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RemoteServersTest, TheWebSocketPushesTheTallyChangeOfATake) {
    QWebSocket client(QStringLiteral("http://127.0.0.1:%1").arg(http.port())); // the panel's own origin
    std::vector<std::string> messages;
    QObject::connect(&client, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { messages.push_back(text.toStdString()); });
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(http.port())));
    ASSERT_TRUE(pumpUntil([&] { return !messages.empty(); }));
    EXPECT_NE(messages.front().find("\"event\":\"state\""), std::string::npos);
    EXPECT_EQ(http.webSocketCount(), 1);

    post("/api/preview", R"({"input":3})");
    pumpFor(500);
    post("/api/take", "");
    auto heard = [&](const std::string& what) {
        for (const std::string& m : messages)
            if (m.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(pumpUntil(
        [&] {
            return heard(R"({"path":"unit/1/tally/3","value":true})") &&
                   heard(R"({"path":"unit/1/tally/1","value":false})");
        },
        8000));
    client.close();
    EXPECT_TRUE(pumpUntil([&] { return http.webSocketCount() == 0; }));
    EXPECT_EQ(bench.hub->listenerCount(), 0u);
}

TEST_F(RemoteServersTest, OscCommandsAreAnsweredAndSubscribersHearChanges) {
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    std::vector<remote::OscMessage> heard;
    auto sendOsc = [&](const char* address, std::vector<remote::OscArg> args) {
        const auto bytes = remote::encodeOscMessage(address, args);
        client.writeDatagram(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()),
                             QHostAddress::LocalHost, osc.port());
    };
    auto collect = [&] {
        while (client.hasPendingDatagrams()) {
            const QByteArray d = client.receiveDatagram().data();
            auto packet = remote::decodeOscPacket(reinterpret_cast<const std::uint8_t*>(d.constData()),
                                                  static_cast<std::size_t>(d.size()));
            for (auto& m : packet.messages) heard.push_back(std::move(m));
        }
    };
    auto has = [&](const std::string& address, long long value) {
        for (const auto& m : heard)
            if (m.address == address && !m.args.empty() && m.args[0].integer == value) return true;
        return false;
    };
    auto replied = [&](const std::string& command, int status) {
        for (const auto& m : heard)
            if (m.address == "/brelvana/reply" && m.args.size() == 3 && m.args[0].text == command &&
                m.args[1].integer == status)
                return true;
        return false;
    };

    sendOsc("/brelvana/subscribe", {});
    sendOsc("/brelvana/preview", {remote::OscArg{'i', 4, 0, {}}});
    sendOsc("/brelvana/preview", {remote::OscArg{'s', 0, 0, "two"}});
    sendOsc("/brelvana/launch", {});
    ASSERT_TRUE(pumpUntil([&] {
        collect();
        return replied("launch", 404);
    }));
    EXPECT_TRUE(replied("subscribe", 200));
    EXPECT_TRUE(replied("preview", 200));
    EXPECT_TRUE(replied("preview", 400));
    EXPECT_TRUE(pumpUntil([&] {
        collect();
        return has("/brelvana/unit/1/preview", 4);
    }));

    // A real OSC client from liblo, then a take heard as tally feedback.
    pumpFor(500);
    lo_address target = lo_address_new("127.0.0.1", std::to_string(osc.port()).c_str());
    ASSERT_GT(lo_send(target, "/brelvana/take", ""), 0);
    lo_address_free(target);
    EXPECT_TRUE(pumpUntil(
        [&] {
            collect();
            return has("/brelvana/unit/2/tally/4", 1);
        },
        8000));
    EXPECT_EQ(bench.unit2->value(Reg::ICHM), 4u);
}

TEST_F(RemoteServersTest, AFloodOfBadPacketsIsDroppedAndACommandStillGetsThrough) {
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    const QByteArray junk(512, 'x');
    const auto unknown = remote::encodeOscMessage("/brelvana/unknown", {});
    for (int burst = 0; burst < 40; ++burst) {
        for (int i = 0; i < 50; ++i) {
            client.writeDatagram(junk, QHostAddress::LocalHost, osc.port());
            client.writeDatagram(reinterpret_cast<const char*>(unknown.data()), static_cast<qint64>(unknown.size()),
                                 QHostAddress::LocalHost, osc.port());
        }
        pumpFor(1);
    }
    EXPECT_TRUE(pumpUntil([&] { return osc.dropped() >= 500; }));
    // The flood has spent its sender's share; a controller elsewhere is heard.
    QUdpSocket controller;
    ASSERT_TRUE(controller.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    const auto preview = remote::encodeOscMessage("/brelvana/preview", {remote::OscArg{'i', 6, 0, {}}});
    controller.writeDatagram(reinterpret_cast<const char*>(preview.data()), static_cast<qint64>(preview.size()),
                             QHostAddress::LocalHost, osc.port());
    EXPECT_TRUE(pumpUntil([&] { return bench.unit1->value(Reg::ICHP) == 6u; }));
    EXPECT_EQ(bench.wire(), "COM5:6c COM6:6c");
}

// A page the operator opens in a browser can make it send any of these to
// the loopback address: none may run anything, read the state, or be told
// that another site may.
TEST_F(RemoteServersTest, RequestsAWebPageCanMakeRunNothing) {
    const std::string port = std::to_string(http.port());
    const std::string body = R"({"input":4})";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    const std::string json = "Content-Type: application/json\r\n";
    const std::string own = "Host: 127.0.0.1:" + port + "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"a name rebound to this address",
         "POST /api/preview HTTP/1.1\r\nHost: evil.example:" + port + "\r\n" + json + length + "\r\n" + body, 421},
        {"the state under a rebound name", "GET /api/state HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n", 421},
        {"a foreign page's JSON",
         "POST /api/preview HTTP/1.1\r\n" + own + "Origin: http://evil.example\r\n" + json + length + "\r\n" + body,
         403},
        {"a foreign page reading the state",
         "GET /api/state HTTP/1.1\r\n" + own + "Origin: http://evil.example\r\n\r\n", 403},
        {"a form",
         "POST /api/preview HTTP/1.1\r\n" + own + "Content-Type: application/x-www-form-urlencoded\r\n" + length +
             "\r\n" + body,
         415},
        {"plain text", "POST /api/preview HTTP/1.1\r\n" + own + "Content-Type: text/plain\r\n" + length + "\r\n" + body,
         415},
        {"no type", "POST /api/preview HTTP/1.1\r\n" + own + length + "\r\n" + body, 415},
        {"the preflight",
         "OPTIONS /api/preview HTTP/1.1\r\n" + own +
             "Origin: http://evil.example\r\n"
             "Access-Control-Request-Method: POST\r\nAccess-Control-Request-Headers: content-type\r\n\r\n",
         403},
        {"a WebSocket from a foreign page",
         "GET /ws HTTP/1.1\r\n" + own +
             "Origin: http://evil.example\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
         403},
        {"two lengths", "POST /api/preview HTTP/1.1\r\n" + own + json + length + "Content-Length: 0\r\n\r\n" + body,
         400},
        {"a path that is not UTF-8", "GET /\xff\xfe%C3%28 HTTP/1.1\r\n" + own + "\r\n", 404},
    };
    for (const Case& c : cases) {
        const Reply r = request(c.bytes);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.head.find("Access-Control-"), std::string::npos) << c.what;
        EXPECT_EQ(r.body.find("\"units\""), std::string::npos) << c.what;
        EXPECT_TRUE(remote::isValidUtf8(r.body)) << c.what;
        EXPECT_TRUE(remote::parseJson(r.body)) << c.what;
    }
    pumpFor(10);
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
    // The panel's own call, from the page this server served.
    EXPECT_EQ(request("POST /api/preview HTTP/1.1\r\n" + own + "Origin: http://127.0.0.1:" + port + "\r\n" + json +
                      length + "\r\n" + body)
                  .status,
              200);
    pumpFor(10);
    EXPECT_EQ(bench.wire(), "COM5:4c COM6:4c");
}

TEST_F(RemoteServersTest, FromAnotherMachineThePanelLoadsWithoutTheTokenAndCommandsNeedIt) {
    RemoteAccess strict(bench.folder.path(), true, false);
    RemoteHttpServer guarded(*bench.hub, strict);
    ASSERT_TRUE(guarded.listen(QHostAddress::LocalHost, 0));
    const std::string own = "Host: 127.0.0.1:" + std::to_string(guarded.port()) + "\r\n";
    for (const char* file : {"/", "/panel.css", "/panel.js"})
        EXPECT_EQ(request(std::string("GET ") + file + " HTTP/1.1\r\n" + own + "\r\n", guarded.port()).status, 200)
            << file;
    EXPECT_EQ(request("GET /api/state HTTP/1.1\r\n" + own + "\r\n", guarded.port()).status, 401);
    const std::string token = strict.token().toStdString();
    EXPECT_EQ(
        request("GET /api/state HTTP/1.1\r\n" + own + "authorization: bearer " + token + "\r\n\r\n", guarded.port())
            .status,
        200);
    EXPECT_EQ(request("GET /api/state?token=" + token + " HTTP/1.1\r\n" + own + "\r\n", guarded.port()).status, 200);
}

// Beyond loopback a client may speak TLS: the token then travels encrypted,
// to the certificate whose fingerprint the operator reads, over HTTPS and
// for the WebSocket; plain HTTP stays on the same port.
TEST_F(RemoteServersTest, FromAnotherMachineTheTokenCanTravelEncrypted) {
    RemoteAccess strict(bench.folder.path(), true, false);
    RemoteHttpServer guarded(*bench.hub, strict);
    ASSERT_TRUE(guarded.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(strict.tls());
    const QString fingerprint = strict.tls()->fingerprint();
    const std::string token = strict.token().toStdString();
    // What a client checks before it trusts a certificate of the program's own.
    auto acceptOnlyTheProgramsOwn = [&](auto& client) {
        QObject::connect(&client, &std::remove_reference_t<decltype(client)>::sslErrors, [&] {
            const TlsIdentity seen{client.sslConfiguration().peerCertificate(), {}};
            if (seen.fingerprint() == fingerprint) client.ignoreSslErrors();
        });
    };

    QSslSocket https;
    acceptOnlyTheProgramsOwn(https);
    https.connectToHostEncrypted(QStringLiteral("127.0.0.1"), guarded.port());
    ASSERT_TRUE(pumpUntil([&] { return https.isEncrypted(); }));
    https.write(("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n\r\n").c_str());
    QByteArray answer;
    pumpUntil([&] {
        answer += https.readAll();
        return https.state() == QAbstractSocket::UnconnectedState;
    });
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(80).toStdString();
    EXPECT_TRUE(answer.contains("\"units\""));

    QWebSocket wss;
    acceptOnlyTheProgramsOwn(wss);
    std::vector<std::string> messages;
    QObject::connect(&wss, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { messages.push_back(text.toStdString()); });
    wss.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws?token=%2").arg(guarded.port()).arg(strict.token())));
    ASSERT_TRUE(pumpUntil([&] { return !messages.empty(); }));
    EXPECT_NE(messages.front().find("\"event\":\"state\""), std::string::npos);

    const std::string own = "Host: 127.0.0.1\r\n";
    EXPECT_EQ(request("GET /api/state?token=" + token + " HTTP/1.1\r\n" + own + "\r\n", guarded.port()).status, 200);
}

// Connections that never finish their request: from this machine, and from
// others (this machine treated like any other, without the token). They are
// opened a batch at a time, each batch smaller than the listen queue: a burst
// beyond it is not refused but taken by the kernel only when the client tries
// again a second or more later, and such a late connection starts its head
// timeout late.
TEST_F(RemoteServersTest, HeldConnectionsDoNotLockOutARequest) {
    constexpr int kBatch = 20;
    for (const bool trustLoopback : {true, false}) {
        RemoteAccess access2(bench.folder.path(), true, trustLoopback);
        RemoteHttpServer server(*bench.hub, access2);
        ASSERT_TRUE(server.listen(QHostAddress::Any, 0));
        QElapsedTimer clock;
        clock.start();
        struct Held {
            std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
            qint64 connectedAt = -1; // taken by the server's kernel
            qint64 droppedAt = -1;   // closed by the server
        };
        std::vector<Held> held;
        held.reserve(120); // the handlers below hold references into it
        auto open = [&](const char* from) {
            Held& h = held.emplace_back();
            QObject::connect(h.socket.get(), &QTcpSocket::connected, [&h, &clock] { h.connectedAt = clock.elapsed(); });
            QObject::connect(h.socket.get(), &QTcpSocket::stateChanged, [&h, &clock](QAbstractSocket::SocketState s) {
                if (s == QAbstractSocket::UnconnectedState && h.droppedAt < 0) h.droppedAt = clock.elapsed();
            });
            h.socket->bind(QHostAddress(QString::fromLatin1(from)), 0);
            h.socket->connectToHost(QHostAddress::LocalHost, server.port());
        };
        auto allConnected = [&] {
            return std::all_of(held.begin(), held.end(), [](const Held& h) { return h.connectedAt >= 0; });
        };
        for (int i = 0; i < 100; ++i) {
            open(i % 2 ? "127.0.0.2" : "127.0.0.3");
            if (held.size() % kBatch == 0) {
                ASSERT_TRUE(pumpUntil(allConnected, 10000)) << held.size();
            }
        }
        for (int i = 0; i < 20; ++i) open("127.0.0.4");
        ASSERT_TRUE(pumpUntil(allConnected, 10000));
        const std::size_t firstSlow = 100;
        // The slow ones send a byte of their head now and then.
        const std::string head = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        QElapsedTimer trickle;
        trickle.start();
        std::size_t sent = 0;
        pumpUntil([&] {
            if (trickle.elapsed() > static_cast<qint64>(sent) * 50)
                for (std::size_t i = firstSlow; i < held.size(); ++i)
                    held[i].socket->write(head.substr(sent % head.size(), 1).c_str());
            sent = static_cast<std::size_t>(trickle.elapsed() / 50);
            return trickle.elapsed() > 500;
        });
        // Every slot the held connections may take is taken: all of them from
        // this machine when it is trusted, each address's share when not.
        const int full = trustLoopback ? RemoteHttpServer::kMaxConnections
                                       : 3 * RemoteHttpServer::kConnectionsPerAddress;
        EXPECT_EQ(server.connectionCount(), full) << "trusting loopback: " << trustLoopback;
        auto stillHeld = [&] {
            return std::count_if(held.begin(), held.end(), [](const Held& h) { return h.droppedAt < 0; });
        };
        const auto heldBefore = stillHeld();

        const std::string token = trustLoopback ? "" : "?token=" + access2.token().toStdString();
        const Reply r = request("GET /api/state" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", server.port());
        EXPECT_EQ(r.status, 200) << "trusting loopback: " << trustLoopback;
        // Answered while the held ones still hold their slots (the quietest
        // may have made room), not once their heads timed out.
        EXPECT_GE(stillHeld(), heldBefore - 1) << "trusting loopback: " << trustLoopback;

        // A head still not whole after the head timeout is dropped: every
        // held connection ends, each within the head timeout of its own start.
        EXPECT_TRUE(pumpUntil([&] { return stillHeld() == 0 && server.connectionCount() == 0; },
                              RemoteHttpServer::kHeadTimeoutMs + 10000))
            << stillHeld() << " held, " << server.connectionCount() << " in slots";
        qint64 longest = 0;
        for (const Held& h : held)
            if (h.droppedAt >= 0) longest = std::max(longest, h.droppedAt - h.connectedAt);
        EXPECT_LE(longest, RemoteHttpServer::kHeadTimeoutMs + 1500) << "trusting loopback: " << trustLoopback;
    }
}

TEST_F(RemoteServersTest, UpgradesArrivingTogetherStayUnderTheCap) {
    std::set<QWebSocket*> open, closed; // outlive the clients, which report their close
    std::vector<std::unique_ptr<QWebSocket>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<QWebSocket>());
        QWebSocket* c = clients.back().get();
        QObject::connect(c, &QWebSocket::connected, [&, c] { open.insert(c); });
        QObject::connect(c, &QWebSocket::disconnected, [&, c] { closed.insert(c); });
        QObject::connect(c, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                         [&, c] { closed.insert(c); });
    }
    for (auto& c : clients) c->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(http.port())));
    EXPECT_TRUE(pumpUntil([&] { return open.size() + closed.size() >= 40; }, 8000));
    pumpFor(100);
    std::erase_if(open, [&](QWebSocket* c) { return closed.count(c) > 0; });
    EXPECT_EQ(open.size(), static_cast<std::size_t>(RemoteHttpServer::kMaxWebSockets));
    EXPECT_LE(http.webSocketCount(), RemoteHttpServer::kMaxWebSockets);
}

// A tablet whose network drops leaves its WebSocket open on this side: the
// program hears nothing more from it. Such dead connections from the
// tablet's address must not keep its next connection out, and they end
// when they answer no ping.
TEST_F(RemoteServersTest, DeadWebSocketsOfATabletMakeRoomForItsNextOne) {
    RemoteAccess strict(bench.folder.path(), true, false); // this machine as the tablet
    RemoteHttpServer guarded(*bench.hub, strict);
    ASSERT_TRUE(guarded.listen(QHostAddress::LocalHost, 0));
    const std::string token = strict.token().toStdString();
    std::vector<std::unique_ptr<QTcpSocket>> dead; // upgraded, then never read again
    for (int i = 0; i < RemoteHttpServer::kWebSocketsPerAddress; ++i) {
        dead.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* s = dead.back().get();
        s->connectToHost(QHostAddress::LocalHost, guarded.port());
        s->write(("GET /ws?token=" + token +
                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                  "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n")
                     .c_str());
        QByteArray answer;
        ASSERT_TRUE(pumpUntil([&] { return (answer += s->readAll()).contains("\r\n\r\n"); })) << i;
        ASSERT_TRUE(answer.startsWith("HTTP/1.1 101")) << i;
    }
    QWebSocket tablet;
    std::vector<std::string> messages;
    QObject::connect(&tablet, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { messages.push_back(text.toStdString()); });
    tablet.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2").arg(guarded.port()).arg(strict.token())));
    ASSERT_TRUE(pumpUntil([&] { return !messages.empty(); }));
    EXPECT_NE(messages.front().find("\"event\":\"state\""), std::string::npos);
    EXPECT_LE(guarded.webSocketCount(), RemoteHttpServer::kWebSocketsPerAddress);
    // The pings: the dead ones stay silent, the tablet answers.
    for (int ms = 0; ms <= RemoteHttpServer::kSilenceLimitMs + RemoteHttpServer::kPingPeriodMs;
         ms += RemoteHttpServer::kPingPeriodMs) {
        bench.loop.advance(RemoteHttpServer::kPingPeriodMs);
        QElapsedTimer real; // the answers come in real time
        real.start();
        while (real.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(guarded.webSocketCount(), 1);
    EXPECT_EQ(tablet.state(), QAbstractSocket::ConnectedState);
}

namespace {

// Replies and feedback an OSC client hears on its own socket.
struct OscListener {
    QUdpSocket socket;
    std::vector<remote::OscMessage> heard;
    explicit OscListener(const char* address = "127.0.0.1", quint16 port = 0) {
        EXPECT_TRUE(socket.bind(QHostAddress(QString::fromLatin1(address)), port));
    }
    void collect() {
        while (socket.hasPendingDatagrams()) {
            const QByteArray d = socket.receiveDatagram().data();
            auto packet = remote::decodeOscPacket(reinterpret_cast<const std::uint8_t*>(d.constData()),
                                                  static_cast<std::size_t>(d.size()));
            for (auto& m : packet.messages) heard.push_back(std::move(m));
        }
    }
    int count(const std::string& address) {
        collect();
        return static_cast<int>(
            std::count_if(heard.begin(), heard.end(), [&](const auto& m) { return m.address == address; }));
    }
    void send(const std::vector<std::uint8_t>& bytes, quint16 to) {
        socket.writeDatagram(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()),
                             QHostAddress::LocalHost, to);
    }
};

std::vector<std::uint8_t> bundleOf(const std::vector<std::vector<std::uint8_t>>& elements) {
    std::vector<std::uint8_t> b = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (const auto& e : elements) {
        const auto n = static_cast<std::uint32_t>(e.size());
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(n >> shift));
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

} // namespace

TEST_F(RemoteServersTest, OscAsControlSurfacesSpeakIt) {
    lo_address target = lo_address_new("127.0.0.1", std::to_string(osc.port()).c_str());
    // A pattern naming one command, then a button's press and release.
    ASSERT_GT(lo_send(target, "/brelvana/pre*", "i", 5), 0);
    EXPECT_TRUE(pumpUntil([&] { return bench.unit1->value(Reg::ICHP) == 5u; }));
    pumpFor(500);
    ASSERT_GT(lo_send(target, "/brelvana/take", "f", 1.0f), 0);
    ASSERT_GT(lo_send(target, "/brelvana/take", "f", 0.0f), 0);
    EXPECT_TRUE(pumpUntil([&] { return bench.unit1->value(Reg::ICHM) == 5u; }, 8000));
    pumpFor(3000);
    // A fader: half way is the T-bar's middle.
    ASSERT_GT(lo_send(target, "/brelvana/tbar", "f", 0.5f), 0);
    EXPECT_TRUE(pumpUntil([&] { return bench.desk().tbar()->sliderPosition() == 128; }));
    lo_address_free(target);
}

TEST_F(RemoteServersTest, OscFeedbackGoesToThePortNamedAndSubscriptionsEnd) {
    OscListener feedback("127.0.0.1");
    // oscsend's way: every message from a new port, feedback asked for elsewhere.
    lo_address target = lo_address_new("127.0.0.1", std::to_string(osc.port()).c_str());
    ASSERT_GT(lo_send(target, "/brelvana/subscribe", "i", static_cast<int>(feedback.socket.localPort())), 0);
    ASSERT_TRUE(pumpUntil([&] { return osc.subscriberCount() == 1; }));
    ASSERT_GT(lo_send(target, "/brelvana/preview", "i", 7), 0);
    EXPECT_TRUE(pumpUntil([&] { return feedback.count("/brelvana/unit/1/preview") > 0; }));
    ASSERT_GT(lo_send(target, "/brelvana/state", ""), 0);
    EXPECT_TRUE(pumpUntil([&] { return feedback.count("/brelvana/player/playing") > 0; }));
    lo_address_free(target);

    // Throw-away subscriptions fill the slots, a few an address ...
    std::vector<std::unique_ptr<OscListener>> throwaway;
    for (int i = 0; i < RemoteOscServer::kMaxSubscribers; ++i) {
        const std::string from = "127.0.0." + std::to_string(2 + i / RemoteOscServer::kSubscribersPerAddress);
        throwaway.push_back(std::make_unique<OscListener>(from.c_str()));
        throwaway.back()->send(remote::encodeOscMessage("/brelvana/subscribe", {}), osc.port());
    }
    OscListener controller("127.0.0.9");
    controller.send(remote::encodeOscMessage("/brelvana/subscribe", {}), osc.port());
    ASSERT_TRUE(pumpUntil([&] { return controller.count("/brelvana/reply") == 1; }));
    EXPECT_EQ(controller.heard.back().args.at(1).integer, 409);
    // ... and free them when a minute passes without renewal.
    bench.loop.advance(remote::OscSubscriptions::kLifetimeMs);
    controller.send(remote::encodeOscMessage("/brelvana/subscribe", {}), osc.port());
    ASSERT_TRUE(pumpUntil([&] { return controller.count("/brelvana/reply") == 2; }));
    EXPECT_EQ(controller.heard.back().args.at(1).integer, 200);
    EXPECT_EQ(osc.subscriberCount(), 1);
}

TEST_F(RemoteServersTest, ADatagramIsAnsweredOnceAndTheStateOnlyToSubscribers) {
    OscListener client;
    std::vector<std::vector<std::uint8_t>> unknown(100, remote::encodeOscMessage("/brelvana/unknown", {}));
    unknown.push_back(remote::encodeOscMessage("/brelvana/preview", {remote::OscArg{'i', 2, 0, {}}}));
    client.send(bundleOf(unknown), osc.port());
    client.send(remote::encodeOscMessage("/brelvana/state", {}), osc.port());
    client.send(remote::encodeOscMessage("/brelvana/reply", {}), osc.port()); // never answered
    client.send(remote::encodeOscMessage("/brelvana/{cut,take}", {}), osc.port());
    ASSERT_TRUE(pumpUntil([&] { return client.count("/brelvana/reply") >= 3; }));
    pumpFor(200);
    ASSERT_EQ(client.count("/brelvana/reply"), 3);
    EXPECT_EQ(client.heard.size(), 3u);                 // not one state value
    EXPECT_EQ(client.heard[0].args.at(1).integer, 404); // the bundle's first refusal
    EXPECT_EQ(client.heard[1].args.at(0).text, "state");
    EXPECT_EQ(client.heard[1].args.at(1).integer, 409);
    EXPECT_EQ(bench.unit1->value(Reg::ICHP), 2u); // the bundle's command still ran
}

TEST_F(RemoteServersTest, WithAnOscTokenMessagesWithoutItAreDroppedUnanswered) {
    QFile settings(bench.folder.filePath(RemoteAccess::kSettingsFileName));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("OSC_ALLOW=127.0.0.1\nOSC_TOKEN=s3cret\n");
    settings.close();
    RemoteAccess strict(bench.folder.path(), true, false);
    RemoteOscServer guarded(*bench.hub, strict);
    ASSERT_TRUE(guarded.listen(QHostAddress::LocalHost, 0));
    OscListener client;
    using remote::OscArg;
    client.send(remote::encodeOscMessage("/brelvana/preview", {OscArg{'i', 8, 0, {}}}), guarded.port());
    client.send(remote::encodeOscMessage("/brelvana/preview", {OscArg{'i', 8, 0, {}}, OscArg{'s', 0, 0, "guess"}}),
                guarded.port());
    client.send(remote::encodeOscMessage("/brelvana/preview", {OscArg{'i', 9, 0, {}}, OscArg{'s', 0, 0, "s3cret"}}),
                guarded.port());
    ASSERT_TRUE(pumpUntil([&] { return client.count("/brelvana/reply") == 1; }));
    EXPECT_EQ(client.heard[0].args.at(1).integer, 200);
    EXPECT_TRUE(pumpUntil([&] { return bench.unit1->value(Reg::ICHP) == 9u; }));
    EXPECT_EQ(guarded.dropped(), 2);
}

// The operator's own hold on remote control, through the servers the window
// opens: switched off, while a box waits, and the ledger's account.
TEST_F(RemoteServersTest, TheOperatorKeepsHoldOfRemoteControl) {
    QMenu menu;
    RemoteControl control(bench.loop, *bench.window, bench.folder.path(), RemoteListen{QHostAddress::LocalHost, 0},
                          &menu);
    ASSERT_TRUE(control.start().isEmpty());
    auto post = [&](const std::string& command) {
        return request("POST /api/" + command +
                           " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                           "Content-Length: 11\r\n\r\n{\"input\":5}",
                       control.httpPort());
    };
    QAction* enabled = menu.findChild<QAction*>(QStringLiteral("RemoteEnabledAction"));
    ASSERT_TRUE(enabled);
    // The panel hears it at once, not only at its next press.
    QWebSocket panel;
    std::string heard;
    QObject::connect(&panel, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { heard += text.toStdString(); });
    panel.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(control.httpPort())));
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
    enabled->trigger(); // off
    EXPECT_TRUE(pumpUntil([&] { return heard.find(R"({"path":"enabled","value":false})") != std::string::npos; }));
    const Reply off = post("preview");
    EXPECT_EQ(off.status, 503);
    EXPECT_NE(off.body.find("switched off"), std::string::npos);
    enabled->trigger(); // on again
    {
        QDialog question(bench.window.get());
        question.setModal(true);
        question.show();
        EXPECT_EQ(post("preview").status, 409);
    }
    pumpFor(10);
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
    EXPECT_EQ(post("preview").status, 200);
    std::vector<std::string> notes;
    for (const LedgerLine& line : bench.window->commandLedger().lines())
        if (line.way == LedgerLine::Way::Note) notes.push_back(line.text);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "remote HTTP 127.0.0.1: preview input 5 -> 409 the operator is answering a question",
                         "remote HTTP 127.0.0.1: preview input 5 -> 200 ok"}));
}

} // namespace
} // namespace brv
