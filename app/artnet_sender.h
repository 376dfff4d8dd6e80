#pragma once

#include "timecode/timecode.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace brv {

// Sends Art-Net timecode packets to one address (the show network's
// broadcast address or a node; loopback by default).
class TArtNetSender {
public:
    TArtNetSender(const QHostAddress& to, quint16 port) : to_(to), port_(port) {}
    void send(const tc::Timecode& t, tc::FrameRate rate);

private:
    QUdpSocket socket_;
    QHostAddress to_;
    quint16 port_;
};

} // namespace brv
