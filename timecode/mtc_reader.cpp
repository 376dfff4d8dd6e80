/*
 * Parses MIDI one byte at a time and keeps its state between calls, so a message may be split over
 * several feed() calls. Quarter frames go to quarterFrame(), which both collects the next set of
 * eight and counts on from the last whole set; a finished exclusive goes to endOfExclusive(). Both
 * send samples through report(), which converts with rate_, so rate_ must be set first.
 */
#include "timecode/mtc_reader.h"

namespace brv::tc {

namespace {

FrameRate rateFromBits(int bits) {
    switch (bits & 3) {
    case 0: return FrameRate::Fps24;
    case 1: return FrameRate::Fps25;
    case 2: return FrameRate::Fps2997Drop;
    default: return FrameRate::Fps30;
    }
}

} // namespace

void MtcReader::reset() {
    expected_ = 0;
    assembling_ = false;
    baseFrame_.reset();
    sinceBase_ = 0;
    status_ = 0;
    inExclusive_ = false;
    exclusiveLength_ = 0;
}

void MtcReader::feed(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= 0xF8) continue; // real-time bytes may come anywhere
        if (b == 0xF0) {
            inExclusive_ = true;
            exclusiveLength_ = 0;
            status_ = 0;
        } else if (b == 0xF7) {
            if (inExclusive_) endOfExclusive();
            inExclusive_ = false;
        } else if (b & 0x80) {
            // Any other status byte cuts off an unfinished exclusive, whose bytes are dropped.
            inExclusive_ = false;
            status_ = b;
        } else if (inExclusive_) {
            if (exclusiveLength_ < kMaxExclusive) exclusive_[static_cast<std::size_t>(exclusiveLength_)] = b;
            // Counts one past the limit and stops there, so an overlong message never passes for
            // one of eight bytes.
            if (exclusiveLength_ <= kMaxExclusive) ++exclusiveLength_;
        } else if (status_ == 0xF1) {
            status_ = 0; // a system message: no running status
            quarterFrame(b);
        }
    }
}

void MtcReader::quarterFrame(std::uint8_t data) {
    const int piece = data >> 4;
    const std::uint8_t value = data & 0x0F;

    // The running count: each quarter frame in order is one more sample.
    if (baseFrame_ && piece == (sinceBase_ + 1) % 8) {
        ++sinceBase_;
        // Piece 7 completes a set and is reported below from the new address, so it is left out
        // here.
        if (piece != 7) report(*baseFrame_, sinceBase_, false);
    } else {
        baseFrame_.reset();
    }

    if (piece == 0) {
        expected_ = 0;
        assembling_ = true;
    }
    if (piece != expected_ || !assembling_) {
        assembling_ = false;
        expected_ = 0;
        baseFrame_.reset();
        return;
    }
    pieces_[static_cast<std::size_t>(piece)] = value;
    expected_ = piece + 1;
    if (piece != 7) return;

    // Hours 21 at Fps25 arrive as 5 in piece 6 and 3 in piece 7: the low bit of 3 adds 16 to 5,
    // and 3 >> 1 gives rate bits 1.
    const Timecode t{pieces_[6] | ((pieces_[7] & 1) << 4), pieces_[4] | (pieces_[5] << 4),
                     pieces_[2] | (pieces_[3] << 4), pieces_[0] | (pieces_[1] << 4)};
    rate_ = rateFromBits(pieces_[7] >> 1);
    expected_ = 0;
    assembling_ = false;
    if (!isValid(t, rate_)) {
        baseFrame_.reset();
        return;
    }
    baseFrame_ = frameNumber(t, rate_);
    // Piece 7 comes seven quarters after piece 0, so this sample lies 1.75 frames past the
    // address.
    sinceBase_ = 7;
    report(*baseFrame_, sinceBase_, false);
}

void MtcReader::endOfExclusive() {
    // 7F dev 01 01 hr mn sc fr: the universal real-time message "full frame".
    if (exclusiveLength_ != 8 || exclusive_[0] != 0x7F || exclusive_[2] != 0x01 || exclusive_[3] != 0x01) return;
    const FrameRate rate = rateFromBits(exclusive_[4] >> 5);
    const Timecode t{exclusive_[4] & 0x1F, exclusive_[5], exclusive_[6], exclusive_[7]};
    // The running count is dropped even when the address proves invalid.
    expected_ = 0;
    assembling_ = false;
    baseFrame_.reset();
    if (!isValid(t, rate)) return;
    rate_ = rate;
    report(frameNumber(t, rate), 0, true);
}

void MtcReader::report(std::int64_t frame, int quarters, bool parked) {
    if (!OnSample) return;
    const double us = (static_cast<double>(frame) + quarters / 4.0) * frameLengthUs(rate_);
    OnSample(TimecodeSample{static_cast<std::int64_t>(us + 0.5), rate_, parked});
}

} // namespace brv::tc
