#pragma once

#include "app/artnet_listener.h"
#include "jack/jack_timecode_client.h"
#include "sequencing/chase_panel.h"
#include "timecode/ltc_file_player.h"

#include <memory>

namespace brv {

// The timecode sources of the "&Play" tab's chase: a JACK client (MIDI
// timecode in, or linear timecode in), Art-Net on the address the operator
// typed (loopback when none), or a WAV file played at real time. One at a time; what it hears goes to the panel.
class TChaseSources {
public:
    TChaseSources(EventLoop& loop, TChasePanel& panel);
    ~TChaseSources();

private:
    EventLoop& loop_;
    TChasePanel& panel_;
    std::unique_ptr<jack::JackTimecodeClient> jack_;
    std::unique_ptr<TArtNetListener> artNet_;
    std::unique_ptr<tc::LtcFilePlayer> file_;

    QString open(TChasePanel::Source source, const QString& where, tc::FrameRate rate);
    void close();
};

} // namespace brv
