// What timecode senders put on the network and the MIDI line: Art-Net
// timecode datagrams and MIDI byte streams. Byte 0 chooses the reader; the
// rest is the input. Nothing may crash; an Art-Net packet read is a valid
// address at its rate and writes back to the same packet; every MIDI sample
// is a valid position within the day and four frames.
#include "timecode/artnet_timecode.h"
#include "timecode/mtc_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace brv::tc;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "timecode_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* input = data + 1;
    const std::size_t length = size - 1;
    if (data[0] % 2 == 0) {
        const auto read = readArtNetTimecode(input, length);
        if (!read) return 0;
        check(isValid(read->time, read->rate), "an address that does not exist at its rate");
        const auto again = artNetTimecodePacket(read->time, read->rate);
        check(std::equal(again.begin() + 14, again.end(), input + 14), "a packet that does not write back");
    } else {
        MtcReader reader;
        std::size_t samples = 0;
        reader.OnSample = [&](const TimecodeSample& s) {
            ++samples;
            check(s.positionUs >= 0 && s.positionUs < kDayUs + 4 * static_cast<std::int64_t>(frameLengthUs(s.rate)),
                  "a position outside the day");
        };
        // Whole, then in pieces of the length byte 0 gives.
        reader.feed(input, length);
        const std::size_t step = std::max<std::size_t>(1, data[0] >> 4);
        for (std::size_t i = 0; i < length; i += step) reader.feed(input + i, std::min(step, length - i));
        check(samples <= length, "more samples than quarter frames and full frames");
    }
    return 0;
}
