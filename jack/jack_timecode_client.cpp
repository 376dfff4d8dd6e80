#include "jack/jack_timecode_client.h"

#include "timecode/mtc_writer.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace brv::jack {

namespace {

// A record in a ring: its header, then `size` bytes of MIDI or of floats.
struct Header {
    std::uint32_t size;
    std::int64_t atUs;
};

constexpr std::size_t kMidiRingBytes = 64 * 1024;
constexpr std::size_t kAudioRingBytes = 1 << 20; // over 5 s of 48 kHz audio
constexpr std::size_t kMaxMidiEvent = 256;

bool put(jack_ringbuffer_t* ring, std::int64_t atUs, const void* data, std::size_t size) {
    if (jack_ringbuffer_write_space(ring) < sizeof(Header) + size) return false;
    const Header h{static_cast<std::uint32_t>(size), atUs};
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&h), sizeof h);
    jack_ringbuffer_write(ring, static_cast<const char*>(data), size);
    return true;
}

} // namespace

JackTimecodeClient::JackTimecodeClient(EventLoop& loop)
    : loop_(loop), drain_(loop.createTimer([this] { drainRings(); })) {
    drain_->setInterval(kDrainMs);
}

JackTimecodeClient::~JackTimecodeClient() { close(); }

bool JackTimecodeClient::open(const std::string& name, Ports ports, std::string& error) {
    close();
    // A server busy with another client, or on a loaded machine, can refuse
    // a join once; it is asked again for up to a second.
    for (int attempt = 0; attempt < 5 && !client_; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        jack_status_t status{};
        client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    }
    if (!client_) {
        error = "cannot join the JACK server (is it running?)";
        return false;
    }
    sampleRate_ = jack_get_sample_rate(client_);
    {
        using namespace std::chrono;
        const auto steady = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
        jackToSteadyUs_ = steady - static_cast<std::int64_t>(jack_get_time());
    }
    midiRing_ = jack_ringbuffer_create(kMidiRingBytes);
    audioRing_ = jack_ringbuffer_create(kAudioRingBytes);
    const auto reg = [this](const char* port, const char* type, unsigned long flags) {
        return jack_port_register(client_, port, type, flags, 0);
    };
    if (ports.midiIn) midiIn_ = reg(kMidiIn, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    if (ports.audioIn) audioIn_ = reg(kAudioIn, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
    if (ports.midiOut) midiOut_ = reg(kMidiOut, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if ((ports.midiIn && !midiIn_) || (ports.audioIn && !audioIn_) || (ports.midiOut && !midiOut_) || !midiRing_ ||
        !audioRing_) {
        error = "cannot make the JACK ports";
        close();
        return false;
    }
    jack_set_process_callback(client_, &JackTimecodeClient::process, this);
    jack_on_shutdown(client_, &JackTimecodeClient::shutdown, this);
    gone_ = false;
    if (jack_activate(client_) != 0) {
        error = "the JACK server refused to start the client";
        close();
        return false;
    }
    drain_->setEnabled(true);
    return true;
}

void JackTimecodeClient::close() {
    drain_->setEnabled(false);
    if (client_) {
        if (!gone_) jack_deactivate(client_);
        jack_client_close(client_);
    }
    client_ = nullptr;
    midiIn_ = audioIn_ = midiOut_ = nullptr;
    if (midiRing_) jack_ringbuffer_free(midiRing_);
    if (audioRing_) jack_ringbuffer_free(audioRing_);
    midiRing_ = audioRing_ = nullptr;
}

std::string JackTimecodeClient::fullName(const char* port) const {
    return client_ ? std::string(jack_get_client_name(client_)) + ":" + port : std::string();
}

bool JackTimecodeClient::connect(const std::string& other, const char* port) {
    if (!client_) return false;
    const std::string own = fullName(port);
    const bool output = std::strcmp(port, kMidiOut) == 0;
    const int result = output ? jack_connect(client_, own.c_str(), other.c_str())
                              : jack_connect(client_, other.c_str(), own.c_str());
    return result == 0 || result == EEXIST;
}

void JackTimecodeClient::setMaster(std::optional<Master> master) {
    std::lock_guard lock(masterLock_);
    master_ = master;
}

// ------------------------------------------------------------ process thread

int JackTimecodeClient::process(std::uint32_t frames, void* self) {
    auto* c = static_cast<JackTimecodeClient*>(self);
    c->processInputs(frames);
    c->processOutput(frames);
    return 0;
}

void JackTimecodeClient::shutdown(void* self) { static_cast<JackTimecodeClient*>(self)->gone_ = true; }

void JackTimecodeClient::processInputs(std::uint32_t frames) {
    const jack_nframes_t first = jack_last_frame_time(client_);
    if (midiIn_) {
        void* buffer = jack_port_get_buffer(midiIn_, frames);
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size > kMaxMidiEvent) continue;
            const auto at =
                static_cast<std::int64_t>(jack_frames_to_time(client_, first + event.time)) + jackToSteadyUs_;
            if (!put(midiRing_, at, event.buffer, event.size)) ++dropped_;
        }
    }
    if (audioIn_) {
        const auto* samples = static_cast<const float*>(jack_port_get_buffer(audioIn_, frames));
        const auto end = static_cast<std::int64_t>(jack_frames_to_time(client_, first + frames)) + jackToSteadyUs_;
        if (!put(audioRing_, end, samples, frames * sizeof(float))) ++dropped_;
    }
}

void JackTimecodeClient::processOutput(std::uint32_t frames) {
    if (!midiOut_) return;
    void* buffer = jack_port_get_buffer(midiOut_, frames);
    jack_midi_clear_buffer(buffer);
    if (masterLock_.try_lock()) {
        processMaster_ = master_;
        masterLock_.unlock();
    }
    if (!processMaster_) {
        nextQuarter_ = -1;
        return;
    }
    const Master& m = *processMaster_;
    const jack_nframes_t first = jack_last_frame_time(client_);
    const auto startUs =
        static_cast<double>(static_cast<std::int64_t>(jack_frames_to_time(client_, first)) + jackToSteadyUs_);
    const double usPerFrame = 1e6 / sampleRate_;
    const double quarterUs = tc::frameLengthUs(m.rate) / 4;
    const double from = static_cast<double>(m.positionUs) + (startUs - static_cast<double>(m.atUs));
    const double to = from + frames * usPerFrame;
    if (to <= 0) return;
    const auto firstQuarter = static_cast<std::int64_t>(std::ceil(std::max(from, 0.0) / quarterUs));
    if (nextQuarter_ < 0 || std::llabs(firstQuarter - nextQuarter_) > 8) {
        // Started or jumped: say where, then count from the next whole set.
        const tc::Timecode here =
            tc::fromFrameNumber(static_cast<std::int64_t>(std::max(from, 0.0) / tc::frameLengthUs(m.rate)), m.rate);
        const auto full = tc::mtcFullFrame(here, m.rate);
        jack_midi_event_write(buffer, 0, full.data(), full.size());
        nextQuarter_ = (firstQuarter + 7) / 8 * 8;
    }
    for (; static_cast<double>(nextQuarter_) * quarterUs < to; ++nextQuarter_) {
        const auto offset = static_cast<jack_nframes_t>(
            std::clamp((static_cast<double>(nextQuarter_) * quarterUs - from) / usPerFrame, 0.0, frames - 1.0));
        const tc::Timecode address = tc::fromFrameNumber(nextQuarter_ / 8 * 2, m.rate);
        const auto qf = tc::mtcQuarterFrame(address, m.rate, static_cast<int>(nextQuarter_ % 8));
        jack_midi_event_write(buffer, offset, qf.data(), qf.size());
    }
}

// ------------------------------------------------------------ event loop

void JackTimecodeClient::drainRings() {
    if (gone_) {
        close();
        if (OnServerGone) OnServerGone();
        return;
    }
    const auto take = [](jack_ringbuffer_t* ring, std::vector<float>& store, auto&& hand) {
        Header h{};
        while (jack_ringbuffer_read_space(ring) >= sizeof h) {
            jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&h), sizeof h);
            if (jack_ringbuffer_read_space(ring) < sizeof h + h.size) return;
            jack_ringbuffer_read_advance(ring, sizeof h);
            store.resize((h.size + sizeof(float) - 1) / sizeof(float));
            jack_ringbuffer_read(ring, reinterpret_cast<char*>(store.data()), h.size);
            hand(h, store);
        }
    };
    take(midiRing_, drainBuffer_, [this](const Header& h, const std::vector<float>& store) {
        if (OnMidi) OnMidi(reinterpret_cast<const std::uint8_t*>(store.data()), h.size, h.atUs);
    });
    take(audioRing_, drainBuffer_, [this](const Header& h, const std::vector<float>& store) {
        if (OnAudio) OnAudio(store.data(), h.size / sizeof(float), h.atUs);
    });
}

} // namespace brv::jack
