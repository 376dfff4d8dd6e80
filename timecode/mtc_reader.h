#pragma once

#include "timecode/timecode_sample.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace brv::tc {

// Reads MIDI timecode from a MIDI byte stream: quarter-frame messages (F1 nn)
// and the full-frame message (F0 7F dev 01 01 hr mn sc fr F7). Eight quarter
// frames in order, pieces 0 to 7, carry one address over two frames: the
// address is the frame on which piece 0 was sent. Once a whole set has come
// in, every further quarter frame is a sample a quarter frame later. A piece
// out of order (a dropout, the desk running backwards) drops the count until
// the next whole set. A full-frame message is a parked sample and starts the
// count again. Other MIDI messages, running status and real-time bytes pass;
// an exclusive message is read up to kMaxExclusive bytes, the rest ignored.
class MtcReader {
public:
    static constexpr int kMaxExclusive = 16;

    std::function<void(const TimecodeSample&)> OnSample;

    void feed(const std::uint8_t* bytes, std::size_t size);
    void reset();

private:
    // Quarter frames: the pieces of the set being read and what is known.
    std::array<std::uint8_t, 8> pieces_{};
    int expected_ = 0;                      // the piece that may come next
    bool assembling_ = false;               // a set begun with piece 0 is being read, in order
    std::optional<std::int64_t> baseFrame_; // the frame of the last whole set's piece 0
    FrameRate rate_ = FrameRate::Fps25;
    int sinceBase_ = 0; // quarter frames since that piece 0
    // Parsing.
    std::uint8_t status_ = 0;
    std::array<std::uint8_t, kMaxExclusive> exclusive_{};
    int exclusiveLength_ = 0;
    bool inExclusive_ = false;

    void quarterFrame(std::uint8_t data);
    void endOfExclusive();
    void report(std::int64_t frame, int quarters, bool parked);
};

} // namespace brv::tc
