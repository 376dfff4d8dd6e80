/*
 * Converts between WAV bytes and mono float samples. Reading walks the chunks of the file,
 * remembers the format fields and the sample data, and decodes only after the walk, so the two
 * chunks may come in either order. Loading from disk wraps that reader and turns both a refusal
 * and a file error into text. Writing produces a fixed 44-byte header followed by 16-bit samples,
 * which the reader accepts at the rates it allows.
 */
#include "timecode/wav_audio.h"

#include "model/line_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brv::tc {

namespace {

std::uint32_t le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // The top byte is widened to unsigned first: as an int, a value of 128 or more shifted by 24
    // would run into the sign bit.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
}
std::uint16_t le16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

} // namespace

std::optional<WavAudio> readWav(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::string_view data;
    // A chunk header takes 8 bytes (id and size); fewer left over at the end are ignored.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = le32(bytes.data() + at + 4);
        at += 8;
        // Compared with what is left rather than by adding size to at, so a huge size cannot wrap
        // the sum.
        if (size > bytes.size() - at) return std::nullopt;
        const std::string_view body = bytes.substr(at, size);
        if (id == "fmt ") {
            if (size < 16) return std::nullopt;
            format = le16(body.data());
            channels = le16(body.data() + 2);
            rate = le32(body.data() + 4);
            bits = le16(body.data() + 14);
            // The extensible format keeps the actual sample format in the first two bytes of its
            // subformat field, at offset 24.
            if (format == kExtensible && size >= 26) format = le16(body.data() + 24);
        } else if (id == "data") {
            data = body;
        }
        at += size + (size & 1); // chunks are padded to an even size
    }
    const bool known = (format == kPcm && (bits == 16 || bits == 24)) || (format == kFloat && bits == 32);
    if (!known || channels == 0 || rate < 8000 || rate > 384000 || data.empty()) return std::nullopt;
    // One sample for every channel: 24-bit stereo gives 2 * 3 = 6 bytes.
    const std::size_t frameBytes = std::size_t{channels} * (bits / 8);
    WavAudio out;
    out.sampleRate = rate;
    out.samples.reserve(data.size() / frameBytes);
    // Steps by whole frames but decodes only the start of each, which is the first channel; an
    // incomplete frame at the end is dropped.
    for (std::size_t at = 0; at + frameBytes <= data.size(); at += frameBytes) {
        const char* p = data.data() + at;
        float v = 0;
        if (format == kFloat) {
            std::uint32_t raw = le32(p);
            std::memcpy(&v, &raw, sizeof v);
            // Must come before the clamp, which would let a NaN through.
            if (!std::isfinite(v)) v = 0;
            v = std::clamp(v, -1.0f, 1.0f);
        } else if (bits == 16) {
            v = static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
        } else {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            std::int32_t s = u[0] | (u[1] << 8) | (u[2] << 16);
            // Extends the sign of the 24-bit value: 0xFFFFFF is 16777215, less 16777216 gives -1.
            if (s & 0x800000) s -= 0x1000000;
            v = static_cast<float>(s) / 8388608.0f;
        }
        out.samples.push_back(v);
    }
    return out;
}

std::optional<WavAudio> loadWavFile(const std::string& path, std::string& error) {
    try {
        const auto bytes = loadFileBytes(path, kMaxWavBytes);
        if (!bytes) {
            error = path + ": longer than a WAV file of timecode can be";
            return std::nullopt;
        }
        auto audio = readWav(*bytes);
        // The reader gives no reason, so every refusal gets this one text, damaged chunks
        // included.
        if (!audio) error = path + ": not a WAV file of 16-bit, 24-bit or float samples";
        return audio;
    } catch (const EFileError& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::string wavBytes(const std::vector<float>& samples, int sampleRate) {
    std::string out = "RIFF";
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then two bytes a sample.
    put32(out, static_cast<std::uint32_t>(36 + 2 * samples.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, kPcm);
    put16(out, 1);
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<std::uint32_t>(2 * samples.size()));
    // Scaling by 32767 keeps 1.0 within 16 bits; -1.0 becomes -32767, so a round trip through
    // readWav, which divides by 32768, comes back slightly smaller.
    for (float v : samples)
        put16(out, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

} // namespace brv::tc
