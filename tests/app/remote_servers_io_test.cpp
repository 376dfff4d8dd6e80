// The remote servers on loopback against the real window on emulated units:
// HTTP commands and errors, the WebSocket's pushed changes, OSC commands,
// replies and feedback, and hostile input that must change nothing.
#include "app/remote_access.h"
#include "app/remote_http_server.h"
#include "app/remote_osc_server.h"
#include "remote/json.h"
#include "remote/osc_packet.h"
#include "tests/gui_support/remote_bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <lo/lo.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace brv {
namespace {

using remote::Json;

// A status of 0 means that no status line came back, for example because the wait ran out.
struct Reply {
    int status = 0;
    std::string head;
    std::string body;
};

class RemoteServersTest : public ::testing::Test {
protected:
    test::RemoteBench bench;
    // With false the access is for loopback only, so the requests of this fixture need no token.
    // The servers keep to this object and to the bench's hub, so they are declared after both and
    // destroyed before them.
    RemoteAccess access{bench.folder.path(), false};
    RemoteHttpServer http{*bench.hub, access};
    RemoteOscServer osc{*bench.hub, access};

    void SetUp() override {
        // Port 0 lets the system choose a free port, which port() then reports, so parallel runs
        // do not collide. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(http.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(osc.listen(QHostAddress::LocalHost, 0));
    }

    // Runs the sockets in real time and the units in virtual time (1 ms per
    // turn) until done() or a real-time limit.
    bool pumpUntil(const std::function<bool()>& done, int limitMs = 3000) {
        QElapsedTimer clock;
        clock.start();
        // done() is asked before each turn, so a condition that already holds costs no time. It
        // runs once per turn and may therefore collect incoming data as a side effect, as several
        // callers do.
        while (!done()) {
            if (clock.elapsed() > limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            bench.loop.advance(1);
        }
        return true;
    }
    // The count is exact in virtual time, while the real time it takes depends on the pending
    // socket events. Use it to let the units settle, and pumpUntil() to wait for an answer.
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
        // For "NONSENSE\r\n\r\n" the first line break is at 8: ten characters are kept, the Host
        // header follows, and the remaining line break still ends the headers.
        const std::size_t line = bytes.find("\r\n");
        return line == std::string::npos ? bytes : bytes.substr(0, line + 2) + host() + bytes.substr(line + 2);
    }

