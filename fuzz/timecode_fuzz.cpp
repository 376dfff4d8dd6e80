// What timecode senders put on the network and the MIDI line, and the WAV
// files of rehearsals: Art-Net timecode datagrams, MIDI byte streams and WAV
// bytes. Byte 0 chooses the reader; the rest is the input. Nothing may
// crash; an Art-Net packet read is a valid address at its rate and writes
// back to the same packet; every MIDI sample is a valid position within the
// day and four frames; a WAV file never gives more samples than its bytes
// hold, each from -1 to 1.
#include "timecode/artnet_timecode.h"
#include "timecode/mtc_reader.h"
#include "timecode/wav_audio.h"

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
    switch (data[0] % 3) {
    case 0: {
        const auto read = readArtNetTimecode(input, length);
        if (!read) return 0;
        check(isValid(read->time, read->rate), "an address that does not exist at its rate");
        const auto again = artNetTimecodePacket(read->time, read->rate);
        check(std::equal(again.begin() + 14, again.end(), input + 14), "a packet that does not write back");
        break;
    }
    case 1: {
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
        break;
    }
    default: {
        const auto wav = readWav(std::string_view(reinterpret_cast<const char*>(input), length));
        if (!wav) break;
        check(wav->samples.size() * 2 <= length, "more samples than the file holds");
        for (float v : wav->samples) check(v >= -1.0f && v <= 1.0f, "a sample out of range");
    }
    }
    return 0;
}
