#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brv::tc {

// Mono audio read from a WAV file: the first channel of 16-bit or 24-bit
// PCM or 32-bit float samples, from -1 to 1.
struct WavAudio {
    double sampleRate = 0;
    std::vector<float> samples;
};

// The largest WAV file read (about 20 minutes of 16-bit stereo at 48 kHz).
constexpr std::size_t kMaxWavBytes = 256u << 20;

// Reads the bytes of a WAV file; nothing for anything else (a chunk that
// claims more than the file holds, an unknown sample format, no data).
std::optional<WavAudio> readWav(std::string_view bytes);
// Reads a WAV file; the text of what went wrong otherwise.
std::optional<WavAudio> loadWavFile(const std::string& path, std::string& error);
// A 16-bit mono PCM WAV file of these samples (tests and generators).
std::string wavBytes(const std::vector<float>& samples, int sampleRate);

} // namespace brv::tc
