#pragma once

#include "device/event_loop.h"
#include "timecode/timecode.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <jack/ringbuffer.h>

struct _jack_client;
struct _jack_port;

namespace brv::jack {

// A JACK client for timecode: a MIDI input for MIDI timecode, an audio input
// for linear timecode, and a MIDI output that sends MIDI timecode while the
// show plays on its own clock. The process thread of JACK only copies: what
// comes in goes into lock-free ring buffers with the moment it belongs to,
// and the event loop's thread takes it out every kDrainMs and hands it on
// (OnMidi, OnAudio). Times are microseconds on the system's monotonic clock,
// the one the event loop counts on; JACK's own clock need not start where
// that one does, so its times are moved by the difference of the two, read
// when the client opens. When the rings are full, what
// does not fit is dropped and counted, never waited for.
class JackTimecodeClient {
public:
    static constexpr int kDrainMs = 5;
    static constexpr const char* kMidiIn = "mtc_in";
    static constexpr const char* kAudioIn = "ltc_in";
    static constexpr const char* kMidiOut = "mtc_out";

    struct Ports {
        bool midiIn = false;
        bool audioIn = false;
        bool midiOut = false;
    };
    // Where the show's timecode is at a moment, for the MIDI output.
    struct Master {
        std::int64_t positionUs = 0;
        std::int64_t atUs = 0;
        tc::FrameRate rate = tc::FrameRate::Fps25;
    };

    explicit JackTimecodeClient(EventLoop& loop);
    ~JackTimecodeClient();
    JackTimecodeClient(const JackTimecodeClient&) = delete;
    JackTimecodeClient& operator=(const JackTimecodeClient&) = delete;

    // Joins the running JACK server (never starts one) as `name`, registers
    // the ports and starts. False with the reason otherwise.
    bool open(const std::string& name, Ports ports, std::string& error);
    void close();
    // "client:port" of one of this client's ports.
    std::string fullName(const char* port) const;
    // Connects another client's port to one of ours, or ours to it (an
    // output); false when JACK refuses.
    bool connect(const std::string& other, const char* port);
    double sampleRate() const { return sampleRate_; }
    std::int64_t dropped() const { return dropped_.load(); }

    // The MIDI output sends quarter frames from this position on (a full
    // frame first, and after every jump); nothing stops it.
    void setMaster(std::optional<Master> master);

    std::function<void(const std::uint8_t* bytes, std::size_t size, std::int64_t atUs)> OnMidi;
    std::function<void(const float* samples, std::size_t count, std::int64_t endUs)> OnAudio;
    std::function<void()> OnServerGone;

private:
    EventLoop& loop_;
    std::unique_ptr<Timer> drain_;
    _jack_client* client_ = nullptr;
    _jack_port* midiIn_ = nullptr;
    _jack_port* audioIn_ = nullptr;
    _jack_port* midiOut_ = nullptr;
    jack_ringbuffer_t* midiRing_ = nullptr;
    jack_ringbuffer_t* audioRing_ = nullptr;
    double sampleRate_ = 0;
    std::int64_t jackToSteadyUs_ = 0;
    std::atomic<std::int64_t> dropped_{0};
    std::atomic<bool> gone_{false};
    // The master position, handed to the process thread under a lock it
    // only tries (a busy lock keeps its last copy).
    std::mutex masterLock_;
    std::optional<Master> master_;
    std::optional<Master> processMaster_;
    std::int64_t nextQuarter_ = -1; // the next quarter frame the output sends
    std::vector<float> drainBuffer_;

    static int process(std::uint32_t frames, void* self);
    static void shutdown(void* self);
    void processInputs(std::uint32_t frames);
    void processOutput(std::uint32_t frames);
    void drainRings();
};

} // namespace brv::jack
