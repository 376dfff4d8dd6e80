/*
 * Packs an address and its rate into MIDI timecode bytes; the address is not checked.
 */
#include "timecode/mtc_writer.h"

namespace brv::tc {

namespace {

int rateBits(FrameRate rate) {
    switch (rate) {
    case FrameRate::Fps24: return 0;
    case FrameRate::Fps25: return 1;
    case FrameRate::Fps2997Drop: return 2;
    case FrameRate::Fps30: break;
    }
    return 3;
}

} // namespace

std::array<std::uint8_t, 2> mtcQuarterFrame(const Timecode& t, FrameRate rate, int piece) {
    // A running count will do as well: piece 8 is piece 0 again.
    piece &= 7;
    // Each field fills two pieces, low nibble first, with the rate above the hours: 21 at Fps25 is
    // 0x35, sent as 0x65 for piece 6 and 0x73 for piece 7.
    const int fields[4] = {t.frames, t.seconds, t.minutes, t.hours | (rateBits(rate) << 5)};
    const int field = fields[piece / 2];
    const int nibble = piece % 2 == 0 ? field & 0x0F : (field >> 4) & 0x0F;
    return {0xF1, static_cast<std::uint8_t>((piece << 4) | nibble)};
}

std::array<std::uint8_t, 10> mtcFullFrame(const Timecode& t, FrameRate rate) {
    return {0xF0,
            0x7F,
            0x7F,
            0x01,
            0x01,
            static_cast<std::uint8_t>(t.hours | (rateBits(rate) << 5)),
            static_cast<std::uint8_t>(t.minutes),
            static_cast<std::uint8_t>(t.seconds),
            static_cast<std::uint8_t>(t.frames),
            0xF7};
}

} // namespace brv::tc