    Reply request(const std::string& bytes, quint16 port = 0) {
        QTcpSocket socket;
        // The connection may not be up yet when the bytes are written; the socket buffers them and
        // sends them while pumpUntil() runs the event loop.
        socket.connectToHost(QHostAddress::LocalHost, port ? port : http.port());
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        QByteArray answer;
        pumpUntil([&] {
            answer += socket.readAll();
            // The answer is complete when the server closes the connection. If it stayed open, the
            // wait would end at its limit with whatever had arrived.
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        answer += socket.readAll();
        Reply r;
        // In "HTTP/1.1 404 Not Found" the first space is at 8, so the three characters from 9 on
        // are the status.
        const int space = answer.indexOf(' ');
        if (space > 0) r.status = answer.mid(space + 1, 3).toInt();
        // The empty line belongs to neither part: the head ends before its four characters and the
        // body starts after them.
        const int bodyAt = answer.indexOf("\r\n\r\n");
        if (bodyAt > 0) r.head = answer.left(bodyAt).toStdString();
        if (bodyAt > 0) r.body = answer.mid(bodyAt + 4).toStdString();
        return r;
    }
    // A command as the panel sends it.
    Reply post(const std::string& path, const std::string& body) {
        // The length is taken from the body, so a command without arguments is sent with
        // Content-Length 0 and not without a length.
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
    // The units settle on the new preview first; a take sent at once would be held back until they
    // had.
    pumpFor(500);
    EXPECT_EQ(bench.unit1->value(Reg::ICHP), 3u);
    EXPECT_EQ(post("/api/take", "").status, 200);
    pumpFor(5000);
    // The status only says that the command was accepted. The registers of both emulated units
    // show that it was carried out.
    EXPECT_EQ(bench.unit1->value(Reg::ICHM), 3u);
    EXPECT_EQ(bench.unit2->value(Reg::ICHM), 3u);
}

TEST_F(RemoteServersTest, HttpPlaysAShow) {
    bench.addShows();
    EXPECT_EQ(post("/api/load", R"({"entry":1})").status, 200);
    EXPECT_EQ(post("/api/play", "").status, 200);
    // Reaching input 3 on the preview proves that the show runs, which the 200 for play alone
    // would not.
    EXPECT_TRUE(pumpUntil([&] { return bench.unit1->value(Reg::ICHP) == 3u; }));
    EXPECT_EQ(post("/api/stop", "").status, 200);
}

TEST_F(RemoteServersTest, HttpErrorsSayWhatIsWrongAndChangeNothing) {
    struct Case {
        std::string bytes;
        int status;
    };
    // The lengths match the bodies, 7 bytes for {input: and 12 for {"input":99}, so the first
    // fails as JSON and the second only by its value. An unknown path gives 404, a known one with
    // the wrong method 405.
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
        // Errors are JSON too, even for a request line that cannot be parsed, so a client can
        // always show the text under "error".
        const auto doc = remote::parseJson(r.body);
        ASSERT_TRUE(doc) << c.bytes;
        EXPECT_FALSE(doc->find("error")->asString().empty()) << c.bytes;
    }
    // The units cannot take it now: no unit on the surface.
    bench.window->selectionPanel()->box(1)->click();
    bench.window->selectionPanel()->box(2)->click();
    pumpFor(10);
    // Deselecting a unit sends something itself. It is let out and cleared first, so that the wire
    // below shows only what the refused take did.
    bench.ports.sent.clear();
    EXPECT_EQ(post("/api/take", "").status, 409);
    pumpFor(10);
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
}

TEST_F(RemoteServersTest, AHugeBodyIsRefusedBeforeItIsRead) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, http.port());
    // Ten MiB are announced but only one is sent, so a server that waited for the whole body would
    // never answer and the wait would time out.
    socket.write("POST /api/preview HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n");
    socket.write(QByteArray(1024 * 1024, '{'));
    QByteArray answer;
    ASSERT_TRUE(pumpUntil([&] {
        answer += socket.readAll();
        // Only the end of the headers is awaited; the status line is all that is checked, and the
        // connection need not close for it.
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413"));
    pumpFor(5);
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
}

TEST_F(RemoteServersTest, WithoutTheTokenARequestIsRefusedAndChangesNothing) {
    // This machine treated as any other, listening wider: the token is needed.
    RemoteAccess strict(bench.folder.path(), true, false);
    // A second server on the same hub with its own port: a command it let through would show on
    // the same wire as one from the fixture's server.
    RemoteHttpServer guarded(*bench.hub, strict);
    ASSERT_TRUE(guarded.listen(QHostAddress::LocalHost, 0));
    // auth is either empty or a whole header line with its line break, since it is put straight
    // between the other headers.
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
        // The status is read from its fixed place after "HTTP/1.1 ". With no answer at all it
        // becomes 0 and matches no expectation.
        return (answer + socket.readAll()).mid(9, 3).toInt();
    };
    EXPECT_EQ(send(""), 401);
    EXPECT_EQ(send("Authorization: Bearer 0123\r\n"), 401);
    pumpFor(10);
    // Checked before the valid request, because that one does send its preview.
    EXPECT_EQ(bench.wire(), "COM5: COM6:");
    EXPECT_EQ(send("Authorization: Bearer " + strict.token().toStdString() + "\r\n"), 200);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(bench.folder.filePath(RemoteAccess::kTokenFileName)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RemoteServersTest, TheWebSocketPushesTheTallyChangeOfATake) {
    QWebSocket client;
    std::vector<std::string> messages;
    QObject::connect(&client, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { messages.push_back(text.toStdString()); });
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(http.port())));
    // The full state comes unasked as the first message; the single changes follow it.
    ASSERT_TRUE(pumpUntil([&] { return !messages.empty(); }));
    EXPECT_NE(messages.front().find("\"event\":\"state\""), std::string::npos);
    EXPECT_EQ(http.webSocketCount(), 1);

    post("/api/preview", R"({"input":3})");
    pumpFor(500);
    post("/api/take", "");
    // Searches everything received so far, so the changes may come in any order and between
    // others.
    auto heard = [&](const std::string& what) {
        for (const std::string& m : messages)
            if (m.find(what) != std::string::npos) return true;
        return false;
    };
    // The take puts input 3 on the air and input 1 off it, and both tallies must be told. The
    // limit is longer than usual because the transition has to run through virtual time turn by
    // turn.
    EXPECT_TRUE(pumpUntil([&] {
        return heard(R"({"path":"unit/1/tally/3","value":true})") &&
               heard(R"({"path":"unit/1/tally/1","value":false})");
    }, 8000));
    client.close();
    EXPECT_TRUE(pumpUntil([&] { return http.webSocketCount() == 0; }));
    // The closed socket must also leave the hub, which would otherwise go on calling a listener
    // whose client is gone.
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
    // Drains all waiting datagrams, and takes each message of a packet, since an OSC bundle can
    // carry several.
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
    // A reply carries the command's name, the status and a third argument that is not checked
    // here.
    auto replied = [&](const std::string& command, int status) {
        for (const auto& m : heard)
            if (m.address == "/brelvana/reply" && m.args.size() == 3 && m.args[0].text == command &&
                m.args[1].integer == status)
                return true;
        return false;
    };

    sendOsc("/brelvana/subscribe", {});
    sendOsc("/brelvana/preview", {remote::OscArg{'i', 4, 0, {}}});
    // A well-formed OSC message whose argument has the wrong type: it is answered with 400 and not
    // dropped.
    sendOsc("/brelvana/preview", {remote::OscArg{'s', 0, 0, "two"}});
    sendOsc("/brelvana/launch", {});
    // The unknown command was sent last. Datagrams from one socket arrive in order on loopback, so
    // its reply means that the earlier ones have been answered too.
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
    // liblo sends from a socket of its own, so the client hears the tally only because it
    // subscribed.
    ASSERT_GT(lo_send(target, "/brelvana/take", ""), 0);
    lo_address_free(target);
    EXPECT_TRUE(pumpUntil([&] {
        collect();
        return has("/brelvana/unit/2/tally/4", 1);
    }, 8000));
    // The feedback agrees with the unit itself: input 4 is on its main output.
    EXPECT_EQ(bench.unit2->value(Reg::ICHM), 4u);
}

TEST_F(RemoteServersTest, AFloodOfBadPacketsIsDroppedAndACommandStillGetsThrough) {
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    // No OSC packet can begin with x. The other message is well formed but names no command, so
    // both kinds of useless packet are covered.
    const QByteArray junk(512, 'x');
    const auto unknown = remote::encodeOscMessage("/brelvana/unknown", {});
    for (int burst = 0; burst < 40; ++burst) {
        for (int i = 0; i < 50; ++i) {
            client.writeDatagram(junk, QHostAddress::LocalHost, osc.port());
            client.writeDatagram(reinterpret_cast<const char*>(unknown.data()), static_cast<qint64>(unknown.size()),
                                 QHostAddress::LocalHost, osc.port());
        }
        // One turn after every 100 packets lets the server read its socket before the system's
        // buffer overflows.
        pumpFor(1);
    }
    // 4000 packets are sent in all. The bar is far lower because UDP may lose some before the
    // server sees them.
    EXPECT_TRUE(pumpUntil([&] { return osc.dropped() >= 500; }));
    // The flood has spent its sender's share; a controller elsewhere is heard.
    QUdpSocket controller;
    // Another loopback address makes this a different sender to the server, though it runs on the
    // same machine.
    ASSERT_TRUE(controller.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    const auto preview = remote::encodeOscMessage("/brelvana/preview", {remote::OscArg{'i', 6, 0, {}}});
    controller.writeDatagram(reinterpret_cast<const char*>(preview.data()), static_cast<qint64>(preview.size()),
                             QHostAddress::LocalHost, osc.port());
    EXPECT_TRUE(pumpUntil([&] { return bench.unit1->value(Reg::ICHP) == 6u; }));
    // Just one preview per unit: nothing from the flood reached the wire.
    EXPECT_EQ(bench.wire(), "COM5:6c COM6:6c");
}

} // namespace
} // namespace brv
