/*
 * Lets a second program start reach the first through a local socket and have its window raised.
 * Both sides derive the same name from socketName; the constructor listens on it, and askToRaise
 * connects, sends kRequest and waits for kAnswer. The server side works by signals in the event
 * loop, whereas the asking side blocks, with one time budget for all its steps.
 */
#include "app/window_raiser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

namespace brv {

namespace {

const QByteArray kRequest = QByteArrayLiteral("raise\n");
const QByteArray kAnswer = QByteArrayLiteral("raised\n");
constexpr int kRequestTimeoutMs = 1000;

} // namespace

QString TWindowRaiser::socketName(const QString& folder) {
    struct stat st {};
    // stat follows links, so different paths to one folder give the same name: device 2049 and
    // inode 255 make "brelvana-801-ff".
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return {};
    return QStringLiteral("brelvana-%1-%2")
        .arg(static_cast<qulonglong>(st.st_dev), 0, 16)
        .arg(static_cast<qulonglong>(st.st_ino), 0, 16);
}

TWindowRaiser::TWindowRaiser(const QString& folder, std::function<void()> raise, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), raise_(std::move(raise)) {
    const QString name = socketName(folder);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    server_->setMaxPendingConnections(4);
    // When there is no name or listening fails, the object stays usable but idle, and listening()
    // tells the caller.
    if (name.isEmpty() || !server_->listen(name)) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(this);
            socket->setReadBufferSize(64);
            // A client that says nothing useful is dropped after a while.
            QTimer::singleShot(kRequestTimeoutMs, socket, &QLocalSocket::disconnectFromServer);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // A request may arrive in pieces: after "rai" this waits for the next readyRead
                // until all 6 bytes are there.
                if (socket->bytesAvailable() < kRequest.size()) return;
                if (socket->read(kRequest.size()) == kRequest) {
                    // The answer is written after raise_ has returned, so the asker hears "raised"
                    // only once it has run.
                    raise_();
                    socket->write(kAnswer);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

TWindowRaiser::~TWindowRaiser() = default;

bool TWindowRaiser::listening() const { return server_->isListening(); }

bool TWindowRaiser::askToRaise(const QString& folder, int timeoutMs) {
    const QString name = socketName(folder);
    if (name.isEmpty()) return false;
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kRequest);
    // At least 1 ms is passed, since a negative timeout would make Qt wait without limit.
    if (!socket.waitForBytesWritten(std::max<int>(1, timeoutMs - static_cast<int>(clock.elapsed())))) return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        // What earlier steps used is gone: if 200 of 500 ms have passed, 300 remain for the
        // answer.
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left)) break;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    // An answer cut short by the timeout or a disconnect does not match and counts as no.
    return answer == kAnswer;
}

} // namespace brv
