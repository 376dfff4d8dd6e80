#include "app/artnet_listener.h"

#include "timecode/artnet_timecode.h"

#include <QTimer>

#include <array>
#include <chrono>

namespace brv {

bool TArtNetListener::open(const QHostAddress& address, quint16 port, QString& error) {
    socket_.close();
    if (!socket_.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        error = QStringLiteral("cannot listen for Art-Net on %1:%2: %3")
                    .arg(address.toString())
                    .arg(port)
                    .arg(socket_.errorString());
        return false;
    }
    if (!connected_) QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] { readSlice(); });
    connected_ = true;
    return true;
}

void TArtNetListener::readSlice() {
    std::array<char, tc::kArtNetMaxSize + 1> buffer;
    for (int i = 0; i < kSlice && socket_.hasPendingDatagrams(); ++i) {
        const qint64 n = socket_.readDatagram(buffer.data(), static_cast<qint64>(buffer.size()));
        using namespace std::chrono;
        const auto at = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
        if (n < 0 || !OnDatagram) continue;
        OnDatagram(reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<std::size_t>(n), at);
    }
    // What is left waits for the next turn, so a flood cannot starve the show.
    if (socket_.hasPendingDatagrams()) QTimer::singleShot(0, &socket_, [this] { readSlice(); });
}

} // namespace brv
