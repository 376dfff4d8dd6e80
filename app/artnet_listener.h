#pragma once

#include <QHostAddress>
#include <QString>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brv {

// Listens for Art-Net datagrams on one address (loopback unless the
// operator chooses another) and hands each over with the moment it was
// read, in microseconds on the monotonic clock. At most kSlice datagrams a
// turn of the event loop; each is read into a buffer one byte longer than
// any Art-Net packet, so a longer one is cut and then refused by the reader.
class TArtNetListener {
public:
    static constexpr int kSlice = 64;

    // False with the reason when the address cannot be bound.
    bool open(const QHostAddress& address, quint16 port, QString& error);
    void close() { socket_.close(); }

    std::function<void(const std::uint8_t* data, std::size_t size, std::int64_t atUs)> OnDatagram;

private:
    QUdpSocket socket_;
    bool connected_ = false;
    void readSlice();
};

} // namespace brv
