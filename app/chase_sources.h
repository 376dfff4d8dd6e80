#pragma once

#include "app/artnet_listener.h"
#include "app/artnet_sender.h"
#include "jack/jack_timecode_client.h"
#include "sequencing/chase_panel.h"
#include "timecode/ltc_file_player.h"

#include <memory>

namespace brv {

// The timecode sources of the "&Play" tab's chase: a JACK client (MIDI
// timecode in, or linear timecode in), Art-Net on the address the operator
// typed (loopback when none), or a WAV file played at real time; or the
// output the show's own timecode is sent on (JACK MIDI, Art-Net). One at a
// time; what it hears goes to the panel.
class TChaseSources {
public:
    TChaseSources(EventLoop& loop, TChasePanel& panel);
    ~TChaseSources();

private:
    EventLoop& loop_;
    TChasePanel& panel_;
    std::unique_ptr<jack::JackTimecodeClient> jack_;
    std::unique_ptr<TArtNetListener> artNet_;
    std::unique_ptr<TArtNetSender> sender_;
    tc::FrameRate rate_ = tc::FrameRate::Fps25; // of the timecode sent
    std::unique_ptr<tc::LtcFilePlayer> file_;

    QString open(TChasePanel::Source source, const QString& where, tc::FrameRate rate);
    QString openOutput(TChasePanel::Source output, const QString& where, tc::FrameRate rate);
    void send(std::optional<std::int64_t> positionUs, std::int64_t nowUs);
    void close();
};

} // namespace brv
