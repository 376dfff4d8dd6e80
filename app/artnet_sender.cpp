#include "app/artnet_sender.h"

#include "timecode/artnet_timecode.h"

namespace brv {

void TArtNetSender::send(const tc::Timecode& t, tc::FrameRate rate) {
    const auto packet = tc::artNetTimecodePacket(t, rate);
    socket_.writeDatagram(reinterpret_cast<const char*>(packet.data()), static_cast<qint64>(packet.size()), to_, port_);
}

} // namespace brv
