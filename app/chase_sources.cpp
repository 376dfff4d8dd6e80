#include "app/chase_sources.h"

#include "timecode/artnet_timecode.h"
#include "timecode/wav_audio.h"

namespace brv {

TChaseSources::TChaseSources(EventLoop& loop, TChasePanel& panel) : loop_(loop), panel_(panel) {
    panel_.openSource = [this](TChasePanel::Source s, const QString& file, tc::FrameRate rate) {
        return open(s, file, rate);
    };
    panel_.openOutput = [this](TChasePanel::Source s, const QString& where, tc::FrameRate rate) {
        return openOutput(s, where, rate);
    };
    panel_.sendAt = [this](std::optional<std::int64_t> positionUs, std::int64_t nowUs) { send(positionUs, nowUs); };
    panel_.closeSource = [this] { close(); };
}

TChaseSources::~TChaseSources() {
    panel_.openSource = nullptr;
    panel_.openOutput = nullptr;
    panel_.sendAt = nullptr;
    panel_.closeSource = nullptr;
    close();
}

void TChaseSources::close() {
    jack_.reset();
    artNet_.reset();
    sender_.reset();
    file_.reset();
}

namespace {

// Loopback unless the operator names the show network's address.
QHostAddress addressOf(const QString& where) {
    return where.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(where);
}

} // namespace

QString TChaseSources::openOutput(TChasePanel::Source output, const QString& where, tc::FrameRate rate) {
    close();
    rate_ = rate;
    if (output == TChasePanel::Source::ArtNet) {
        const QHostAddress address = addressOf(where);
        if (address.isNull()) return QStringLiteral("\"%1\" is not an IP address").arg(where);
        sender_ = std::make_unique<TArtNetSender>(address, tc::kArtNetPort);
        return {};
    }
    jack_ = std::make_unique<jack::JackTimecodeClient>(loop_);
    std::string error;
    if (!jack_->open("brelvana", {false, false, true}, error)) {
        jack_.reset();
        return QString::fromStdString(error);
    }
    return {};
}

void TChaseSources::send(std::optional<std::int64_t> positionUs, std::int64_t nowUs) {
    const tc::FrameRate rate = rate_;
    if (jack_) {
        // JACK places the quarter frames itself from the master position.
        jack_->setMaster(positionUs ? std::optional(jack::JackTimecodeClient::Master{*positionUs, nowUs, rate})
                                    : std::nullopt);
    } else if (sender_ && positionUs) {
        sender_->send(tc::fromMicroseconds(*positionUs, rate), rate);
    }
}

QString TChaseSources::open(TChasePanel::Source source, const QString& where, tc::FrameRate rate) {
    close();
    switch (source) {
    case TChasePanel::Source::JackMidi:
    case TChasePanel::Source::JackAudio: {
        const bool midi = source == TChasePanel::Source::JackMidi;
        jack_ = std::make_unique<jack::JackTimecodeClient>(loop_);
        std::string error;
        if (!jack_->open("brelvana", {midi, !midi, false}, error)) {
            jack_.reset();
            return QString::fromStdString(error);
        }
        jack_->OnMidi = [this](const std::uint8_t* bytes, std::size_t size, std::int64_t atUs) {
            panel_.input().midi(bytes, size, atUs);
        };
        const double sampleRate = jack_->sampleRate();
        jack_->OnAudio = [this, sampleRate](const float* samples, std::size_t count, std::int64_t endUs) {
            panel_.input().audio(samples, count, sampleRate, endUs);
        };
        jack_->OnServerGone = [this] { panel_.clock().reset(); };
        return {};
    }
    case TChasePanel::Source::ArtNet: {
        const QHostAddress address = addressOf(where);
        if (address.isNull()) return QStringLiteral("\"%1\" is not an IP address").arg(where);
        artNet_ = std::make_unique<TArtNetListener>();
        artNet_->OnDatagram = [this](const std::uint8_t* data, std::size_t size, std::int64_t atUs) {
            panel_.input().artNet(data, size, atUs);
        };
        QString error;
        if (!artNet_->open(address, tc::kArtNetPort, error)) {
            artNet_.reset();
            return error;
        }
        return {};
    }
    case TChasePanel::Source::File: break;
    }
    std::string error;
    auto audio = tc::loadWavFile(where.toStdString(), error);
    if (!audio) return QString::fromStdString(error);
    file_ = std::make_unique<tc::LtcFilePlayer>(loop_, std::move(*audio), rate);
    file_->OnSample = [this](const tc::TimecodeSample& s) { panel_.clock().feed(s); };
    file_->start();
    return {};
}

} // namespace brv
